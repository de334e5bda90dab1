// POSIX side of the platform layer (Linux, macOS).
#include "platform.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#ifdef __linux__
#include <linux/sockios.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#endif
#include <spawn.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0 // macOS: SO_NOSIGPIPE on each socket does the same
#endif

namespace {

void no_sigpipe_on(int fd) {
#ifdef SO_NOSIGPIPE
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#else
    (void)fd;
#endif
}

} // namespace

const char BROWSER_LIST_SEPARATOR = ':';

// A thread reaps the child so it never lingers as a zombie.
bool spawn_detached(const std::vector<std::string> &words) {
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (const std::string &word : words) {
        argv.push_back(const_cast<char *>(word.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void keep_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number is taken, so this is fd itself while 0..fd-1 are open.
        const int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null_fd > fd) {
            dup2(null_fd, fd);
            close(null_fd);
        }
    }
}

void net_start() {
    // A peer that closes while we send must end that send, not the process.
    std::signal(SIGPIPE, SIG_IGN);
}

socket_t net_listen(std::uint16_t port, int backlog, const char *what) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The browser we start must not inherit the listener and keep the port after we end.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(fd, backlog) != 0) {
        std::perror(what);
        return INVALID_SOCK;
    }
    return fd;
}

socket_t net_accept(socket_t listener) {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) {
        return INVALID_SOCK;
    }
    // BSD systems hand the listener's non-blocking mode on to the connection.
    const int flags = fcntl(fd, F_GETFL);
    if ((flags & O_NONBLOCK) != 0) {
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    no_sigpipe_on(fd);
    return fd;
}

bool net_wait_readable(const std::vector<socket_t> &socks, std::vector<unsigned char> &readable,
                       int timeout_ms) {
    static thread_local std::vector<pollfd> polled;
    polled.clear();
    for (const socket_t sock : socks) {
        polled.push_back({sock, POLLIN, 0});
    }
    int ready = 0;
    do {
        ready = poll(polled.data(), polled.size(), timeout_ms);
    } while (ready < 0 && errno == EINTR);
    readable.assign(socks.size(), 0);
    if (ready < 0) {
        return false;
    }
    for (std::size_t i = 0; i < polled.size(); ++i) {
        readable[i] = polled[i].revents != 0 ? 1 : 0;
    }
    return true;
}

