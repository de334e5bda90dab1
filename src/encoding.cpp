#include "encoding.h"

#include "headers.h"

#include <cstddef>
#include <cstring>

namespace {

// What the list says of one coding so far.
enum class Verdict { unnamed, accepted, refused };

struct Span {
    const char *at;
    std::size_t len;
};

Span trimmed(const char *at, const char *end) {
    while (at < end && is_blank(*at)) {
        ++at;
    }
    while (end > at && is_blank(end[-1])) {
        --end;
    }
    return {at, static_cast<std::size_t>(end - at)};
}

// A qvalue: "0" or "1", or either with "." and at most three digits ("1" only with zeros).
// Its value in thousandths in *value; false when it is none.
bool parse_qvalue(Span text, int *value) {
    if (text.len == 0 || (text.at[0] != '0' && text.at[0] != '1') || text.len > 5 ||
        (text.len > 1 && text.at[1] != '.')) {
        return false;
    }
    int thousandths = (text.at[0] - '0') * 1000;
    int scale = 100;
    for (std::size_t i = 2; i < text.len; ++i, scale /= 10) {
        if (text.at[i] < '0' || text.at[i] > '9') {
            return false;
        }
        thousandths += (text.at[i] - '0') * scale;
    }
    if (thousandths > 1000) {
        return false;
    }
    *value = thousandths;
    return true;
}

// One element of the list, "coding *( ; name=value )": the coding's span, and its q-value in
// thousandths (1000 when none is given). False when a q parameter is malformed.
bool parse_element(Span element, Span *coding, int *q) {
    const char *end = element.at + element.len;
    const char *semicolon = static_cast<const char *>(std::memchr(element.at, ';', element.len));
    *coding = trimmed(element.at, semicolon != nullptr ? semicolon : end);
    *q = 1000;
    while (semicolon != nullptr) {
        const char *param = semicolon + 1;
        semicolon = static_cast<const char *>(std::memchr(param, ';', static_cast<std::size_t>(end - param)));
        const char *param_end = semicolon != nullptr ? semicolon : end;
        const char *equals =
            static_cast<const char *>(std::memchr(param, '=', static_cast<std::size_t>(param_end - param)));
        if (equals == nullptr) {
            continue;
        }
        const Span name = trimmed(param, equals);
        if (same_word(name.at, name.len, "q") && !parse_qvalue(trimmed(equals + 1, param_end), q)) {
            return false;
        }
    }
    return true;
}

void note(Verdict *verdict, int q) {
    if (*verdict != Verdict::refused) {
        *verdict = q > 0 ? Verdict::accepted : Verdict::refused;
    }
}

// Takes one Accept-Encoding value (a comma-separated list) into the verdicts on gzip and "*".
void read_list(Span value, Verdict *gzip, Verdict *any) {
    const char *end = value.at + value.len;
    for (const char *at = value.at; at < end;) {
        const char *comma =
            static_cast<const char *>(std::memchr(at, ',', static_cast<std::size_t>(end - at)));
        const char *element_end = comma != nullptr ? comma : end;
        Span coding{};
        int q = 0;
        if (parse_element({at, static_cast<std::size_t>(element_end - at)}, &coding, &q)) {
            if (same_word(coding.at, coding.len, "gzip") || same_word(coding.at, coding.len, "x-gzip")) {
                note(gzip, q);
            } else if (coding.len == 1 && coding.at[0] == '*') {
                note(any, q);
            }
        }
        at = comma != nullptr ? comma + 1 : end;
    }
}

} // namespace

bool accepts_gzip(const char *request) {
    Verdict gzip = Verdict::unnamed;
    Verdict any = Verdict::unnamed;
    const char *next = nullptr;
    line_length(request, &next); // the request line
    while (next != nullptr) {
        const char *line = next;
        const std::size_t len = line_length(line, &next);
        if (len == 0) {
            break; // the end of the header section
        }
        const char *colon = static_cast<const char *>(std::memchr(line, ':', len));
        if (colon == nullptr || !same_word(line, static_cast<std::size_t>(colon - line), "accept-encoding")) {
            continue;
        }
        read_list(trimmed(colon + 1, line + len), &gzip, &any);
    }
    return gzip == Verdict::unnamed ? any == Verdict::accepted : gzip == Verdict::accepted;
}
