// The benchmark's own client: precise timings of one connection at a time, start-up times, and
// the memory a server holds while slow readers fetch large files. Prints one JSON object.
//
//   client seq PORT TARGET COUNT SECONDS [HEADER]   COUNT requests (or SECONDS), one connection
//                                             each; HEADER ("Name: value") added to every request
//   client start PORT COUNT -- COMMAND...     COUNT starts of COMMAND until it serves "/" whole
//   client slow PORT TARGET READERS PID       READERS slow downloads at once, RSS of PID's tree
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never jumps when the system time is set, so a difference is a true duration.
// The result keeps fractions of a microsecond: 1.5 ms gives 1500.0.
double micros_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Returns a connected, blocking loopback socket that the caller must close, or -1 with nothing
// left open when the connection is refused.
int connect_to(int port, int receive_buffer = 0) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer > 0) {
        // Set before connect, because TCP settles its window scaling during the handshake and a
        // later change could not shape that.
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// "Connection: close" matters to fetch, which takes the server's close as the end of the answer.
// The header is passed without a line end, which is added here.
std::string request_for(const char *target, const char *header = nullptr) {
    const std::string extra = header != nullptr ? std::string(header) + "\r\n" : "";
    return std::string("GET ") + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra +
           "Connection: close\r\n\r\n";
}

// The defaults double as the failed result: status 0, no bytes, not complete.
struct Answer {
    int status = 0;
    // Counts the head as well as the body.
    long long bytes = 0;
    bool complete = false; // as many body bytes as Content-Length said (or no length given)
};

// What the bytes of one whole response say about it.
Answer parse(const std::string &head, long long total) {
    Answer answer;
    answer.bytes = total;
    // In "HTTP/1.1 200 OK" the status digits stand at offsets 9 to 11, so more than 12 bytes
    // guarantees that they are there.
    if (head.rfind("HTTP/1.", 0) == 0 && head.size() > 12) {
        answer.status = std::atoi(head.c_str() + 9);
    }
    const std::size_t end = head.find("\r\n\r\n");
    // Without the blank line the head never ended, so complete stays false even if a status was
    // read.
    if (end == std::string::npos) {
        return answer;
    }
    // Header names are case-insensitive, hence the lower-cased copy. It stops before the blank
    // line, so text in the body can't be mistaken for a header.
    std::string lower = head.substr(0, end);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const std::size_t at = lower.find("\r\ncontent-length:");
    // The 4 is the blank line itself: with end at 60 and 1064 bytes received, the body is 1000
    // bytes.
    const long long body = total - static_cast<long long>(end + 4);
    // The search text is 17 bytes long, so atoll starts just after the colon and skips the space.
    // The leading line break in it keeps a longer name that merely ends in "content-length" from
    // matching.
    answer.complete = at == std::string::npos || std::atoll(lower.c_str() + at + 17) == body;
    return answer;
}

// One request on a new connection, read to the server's close. Only the first bytes are kept.
Answer fetch(int port, const std::string &request) {
    Answer failed;
    const int fd = connect_to(port);
    if (fd < 0) {
        return failed;
    }
    // A short send counts as a failure too, since the server would be left waiting for the rest of
    // the request.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return failed;
    }
    std::string head;
    long long total = 0;
    // Kept from one call to the next, so the 1 MiB is allocated once per thread and not inside
    // each timed request.
    static thread_local std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
        // Zero is the server's close and a negative value an error. Both end the reading; a body
        // cut short shows up later as a length mismatch in parse.
        if (got <= 0) {
            break;
        }
        // Growth stops once 4096 bytes are held, so head ends with at most 4095 + 4096 = 8191
        // bytes. The response's head must fit in what is kept for parse to find its end.
        if (head.size() < 4096) {
            head.append(buffer.data(), static_cast<std::size_t>(std::min<ssize_t>(got, 4096)));
        }
        total += got;
    }
    close(fd);
    return parse(head, total);
}