long net_recv(socket_t conn, char *data, std::size_t len) {
    ssize_t got = 0;
    do {
        got = recv(conn, data, len, 0);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

long net_send(socket_t conn, const char *data, std::size_t len) {
    ssize_t sent = 0;
    do {
        sent = send(conn, data, len, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return static_cast<long>(sent);
}

void net_shutdown_send(socket_t conn) {
    shutdown(conn, SHUT_WR);
}

long long net_unsent(socket_t conn) {
#if defined(SIOCOUTQ)
    // Linux: the bytes written and not yet acknowledged, the end of the stream included.
    int unacknowledged = 0;
    return ioctl(conn, SIOCOUTQ, &unacknowledged) == 0 ? unacknowledged : -1;
#elif defined(SO_NWRITE)
    // macOS: the bytes still in the send buffer, which keeps them until they are acknowledged.
    int unacknowledged = 0;
    socklen_t len = sizeof unacknowledged;
    return getsockopt(conn, SOL_SOCKET, SO_NWRITE, &unacknowledged, &len) == 0 ? unacknowledged : -1;
#else
    (void)conn;
    return -1;
#endif
}

void net_close(socket_t conn) {
    close(conn);
}

socket_t net_wake_socket() {
    // A datagram socket sending to itself on loopback, the same kind of wake on every platform.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        return INVALID_SOCK;
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0 ||
        connect(fd, reinterpret_cast<sockaddr *>(&addr), len) != 0) {
        close(fd);
        return INVALID_SOCK;
    }
    return fd;
}

void net_wake(socket_t wake) {
    const char byte = 1;
    // A full queue already wakes the waiter: a failed send loses nothing.
    (void)send(wake, &byte, 1, MSG_NOSIGNAL);
}

void net_drain_wakes(socket_t wake) {
    char bytes[64];
    while (recv(wake, bytes, sizeof bytes, 0) > 0) {
    }
}

long net_send_pair(socket_t conn, const char *first, std::size_t first_len, const char *second,
                   std::size_t second_len) {
    iovec parts[2] = {{const_cast<char *>(first), first_len}, {const_cast<char *>(second), second_len}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    ssize_t sent = 0;
    do {
        sent = sendmsg(conn, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return static_cast<long>(sent);
}

void net_hold_output(socket_t conn) {
    int one = 1;
#ifdef TCP_CORK
    setsockopt(conn, IPPROTO_TCP, TCP_CORK, &one, sizeof one);
#else
    setsockopt(conn, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
#endif
}

namespace {

// What the copying loop holds on its stack at once.
constexpr std::size_t COPY_PIECE = std::size_t{64} * 1024;

// Reads count bytes from offset and sends them; for systems or files without sendfile.
long long copy_file_to(int conn, int fd, long long offset, long long count) {
    char piece[COPY_PIECE];
    long long done = 0;
    while (done < count) {
        const auto want = static_cast<std::size_t>(std::min<long long>(count - done, COPY_PIECE));
        const ssize_t got = pread(fd, piece, want, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const long sent = net_send(conn, piece + at, static_cast<std::size_t>(got - at));
            if (sent <= 0) {
                return done + at;
            }
            at += sent;
        }
        done += got;
    }
    return done;
}

} // namespace

long long net_send_file(socket_t conn, std::FILE *file, long long count) {
    const int fd = fileno(file);
    long long done = 0;
#ifdef __linux__
    // What one call hands the system: bounded, so a huge file is sent in many calls.
    constexpr long long FILE_PIECE = 1LL << 20;
    while (done < count) {
        off_t offset = static_cast<off_t>(done);
        const ssize_t sent =
            sendfile(conn, fd, &offset, static_cast<std::size_t>(std::min(count - done, FILE_PIECE)));
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EINVAL || errno == ENOSYS) && done == 0) {
            break; // a file the system cannot send directly: copy it instead
        }
        if (sent <= 0) {
            return done; // the file ended early or failed, or the connection did
        }
        done += sent;
    }
#endif
    return done + copy_file_to(conn, fd, done, count - done);
}

namespace {

// Writes all len bytes to fd; false when a write fails.
bool write_all(int fd, const char *data, std::size_t len) {
    while (len > 0) {
        const ssize_t put = write(fd, data, len);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        data += put;
        len -= static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

std::FILE *memory_file(const char *name, const char *head, std::size_t head_len, const unsigned char *body,
                       std::size_t body_len) {
#ifdef __linux__
    const int fd = memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        return nullptr;
    }
    if (!write_all(fd, head, head_len) || !write_all(fd, reinterpret_cast<const char *>(body), body_len)) {
        close(fd);
        return nullptr;
    }
    // Sealed, so nothing can change what every connection is sent.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    std::FILE *file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
    }
    return file;
#else
    // Without sendfile here, net_send_file would only copy the bytes through a buffer again.
    (void)name;
    (void)head;
    (void)head_len;
    (void)body;
    (void)body_len;
    return nullptr;
#endif
}

std::FILE *open_regular_file(const char *path) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer and would hold the serving
    // thread for good; the type is checked on the open descriptor, so nothing can swap it.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE *file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

long long file_size(std::FILE *file) {
    struct stat info {};
    if (fstat(fileno(file), &info) != 0) {
        return -1;
    }
    return static_cast<long long>(info.st_size);
}

void open_with_desktop(const char *address) {
#ifdef __APPLE__
    spawn_detached({"open", address});
#else
    spawn_detached({"xdg-open", address});
#endif
}
