// The answers the server gives: 200 with a body, 404, 302 to the remote server, and 403 to a
// request addressed to a host name other than this machine's.
// Each holds the connection's output (net_hold_output): it leaves in full packets, and the last
// one carries the close, so the client sees the whole answer and its end at once.
#pragma once

#include "platform.h"

#include <cstddef>
#include <cstdio>
#include <string>

// Sends len bytes, calling send with what is still unsent, until all is sent or a send fails.
void send_all(socket_t conn, const char *data, std::size_t len);

// A complete 200 response: the header, then the body (attempted even if the header stopped early).
// Both leave in one write where the connection takes them at once.
void reply(socket_t conn, const char *content_type, const unsigned char *data, std::size_t len);

// A 200 answer sent unchanged to every request that gets it, made once: the header (with
// extra_headers, each ending in CR LF, after Content-Length) followed by the body, kept in a
// memory file where the platform has one, so that each send copies nothing through the program.
struct FixedAnswer {
    std::string header;
    const unsigned char *body;
    std::size_t len;
    std::FILE *file; // header then body, or nullptr: sent from memory
};

FixedAnswer fixed_answer(const char *content_type, const char *extra_headers, const unsigned char *body,
                         std::size_t len);

void reply_fixed(socket_t conn, const FixedAnswer &answer);

// A 200 response with the first size bytes of file as its body, streamed in bounded pieces. A
// file that ends or fails early ends the response early.
void reply_file(socket_t conn, const char *content_type, std::FILE *file, long long size);

void reply_not_found(socket_t conn);

void reply_forbidden(socket_t conn);

// 302 to REMOTE_BASE_URL + path_before + name + path_after, formatted into buffer (of size bound).
void reply_redirect(socket_t conn, char *buffer, std::size_t bound, const char *path_before, const char *name,
                    const char *path_after);
