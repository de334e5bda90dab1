// Windows side of the platform layer: Windows Sockets 2, the C runtime's files, and the command
// interpreter's "start" for the default browser.

// The connection-state query (SIO_TCP_INFO) is declared for Windows 10 1703 and later; older
// systems refuse it at run time.
#ifndef NTDDI_VERSION
#define NTDDI_VERSION 0x0A000003 // NTDDI_WIN10_RS2
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif

#include "platform.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// winsock2.h first: windows.h would otherwise pull in the old winsock.h.
#include <windows.h>
// After both: it uses their types.
#include <mstcpip.h>

#include <process.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Winsock reports through WSAGetLastError, not errno, so perror would print the wrong text:
// this prints the same "<what>: <text>" line with the system's own message.
void report_socket_error(const char *what) {
    const int code = WSAGetLastError();
    char text[512] = {};
    const DWORD len = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                     static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
    std::string message = len > 0 ? std::string(text, len) : "Winsock error " + std::to_string(code);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    std::fprintf(stderr, "%s: %s\n", what, message.c_str());
}

SOCKET as_socket(socket_t s) {
    return static_cast<SOCKET>(s);
}

void set_blocking(SOCKET s, bool blocking) {
    u_long non_blocking = blocking ? 0 : 1;
    ioctlsocket(s, FIONBIO, &non_blocking);
}

int clamp_len(std::size_t len) {
    constexpr std::size_t MAX_PIECE = 1U << 30;
    return static_cast<int>(len < MAX_PIECE ? len : MAX_PIECE);
}

} // namespace

const char BROWSER_LIST_SEPARATOR = ';';

void keep_standard_streams() {
    // Sockets are not C runtime file numbers here: a missing stream cannot be taken by one.
}

void net_start() {
    WSADATA data;
    WSAStartup(0x0202, &data);
}

socket_t net_listen(std::uint16_t port, int backlog, const char *what) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    // SO_REUSEADDR on Windows lets a second listener take a port already in use and split its
    // connections; exclusive use makes a taken port fail the bind instead, as elsewhere.
    BOOL one = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&one), sizeof one);
    // The browser we start must not inherit the listener and keep the port after we end.
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    set_blocking(s, false);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 || listen(s, backlog) != 0) {
        report_socket_error(what);
        return INVALID_SOCK;
    }
    return static_cast<socket_t>(s);
}

socket_t net_accept(socket_t listener) {
    const SOCKET s = accept(as_socket(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET) {
        return INVALID_SOCK;
    }
    // An accepted socket takes the listener's non-blocking mode.
    set_blocking(s, true);
    return static_cast<socket_t>(s);
}

bool net_wait_readable(const std::vector<socket_t> &socks, std::vector<unsigned char> &readable,
                       int timeout_ms) {
    static thread_local std::vector<WSAPOLLFD> polled;
    polled.clear();
    for (const socket_t sock : socks) {
        polled.push_back({as_socket(sock), POLLRDNORM, 0});
    }
    const int ready = WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), timeout_ms);
    readable.assign(socks.size(), 0);
    if (ready == SOCKET_ERROR) {
        return false;
    }
    for (std::size_t i = 0; i < polled.size(); ++i) {
        readable[i] = polled[i].revents != 0 ? 1 : 0;
    }
    return true;
}

long net_recv(socket_t conn, char *data, std::size_t len) {
    int got = 0;
    do {
        got = recv(as_socket(conn), data, clamp_len(len), 0);
    } while (got == SOCKET_ERROR && WSAGetLastError() == WSAEINTR);
    return got;
}

long net_send(socket_t conn, const char *data, std::size_t len) {
    int sent = 0;
    do {
        sent = send(as_socket(conn), data, clamp_len(len), 0);
    } while (sent == SOCKET_ERROR && WSAGetLastError() == WSAEINTR);
    return sent;
}

void net_shutdown_send(socket_t conn) {
    shutdown(as_socket(conn), SD_SEND);
}

long long net_unsent(socket_t conn) {
    // The connection's state tells when the end of the stream has been acknowledged, and with it
    // every byte before it; until then the bytes in flight, or 1 for the end itself. Older
    // systems (and Wine) do not answer this query: -1.
    DWORD version = 0;
    TCP_INFO_v0 info{};
    DWORD len = 0;
    if (WSAIoctl(as_socket(conn), SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &len, nullptr,
                 nullptr) != 0) {
        return -1;
    }
    if (info.State == TCPSTATE_FIN_WAIT_2 || info.State == TCPSTATE_TIME_WAIT ||
        info.State == TCPSTATE_CLOSED) {
        return 0;
    }
    return info.BytesInFlight > 0 ? static_cast<long long>(info.BytesInFlight) : 1;
}

