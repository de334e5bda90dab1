// The request loop: connections accepted, read once, routed, answered and closed.
#pragma once

#include "platform.h"

#include <cstddef>
#include <cstdint>

// Threads serving requests. A connection holds its thread only while its request is read and
// its answer written; a browser holds a track connection open while the media element is
// paused, so the pool leaves room for several players' worth of open tracks (a browser keeps
// at most six connections to one host) besides the page and skin requests. Connections that
// have sent nothing yet, and answers on their way to the client, hold no thread.
inline constexpr int SERVING_THREADS = 32;

// Routes one request, given as the bytes of its first receive (NUL-terminated), and answers it;
// port is the one the program listens on, the only one a Host line may name.
void answer_request(socket_t conn, const char *request, std::uint16_t port);

// Reads and answers one connection whose request has begun to arrive (or which closed without
// one: that counts as an empty request).
void handle_request(socket_t conn, std::uint16_t port);

// Serves the listener on port: one thread watches the connections, SERVING_THREADS answer
// them. Never returns.
[[noreturn]] void serve_forever(socket_t listener, std::uint16_t port);