// Takes its own copy because it sorts, leaving the caller's values in the order measured.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: for 100 values, p = 0.99 gives 98.01 + 0.5, cut to index 98, the
    // second largest.
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void print_timings(const char *name, const std::vector<double> &micros, double seconds, const Answer &last,
                   int incomplete) {
    std::printf("{\"load\":\"%s\",\"count\":%zu,\"rps\":%.1f,\"p50_us\":%.1f,\"p99_us\":%.1f,\"max_us\":%.1f,"
                "\"status\":%d,\"bytes\":%lld,\"incomplete\":%d}\n",
                name, micros.size(), seconds > 0 ? static_cast<double>(micros.size()) / seconds : 0,
                percentile(micros, 0.5), percentile(micros, 0.99),
                micros.empty() ? 0 : *std::max_element(micros.begin(), micros.end()), last.status, last.bytes,
                incomplete);
}

// Stops at count requests or after the given seconds, whichever comes first. Status and bytes are
// reported from the last request alone, while incomplete sums over the timed ones.
int sequential(int port, const char *target, int count, double seconds, const char *header) {
    const std::string request = request_for(target, header);
    for (int i = 0; i < 20; ++i) {
        fetch(port, request); // warm the caches and the server's first-use paths
    }
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(count));
    Answer last;
    int incomplete = 0;
    const auto start = Clock::now();
    // The time limit is checked between requests only, so one already under way is finished and
    // counted.
    while (static_cast<int>(micros.size()) < count && micros_since(start) < seconds * 1e6) {
        const auto begin = Clock::now();
        last = fetch(port, request);
        // The interval covers connecting, sending, reading to the close and parsing; the clock is
        // read before the vector is touched.
        micros.push_back(micros_since(begin));
        incomplete += last.complete ? 0 : 1;
    }
    print_timings("seq", micros, micros_since(start) / 1e6, last, incomplete);
    return 0;
}

pid_t spawn(char **argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The child leads a new process group, so that stop can signal it together with whatever
        // it starts.
        setpgid(0, 0);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv);
        // Reached only if execvp failed. _exit skips the flushing of stdio buffers inherited from
        // the parent, which could otherwise print their contents twice.
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    // A negative pid addresses the whole group that spawn set up.
    kill(-pid, SIGTERM);
    int status = 0;
    // Waiting reaps the leader, so the next start is not measured while the old one is still
    // shutting down.
    waitpid(pid, &status, 0);
    kill(-pid, SIGKILL); // anything of the group still left
}

int starts(int port, int count, char **command) {
    const std::string request = request_for("/");
    std::vector<double> micros;
    Answer last;
    int incomplete = 0;
    for (int i = 0; i < count; ++i) {
        const auto begin = Clock::now();
        const pid_t pid = spawn(command);
        // Polled every 100 us: the first connection that gets the whole page ends the clock.
        for (;;) {
            last = fetch(port, request);
            // A refused connection returns the failed Answer and is simply tried again. After 10
            // seconds the start is given up, timed as it stands and counted as incomplete.
            if ((last.status == 200 && last.complete) || micros_since(begin) > 10e6) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        micros.push_back(micros_since(begin));
        incomplete += last.status == 200 && last.complete ? 0 : 1;
        stop(pid);
    }
    // Zero seconds makes print_timings report a rate of 0, as a rate has no meaning for start-up
    // times.
    print_timings("start", micros, 0, last, incomplete);
    return 0;
}

// Resident memory of pid and all its descendants, in KiB.
long long tree_rss_kib(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> parents; // (pid, parent)
    if (DIR *proc = opendir("/proc"); proc != nullptr) {
        while (const dirent *entry = readdir(proc)) {
            // Entries that are not processes, such as "meminfo", give 0 here and are skipped.
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0) {
                continue;
            }
            char path[64];
            std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
            // A process may end between the listing and this open; it is then left out.
            if (std::FILE *stat = std::fopen(path, "r"); stat != nullptr) {
                int parent = 0;
                // "pid (name) state ppid": the name may hold spaces, so read past its last ')'.
                char line[512] = {};
                if (std::fgets(line, sizeof line, stat) != nullptr) {
                    if (const char *close_paren = std::strrchr(line, ')'); close_paren != nullptr) {
                        // Two bytes past the parenthesis is the state, which is read and dropped:
                        // "42 (a b) S 7" gives parent 7.
                        std::sscanf(close_paren + 2, "%*c %d", &parent);
                    }
                }
                std::fclose(stat);
                parents.emplace_back(pid, parent);
            }
        }
        closedir(proc);
    }
    std::vector<pid_t> tree{root};
    // The vector grows while it is walked, so it is indexed: push_back could invalidate iterators.
    // With 11 a child of 10 and 12 a child of 11, root 10 yields 10, 11, 12 whatever order /proc
    // listed them in.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const auto &[pid, parent] : parents) {
            if (parent == tree[i]) {
                tree.push_back(pid);
            }
        }
    }
    long long total = 0;
    for (const pid_t pid : tree) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/status", pid);
        if (std::FILE *status = std::fopen(path, "r"); status != nullptr) {
            char line[256];
            while (std::fgets(line, sizeof line, status) != nullptr) {
                long long kib = 0;
                // Only the VmRSS line converts a number. Pages shared between processes are
                // counted once for each process that has them resident.
                if (std::sscanf(line, "VmRSS: %lld", &kib) == 1) {
                    total += kib;
                }
            }
            std::fclose(status);
        }
    }
    return total;
}