void net_close(socket_t conn) {
    closesocket(as_socket(conn));
}

socket_t net_wake_socket() {
    // A datagram socket sending to itself on loopback: WSAPoll waits on sockets only.
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) {
        return INVALID_SOCK;
    }
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    set_blocking(s, false);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof addr;
    if (bind(s, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len) != 0 ||
        connect(s, reinterpret_cast<const sockaddr *>(&addr), len) != 0) {
        closesocket(s);
        return INVALID_SOCK;
    }
    return static_cast<socket_t>(s);
}

void net_wake(socket_t wake) {
    const char byte = 1;
    // A full queue already wakes the waiter: a failed send loses nothing.
    (void)send(as_socket(wake), &byte, 1, 0);
}

void net_drain_wakes(socket_t wake) {
    char bytes[64];
    while (recv(as_socket(wake), bytes, sizeof bytes, 0) > 0) {
    }
}

long net_send_pair(socket_t conn, const char *first, std::size_t first_len, const char *second,
                   std::size_t second_len) {
    WSABUF parts[2] = {{static_cast<ULONG>(clamp_len(first_len)), const_cast<char *>(first)},
                       {static_cast<ULONG>(clamp_len(second_len)), const_cast<char *>(second)}};
    DWORD sent = 0;
    int status = 0;
    do {
        status = WSASend(as_socket(conn), parts, 2, &sent, 0, nullptr, nullptr);
    } while (status == SOCKET_ERROR && WSAGetLastError() == WSAEINTR);
    return status == SOCKET_ERROR ? -1 : static_cast<long>(sent);
}

void net_hold_output(socket_t conn) {
    // Winsock cannot hold partial packets: small writes are sent at once instead.
    BOOL one = TRUE;
    setsockopt(as_socket(conn), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&one), sizeof one);
}

long long net_send_file(socket_t conn, std::FILE *file, long long count) {
    // A bounded read and send loop; the piece lives on the serving thread's stack.
    constexpr std::size_t PIECE = 64 * 1024;
    char piece[PIECE];
    long long done = 0;
    while (done < count) {
        const long long left = count - done;
        const std::size_t got = std::fread(
            piece, 1, left < static_cast<long long>(PIECE) ? static_cast<std::size_t>(left) : PIECE, file);
        if (got == 0) {
            break;
        }
        for (std::size_t at = 0; at < got;) {
            const long sent = net_send(conn, piece + at, got - at);
            if (sent <= 0) {
                return done + static_cast<long long>(at);
            }
            at += static_cast<std::size_t>(sent);
        }
        done += static_cast<long long>(got);
    }
    return done;
}

std::FILE *memory_file(const char *name, const char *head, std::size_t head_len, const unsigned char *body,
                       std::size_t body_len) {
    // net_send_file reads through the file's one shared position here, so a file could not be
    // sent by many threads at once: such bytes are sent from memory instead.
    (void)name;
    (void)head;
    (void)head_len;
    (void)body;
    (void)body_len;
    return nullptr;
}

std::FILE *open_regular_file(const char *path) {
    std::FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        return nullptr;
    }
    struct _stat64 info {};
    if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

long long file_size(std::FILE *file) {
    struct _stat64 info {};
    if (_fstat64(_fileno(file), &info) != 0) {
        return -1;
    }
    return static_cast<long long>(info.st_size);
}

bool spawn_detached(const std::vector<std::string> &words) {
    std::vector<const char *> argv;
    argv.reserve(words.size() + 1);
    for (const std::string &word : words) {
        argv.push_back(word.c_str());
    }
    argv.push_back(nullptr);
    // _P_DETACH: no console wait and nothing to reap.
    return _spawnvp(_P_DETACH, argv[0], argv.data()) != -1;
}

void open_with_desktop(const char *address) {
    // The command interpreter's "start" opens the address in the default browser. Carets
    // escape the interpreter's operators, so the browser gets exactly the address. The address
    // is the program's own (digits and catalogue names); anything the interpreter could read
    // otherwise (quotes, percent signs, spaces) is refused rather than run.
    std::string command = "start ";
    for (const char *c = address; *c != '\0'; ++c) {
        if (std::strchr("\"%! \t\r\n", *c) != nullptr) {
            return;
        }
        if (std::strchr("&|<>^()", *c) != nullptr) {
            command += '^';
        }
        command += *c;
    }
    std::system(command.c_str());
}
