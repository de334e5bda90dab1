// The three answers the server gives: 200 with a body, 404, and 302 to the remote server.
#pragma once

#include "platform.h"

#include <cstddef>

// Sends len bytes, calling send with what is still unsent, until all is sent or a send fails.
void send_all(socket_t conn, const char *data, std::size_t len);

// A complete 200 response: the header, then the body (attempted even if the header stopped early).
void reply(socket_t conn, const char *content_type, const unsigned char *data, std::size_t len);

void reply_not_found(socket_t conn);

// 302 to REMOTE_BASE_URL + path_before + name + path_after, formatted into buffer (of size bound).
void reply_redirect(socket_t conn, char *buffer, std::size_t bound, const char *path_before, const char *name,
                    const char *path_after);
