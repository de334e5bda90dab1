// POSIX side of the platform layer (Linux, macOS).
#include "platform.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#ifdef __linux__
#include <sys/sendfile.h>
#endif
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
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

namespace {

// Threads waiting in accept are woken first come, first served, so each connection would land
// on the thread idle longest, its stack and the CPU caches it ran with cold: half as much CPU
// again per request for the page (92 against 62 us, measured with the benchmark's client).
// Instead one thread per listener waits in accept and the others queue behind it, last come
// first: when it takes a connection it hands the wait to the thread idle the shortest time.
struct Waiter {
    std::condition_variable turn;
    bool handed = false;
};

struct AcceptTurns {
    bool taken = false;            // a thread is waiting in accept
    std::vector<Waiter *> waiting; // the others, the last to come at the back
};

std::mutex turns_lock;
std::map<socket_t, AcceptTurns> turns_of; // by listener

void wait_for_turn(socket_t listener, Waiter &self) {
    std::unique_lock<std::mutex> lock(turns_lock);
    AcceptTurns &turns = turns_of[listener];
    if (turns.taken) {
        turns.waiting.push_back(&self);
        self.turn.wait(lock, [&self] { return self.handed; });
        self.handed = false;
    }
    turns.taken = true;
}

void hand_on_turn(socket_t listener) {
    Waiter *next = nullptr;
    {
        const std::lock_guard<std::mutex> lock(turns_lock);
        AcceptTurns &turns = turns_of[listener];
        turns.taken = !turns.waiting.empty();
        if (turns.taken) {
            next = turns.waiting.back();
            turns.waiting.pop_back();
            next->handed = true;
        }
    }
    // Woken after the lock is free, so it does not wake only to wait for the lock.
    if (next != nullptr) {
        next->turn.notify_one();
    }
}

} // namespace

socket_t net_accept(socket_t listener) {
    static thread_local Waiter self;
    wait_for_turn(listener, self);
    const int fd = accept(listener, nullptr, nullptr);
    hand_on_turn(listener);
    if (fd >= 0) {
        no_sigpipe_on(fd);
    }
    return fd < 0 ? INVALID_SOCK : fd;
}

void net_set_receive_timeout(socket_t conn, int milliseconds) {
    timeval limit{};
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = static_cast<suseconds_t>(milliseconds % 1000) * 1000;
    setsockopt(conn, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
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

void net_close_gracefully(socket_t conn, int quiet_ms, int limit_ms) {
    shutdown(conn, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    char scratch[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{conn, POLLIN, 0};
        const int wait_ms = static_cast<int>(std::min<long long>(quiet_ms, left.count()));
        if (wait_ms <= 0 || poll(&readable, 1, wait_ms) <= 0 || recv(conn, scratch, sizeof scratch, 0) <= 0) {
            break;
        }
    }
    close(conn);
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
