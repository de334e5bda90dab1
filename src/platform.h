// The platform behind one small interface: sockets, files and the browser opener.
// platform_posix.cpp and platform_win.cpp implement it; nothing else includes a system header
// for these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
using socket_t = std::uintptr_t; // SOCKET
#else
using socket_t = int;
#endif

inline constexpr socket_t INVALID_SOCK = static_cast<socket_t>(-1);

// Started with no terminal (from a desktop menu) the standard streams may be closed; they are
// opened on the null device so that no socket takes their numbers and no message can land in one.
void keep_standard_streams();

// Starts the socket layer and makes a send to a closed peer an error, not a fatal signal.
void net_start();

// A listener on 127.0.0.1:port that never blocks: net_accept returns at once. On failure prints
// "<what>: <system error>" to standard error (the perror form) and returns INVALID_SOCK.
socket_t net_listen(std::uint16_t port, int backlog, const char *what);

// The next connection waiting on the listener, or INVALID_SOCK when none is waiting or the accept
// failed. The connection itself blocks in its sends and receives.
socket_t net_accept(socket_t listener);

// Waits at most timeout_ms (-1: without a limit) until one of socks can be read from without
// blocking: data, the peer's close or an error. readable[i] is then 1 for each such socket and
// 0 for the others. False when the wait itself failed.
bool net_wait_readable(const std::vector<socket_t> &socks, std::vector<unsigned char> &readable,
                       int timeout_ms);

// One receive of at most len bytes; interrupted calls are retried. <= 0 on failure or close.
long net_recv(socket_t conn, char *data, std::size_t len);

// One send of at most len bytes; interrupted calls are retried. <= 0 on failure.
long net_send(socket_t conn, const char *data, std::size_t len);

// Ends sending: what was written still goes out, followed by the end of the stream.
void net_shutdown_send(socket_t conn);

// Of what was written, the bytes the peer has not yet acknowledged, the end of the stream counted
// as one once sending is shut: 0 when the peer has received everything. -1 where the system
// cannot tell.
long long net_unsent(socket_t conn);

// Releases the socket. Unread bytes in it, or bytes arriving after, make the system reset the
// connection, which can destroy what the peer has not yet received: see net_unsent.
void net_close(socket_t conn);

// A socket to wake a thread waiting in net_wait_readable: net_wake makes it readable, and
// net_drain_wakes takes what the wakes left. INVALID_SOCK on failure.
socket_t net_wake_socket();
void net_wake(socket_t wake);
void net_drain_wakes(socket_t wake);

// One send of first then second as a single write, so a header and an in-memory body leave
// together; interrupted calls are retried. The count of bytes sent, <= 0 on failure.
long net_send_pair(socket_t conn, const char *first, std::size_t first_len, const char *second,
                   std::size_t second_len);

// From now until the connection is shut down or closed, what is written leaves only in full
// packets, and the rest with the end of the connection: a header and the body after it leave
// together, with no wait for the peer's acknowledgement of the header (a stall of tens of
// milliseconds with a peer that delays them), and the last packet carries the close. Where
// output cannot be held, small writes are sent at once instead.
void net_hold_output(socket_t conn);

// Sends the first count bytes of a file just opened, in bounded pieces (straight from the file
// where the system can). The count of bytes sent: fewer than count when the file ends or fails
// early, or the connection does.
long long net_send_file(socket_t conn, std::FILE *file, long long count);

// A file of the system's memory holding a copy of head then body, for bytes sent unchanged many
// times: net_send_file then hands them to the connection without copying them through the program
// (Linux: a sealed memfd, sent with sendfile). Sends from it never move its position, so many
// threads may send it at once. nullptr where the system has no such file or it could not be made:
// the bytes are then sent from memory.
std::FILE *memory_file(const char *name, const char *head, std::size_t head_len, const unsigned char *body,
                       std::size_t body_len);

// Opens path for reading in binary mode when it names a regular file; nullptr otherwise
// (a directory does not count as opened, on any platform).
std::FILE *open_regular_file(const char *path);

// Size of an open file in bytes, or -1 when it cannot be told.
long long file_size(std::FILE *file);

// Separates the commands of a BROWSER list: ':' as on other desktop tools, ';' on Windows,
// where ':' belongs to drive letters.
extern const char BROWSER_LIST_SEPARATOR;

// Starts words[0] with the rest as its arguments, without a shell and without waiting; the
// child is reaped so it never lingers. False when it could not be started.
bool spawn_detached(const std::vector<std::string> &words);

// The desktop's own way of opening an address in the default browser; a missing opener is not
// an error.
void open_with_desktop(const char *address);
