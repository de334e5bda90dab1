/*
 * Decides from the Host line whether a request is served. host_allowed turns the port into text,
 * skips the request line and walks the header lines; loopback_value judges the trimmed value of a
 * Host line. A second Host line, a folded one or an unknown value refuses at once, and reaching
 * the end otherwise accepts.
 */
#include "host.h"

#include "headers.h"

#include <cstdio>
#include <cstring>

namespace {

// Lower case, because same_word lowers only the request's side.
constexpr const char *LOOPBACK_NAMES[] = {"127.0.0.1", "localhost", "[::1]"};

// A Host value, blanks already trimmed: a loopback name, alone or with ":" and exactly port_text.
bool loopback_value(const char *value, std::size_t len, const char *port_text) {
    const std::size_t port_len = std::strlen(port_text);
    for (const char *name : LOOPBACK_NAMES) {
        const std::size_t name_len = std::strlen(name);
        if (same_word(value, len, name)) {
            return true;
        }
        // The length is compared first, which keeps the reads after it inside the value:
        // "localhost:8080" needs 9 + 1 + 4 = 14 bytes.
        if (len == name_len + 1 + port_len && same_word(value, name_len, name) && value[name_len] == ':' &&
            std::memcmp(value + name_len + 1, port_text, port_len) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool host_allowed(const char *request, std::uint16_t port) {
    char port_text[8];
    std::snprintf(port_text, sizeof port_text, "%u", static_cast<unsigned>(port));
    const char *next = nullptr;
    line_length(request, &next); // the request line
    int hosts = 0;
    // Remembers whether the last header line was Host, so a continuation line can be tied to it.
    bool in_host = false;
    while (next != nullptr) {
        const char *line = next;
        const std::size_t len = line_length(line, &next);
        if (len == 0) {
            break; // the end of the header section
        }
        if (is_blank(line[0])) {
            // A folded continuation line: a Host value spread over lines is not a name we serve.
            if (in_host) {
                return false;
            }
            continue;
        }
        const void *colon = std::memchr(line, ':', len);
        const auto name_len =
            colon != nullptr ? static_cast<std::size_t>(static_cast<const char *>(colon) - line) : 0;
        in_host = colon != nullptr && same_word(line, name_len, "host");
        if (!in_host) {
            continue;
        }
        if (++hosts > 1) {
            return false;
        }
        const char *value = line + name_len + 1;
        const char *end = line + len;
        while (value < end && is_blank(*value)) {
            ++value;
        }
        // An all-blank value stops at length 0, which matches no name and is refused.
        while (end > value && is_blank(end[-1])) {
            --end;
        }
        if (!loopback_value(value, static_cast<std::size_t>(end - value), port_text)) {
            return false;
        }
    }
    return true;
}
