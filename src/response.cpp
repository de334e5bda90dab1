/*
 * Builds HTTP/1.1 answers and sends them from memory or from a file. format_ok_header writes each
 * 200 header; a body in memory travels beside it through send_header_and_body, one in a file
 * follows through net_send_file. fixed_answer does the formatting once, ahead of time, and
 * reply_fixed reuses its result. No sending function returns a result: a failed send leaves the
 * answer short, and closing the connection is the caller's part.
 */
#include "response.h"

#include "embedded.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr std::size_t HEADER_SIZE = 512;
// Arrays rather than pointers, so that sizeof gives the length at compile time; it counts the
// closing NUL, hence the - 1 where they are sent.
constexpr char NOT_FOUND[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr char FORBIDDEN[] = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
} // namespace

void send_all(socket_t conn, const char *data, std::size_t len) {
    while (len > 0) {
        const long sent = net_send(conn, data, len);
        // Zero ends the loop as a failure does: len would not shrink, and the loop might never
        // finish.
        if (sent <= 0) {
            return;
        }
        data += sent;
        len -= static_cast<std::size_t>(sent);
    }
}

namespace {

// The 200 header for a body of len bytes, formatted into header; its length. extra_headers go
// after Content-Length.
std::size_t format_ok_header(char (&header)[HEADER_SIZE], const char *content_type, const char *extra_headers,
                             unsigned long long len) {
    // The result leaves out the closing NUL, so it is the count to send. The max-age of 86400
    // seconds is one day.
    const int header_len = std::snprintf(header, sizeof header,
                                         "HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %llu\r\n%s"
                                         "Cache-Control: public, max-age=86400\r\nConnection: close\r\n\r\n",
                                         content_type, len, extra_headers);
    return static_cast<std::size_t>(header_len);
}

// The header, then the body, in one write where the connection takes them at once.
void send_header_and_body(socket_t conn, const char *header, std::size_t header_len, const char *body,
                          std::size_t len) {
    net_hold_output(conn);
    std::size_t header_sent = 0;
    while (header_sent < header_len) {
        const long sent = net_send_pair(conn, header + header_sent, header_len - header_sent, body, len);
        if (sent <= 0) {
            break;
        }
        const auto taken = static_cast<std::size_t>(sent);
        // One write can end inside the header or past it. With a 150-byte header and a 1000-byte
        // body, a write of 400 finishes the header and takes 250 of the body, leaving 750 for
        // send_all; a write of 100 leaves 50 header bytes for the next round.
        if (taken > header_len - header_sent) {
            const std::size_t body_sent = taken - (header_len - header_sent);
            body += body_sent;
            len -= body_sent;
            header_sent = header_len;
        } else {
            header_sent += taken;
        }
    }
    send_all(conn, body, len);
}

} // namespace

void reply(socket_t conn, const char *content_type, const unsigned char *data, std::size_t len) {
    char header[HEADER_SIZE];
    const std::size_t header_len = format_ok_header(header, content_type, "", len);
    send_header_and_body(conn, header, header_len, reinterpret_cast<const char *>(data), len);
}

FixedAnswer fixed_answer(const char *content_type, const char *extra_headers, const unsigned char *body,
                         std::size_t len) {
    char header[HEADER_SIZE];
    const std::size_t header_len = format_ok_header(header, content_type, extra_headers, len);
    // The answer keeps the body pointer, not a copy, so the bytes must outlive it. file is set
    // afterwards because memory_file is given the header already stored in answer.
    FixedAnswer answer{std::string(header, header_len), body, len, nullptr};
    answer.file = memory_file("answer", answer.header.data(), answer.header.size(), body, len);
    return answer;
}

void reply_fixed(socket_t conn, const FixedAnswer &answer) {
    if (answer.file == nullptr) {
        send_header_and_body(conn, answer.header.data(), answer.header.size(),
                             reinterpret_cast<const char *>(answer.body), answer.len);
        return;
    }
    // Header and body in one call, straight from the memory file.
    net_hold_output(conn);
    const std::size_t total = answer.header.size() + answer.len;
    net_send_file(conn, answer.file, static_cast<long long>(total));
}

void reply_file(socket_t conn, const char *content_type, std::FILE *file, long long size) {
    char header[HEADER_SIZE];
    // The cast to unsigned means size must not be negative.
    const std::size_t header_len =
        format_ok_header(header, content_type, "", static_cast<unsigned long long>(size));
    net_hold_output(conn);
    send_all(conn, header, header_len);
    net_send_file(conn, file, size);
}

void reply_not_found(socket_t conn) {
    net_hold_output(conn);
    send_all(conn, NOT_FOUND, sizeof NOT_FOUND - 1);
}

void reply_forbidden(socket_t conn) {
    net_hold_output(conn);
    send_all(conn, FORBIDDEN, sizeof FORBIDDEN - 1);
}

void reply_redirect(socket_t conn, char *buffer, std::size_t bound, const char *path_before, const char *name,
                    const char *path_after) {
    // The result is the length the whole text needs, even when it was cut: with a bound of 100, a
    // result of 100 means the NUL displaced the last character, and nothing is sent.
    const int len = std::snprintf(buffer, bound,
                                  "HTTP/1.1 302 Found\r\nLocation: %s%s%s%s\r\nContent-Length: 0\r\n"
                                  "Connection: close\r\n\r\n",
                                  REMOTE_BASE_URL, path_before, name, path_after);
    // The origin's length is capped at build time, so the text always fits; stay safe regardless.
    if (len > 0 && static_cast<std::size_t>(len) < bound) {
        net_hold_output(conn);
        send_all(conn, buffer, static_cast<std::size_t>(len));
    }
}
