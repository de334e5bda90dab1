// Windows side of the platform layer: Windows Sockets 2, the C runtime's files, and the command
// interpreter's "start" for the default browser.
#include "platform.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// winsock2.h first: windows.h would otherwise pull in the old winsock.h.
#include <windows.h>

#include <process.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdlib>
#include <cstring>
#include <string>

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
    return s == INVALID_SOCKET ? INVALID_SOCK : static_cast<socket_t>(s);
}

void net_set_receive_timeout(socket_t conn, int milliseconds) {
    const DWORD limit = static_cast<DWORD>(milliseconds);
    setsockopt(as_socket(conn), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&limit),
               sizeof limit);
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

void net_close_gracefully(socket_t conn, int quiet_ms, int limit_ms) {
    const SOCKET s = as_socket(conn);
    shutdown(s, SD_SEND);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit_ms);
    char scratch[4096];
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const ULONGLONG left = now < deadline ? deadline - now : 0;
        const long wait_ms = static_cast<long>(left < static_cast<ULONGLONG>(quiet_ms) ? left : quiet_ms);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        timeval wait{wait_ms / 1000, (wait_ms % 1000) * 1000};
        if (wait_ms <= 0 || select(0, &readable, nullptr, nullptr, &wait) <= 0 ||
            recv(s, scratch, sizeof scratch, 0) <= 0) {
            break;
        }
    }
    closesocket(s);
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