// Readers that take their time: each takes 64 KiB, then all wait 4 ms, until every one is done.
int slow_readers(int port, const char *target, int readers, pid_t server) {
    constexpr int WINDOW = 64 * 1024;
    // Taken before the first connection, as the baseline that the peak is compared with.
    const long long rest = tree_rss_kib(server);
    const std::string request = request_for(target);
    std::vector<int> fds;
    std::vector<long long> got(static_cast<std::size_t>(readers), 0);
    for (int i = 0; i < readers; ++i) {
        // The small receive buffer limits how much the kernel takes in for a reader, so the unsent
        // rest stays the server's concern.
        const int fd = connect_to(port, WINDOW);
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        // A failed connection is stored as -1 as well: the rounds below skip it and its count
        // stays 0, which least_bytes then shows.
        fds.push_back(fd);
    }
    long long peak = rest;
    std::vector<char> buffer(WINDOW);
    const auto start = Clock::now();
    // open is counted afresh in each round; starting it at readers lets the first round run. The
    // 120 second limit is checked between rounds.
    for (int open = readers; open > 0 && micros_since(start) < 120e6;) {
        open = 0;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] < 0) {
                continue;
            }
            const ssize_t n = recv(fds[i], buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                close(fds[i]);
                fds[i] = -1;
                continue;
            }
            got[i] += n;
            ++open;
        }
        // Sampled once a round, after the reads, so a shorter spike between two samples goes
        // unseen.
        peak = std::max(peak, tree_rss_kib(server));
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    // The reader that got least tells whether one was cut short; its bytes include the response
    // head.
    const long long least = *std::min_element(got.begin(), got.end());
    std::printf(
        "{\"load\":\"slow\",\"rest_kib\":%lld,\"peak_kib\":%lld,\"least_bytes\":%lld,\"seconds\":%.2f}\n",
        rest, peak, least, micros_since(start) / 1e6);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    std::signal(SIGPIPE, SIG_IGN);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "seq" && (argc == 6 || argc == 7)) {
        return sequential(std::atoi(argv[2]), argv[3], std::atoi(argv[4]), std::atof(argv[5]),
                          argc == 7 ? argv[6] : nullptr);
    }
    // More than five arguments means that argv[5], the command, exists. The tail of argv already
    // ends in the null pointer execvp needs.
    if (mode == "start" && argc > 5 && std::strcmp(argv[4], "--") == 0) {
        return starts(std::atoi(argv[2]), std::atoi(argv[3]), argv + 5);
    }
    if (mode == "slow" && argc == 6) {
        return slow_readers(std::atoi(argv[2]), argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    }
    std::fprintf(stderr,
                 "usage: %s seq PORT TARGET COUNT SECONDS [HEADER] | start PORT COUNT -- COMMAND... | "
                 "slow PORT TARGET READERS PID\n",
                 argv[0]);
    return 2;
}
