#include "response.h"

#include "embedded.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr std::size_t HEADER_SIZE = 512;
constexpr char NOT_FOUND[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
} // namespace

void send_all(socket_t conn, const char *data, std::size_t len) {
    while (len > 0) {
        const long sent = net_send(conn, data, len);
        if (sent <= 0) {
            return;
        }
        data += sent;
        len -= static_cast<std::size_t>(sent);
    }
}

void reply(socket_t conn, const char *content_type, const unsigned char *data, std::size_t len) {
    char header[HEADER_SIZE];
    const int header_len = std::snprintf(header, sizeof header,
                                         "HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %zu\r\n"
                                         "Cache-Control: public, max-age=86400\r\nConnection: close\r\n\r\n",
                                         content_type, len);
    send_all(conn, header, static_cast<std::size_t>(header_len));
    send_all(conn, reinterpret_cast<const char *>(data), len);
}

void reply_not_found(socket_t conn) {
    send_all(conn, NOT_FOUND, sizeof NOT_FOUND - 1);
}

void reply_redirect(socket_t conn, char *buffer, std::size_t bound, const char *path_before, const char *name,
                    const char *path_after) {
    const int len = std::snprintf(buffer, bound,
                                  "HTTP/1.1 302 Found\r\nLocation: %s%s%s%s\r\nContent-Length: 0\r\n"
                                  "Connection: close\r\n\r\n",
                                  REMOTE_BASE_URL, path_before, name, path_after);
    // The origin's length is capped at build time, so the text always fits; stay safe regardless.
    if (len > 0 && static_cast<std::size_t>(len) < bound) {
        send_all(conn, buffer, static_cast<std::size_t>(len));
    }
}
