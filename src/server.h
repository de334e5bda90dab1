// The request loop: connections accepted, read once, routed, answered and closed.
#pragma once

#include "platform.h"

#include <cstddef>
#include <cstdint>

// How long a connection may stay silent before it is answered as an empty request.
inline constexpr int IDLE_LIMIT_MS = 2000;

// After an answer, request bytes still arriving are taken (so the close does not reset the
// connection and lose the answer) while they keep coming within DRAIN_QUIET_MS, for at most
// DRAIN_LIMIT_MS.
inline constexpr int DRAIN_QUIET_MS = 250;
inline constexpr int DRAIN_LIMIT_MS = 2000;

// Threads accepting on the one listener. Each connection holds its thread until its answer is
// sent, and a browser holds a track connection open while the media element is paused, so the
// pool leaves room for several players' worth of open tracks (a browser keeps at most six
// connections to one host) besides the page and skin requests.
inline constexpr int SERVING_THREADS = 32;

// Routes one request, given as the bytes of its first receive (NUL-terminated), and answers it;
// port is the one the program listens on, the only one a Host line may name.
void answer_request(socket_t conn, const char *request, std::uint16_t port);

// Reads, routes, answers and closes one connection.
void handle_request(socket_t conn, std::uint16_t port);

// Serves the listener on port with SERVING_THREADS threads; never returns.
[[noreturn]] void serve_forever(socket_t listener, std::uint16_t port);
