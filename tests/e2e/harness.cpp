/*
 * Starts the program under test as a child process, reads its output through pipes and acts as its
 * client over loopback sockets. Both ways to run it go through spawn_player: run_player collects
 * output until both streams close, while Player waits for the first line and then leaves the child
 * serving until the object is destroyed. On the client side exchange connects, sends the raw
 * request and reads until the server closes. The remaining functions build the exact answers the
 * tests compare with and manage temporary files.
 */
#include "harness.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program that uses it.
extern char **environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// An empty PLAYER_BIN counts as unset, so the built-in default applies.
std::string player_bin() {
    const char *bin = std::getenv("PLAYER_BIN");
    return bin != nullptr && bin[0] != '\0' ? bin : PLAYER_BIN_DEFAULT;
}

// Words run before the program, e.g. an emulator; empty for a native run.
std::vector<std::string> runner_words() {
    std::vector<std::string> words;
    if (const char *runner = std::getenv("PLAYER_RUNNER"); runner != nullptr) {
        std::istringstream in(runner);
        // Splits at white space without any quoting, so a single word cannot contain a blank.
        for (std::string w; in >> w;) {
            words.push_back(w);
        }
    }
    return words;
}

// Builds the child's environment from a copy, leaving the test process's own untouched. The map
// gives each variable one entry, so a change replaces the inherited value instead of adding a
// second one.
std::vector<std::string> environment(const EnvChanges &changes) {
    std::map<std::string, std::string> env;
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // Splits at the first equals sign, so a value that contains more of them stays whole:
        // "A=b=c" gives A and "b=c".
        const auto eq = entry.find('=');
        if (eq != std::string::npos) {
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    env["BROWSER"] = "none"; // tests never open a real browser unless they ask for it
    // Applied after the BROWSER default, so a test can override or remove that as well.
    for (const auto &[key, value] : changes) {
        if (value) {
            env[key] = *value;
        } else {
            env.erase(key);
        }
    }
    std::vector<std::string> out;
    for (const auto &[key, value] : env) {
        out.push_back(key + "=" + value);
    }
    return out;
}

// The receiver owns all three: it must wait for pid and close both read ends.
struct Spawned {
    int pid;
    int out_fd;
    int err_fd;
};

// Starts runner, program and arguments as one command, with standard output and error going into
// two pipes. Throws if the pipes or the process cannot be made.
Spawned spawn_player(const std::vector<std::string> &args, const EnvChanges &env, const std::string &cwd) {
    std::vector<std::string> words = runner_words();
    words.push_back(player_bin());
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // Pointers are taken only once words is complete, since a growing vector moves its strings.
    // The same holds for the environment and the shell words below.
    for (std::string &w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env_strings = environment(env);
    std::vector<char *> envp;
    for (std::string &e : env_strings) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    // The child gives up the read ends, so the parent is the one reader of each pipe.
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
    // The working directory must change before the program starts; a tiny shell does it.
    std::vector<std::string> shell_words;
    std::vector<char *> shell_argv;
    if (!cwd.empty()) {
        // The word after the script becomes $0 and the rest $@: with cwd "/tmp/x" the shell enters
        // /tmp/x and then runs the command. exec keeps the process id, so a later kill hits the
        // command and not a shell around it. If cd fails, nothing is run. A relative program path
        // containing a slash is resolved from cwd.
        shell_words = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", cwd};
        for (char *a : argv) {
            if (a != nullptr) {
                shell_words.emplace_back(a);
            }
        }
        for (std::string &w : shell_words) {
            shell_argv.push_back(w.data());
        }
        shell_argv.push_back(nullptr);
    }
    char *const *final_argv = cwd.empty() ? argv.data() : shell_argv.data();
    pid_t pid = 0;
    // The p variant looks up a name without a slash in PATH, which suits a runner given by its
    // bare name. With cwd set, rc only tells whether the shell started; a missing program then
    // shows as the shell's exit status.
    const int rc = posix_spawnp(&pid, final_argv[0], &actions, nullptr, final_argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or the read ends would never report end of file after
    // the child exits.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (rc != 0) {
        throw std::runtime_error("cannot start " + player_bin());
    }
    return {pid, out_pipe[0], err_pipe[0]};
}

// Drains fd into text without blocking; false once it is closed.
bool drain(int fd, std::string &text) {
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        // Zero bytes means the other side has closed. EAGAIN means nothing more for now and EINTR
        // an interrupted read; both leave the stream open for the caller's next round. The
        // descriptor must be non-blocking, or the loop would hang once the pipe is empty.
        return n < 0 && (errno == EAGAIN || errno == EINTR);
    }
}

// Follows the shell's convention for a death by signal: SIGKILL, number 9, gives 137.
int exit_status(int wait_status) {
    if (WIFEXITED(wait_status)) {
        return WEXITSTATUS(wait_status);
    }
    return 128 + WTERMSIG(wait_status);
}

} // namespace

bool windows_program() {
    const std::string bin = player_bin();
    // The comparison is case-sensitive and needs at least one character before the ending.
    return bin.size() > 4 && bin.compare(bin.size() - 4, 4, ".exe") == 0;
}

std::string console_text(const std::string &text) {
    if (!windows_program()) {
        return text;
    }
    std::string crlf;
    // Each newline gains a carriage return, whatever stands before it: "a\n" becomes "a\r\n".
    for (const char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

RunResult run_player(const std::vector<std::string> &args, const EnvChanges &env, const std::string &cwd,
                     int timeout_ms) {
    const Spawned s = spawn_player(args, env, cwd);
    fcntl(s.out_fd, F_SETFL, O_NONBLOCK);
    fcntl(s.err_fd, F_SETFL, O_NONBLOCK);
    RunResult result;
    bool out_open = true;
    bool err_open = true;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // Both pipes are watched together, because a child blocked on one full pipe would never finish
    // the other. The 100 ms limit on poll lets the deadline be checked even when nothing arrives.
    while ((out_open || err_open) && Clock::now() < deadline) {
        pollfd fds[2] = {{s.out_fd, POLLIN, 0}, {s.err_fd, POLLIN, 0}};
        poll(fds, 2, 100);
        // The short circuit keeps a closed stream closed; it is not read again.
        out_open = out_open && drain(s.out_fd, result.out);
        err_open = err_open && drain(s.err_fd, result.err);
    }
    // A stream still open here means the deadline passed. The kill makes the waitpid below return,
    // and what was read so far stays in the result.
    if (out_open || err_open) {
        kill(s.pid, SIGKILL);
    }
    int status = 0;
    waitpid(s.pid, &status, 0);
    close(s.out_fd);
    close(s.err_fd);
    result.status = exit_status(status);
    return result;
}

// Each attempt starts a fresh child and gives it up to 20 seconds to print a whole line. A child
// that exits early, for example because its port was taken, closes the pipe and so ends its
// attempt at once.
Player::Player(std::vector<std::string> args, EnvChanges env, std::string cwd, int port) {
    // Another process may take the free port between our look and the bind: try a few. A port
    // given by the caller is tried once.
    for (int attempt = 0; attempt < (port > 0 ? 1 : 5) && pid_ < 0; ++attempt) {
        port_ = port > 0 ? port : free_port();
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--port", std::to_string(port_)});
        const Spawned s = spawn_player(all, env, cwd);
        fcntl(s.out_fd, F_SETFL, O_NONBLOCK);
        std::string out;
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        bool open = true;
        while (open && out.find('\n') == std::string::npos && Clock::now() < deadline) {
            pollfd fd{s.out_fd, POLLIN, 0};
            poll(&fd, 1, 100);
            open = drain(s.out_fd, out);
        }
        close(s.err_fd);
        if (out.find('\n') != std::string::npos) {
            pid_ = s.pid;
            out_fd_ = s.out_fd;
            startup_line_ = out.substr(0, out.find('\n') + 1);
            // pid_ is now set, so the loop condition ends the attempts.
            continue;
        }
        // A failed attempt is cleaned up completely before the next, so no child or descriptor is
        // left behind.
        close(s.out_fd);
        kill(s.pid, SIGKILL);
        waitpid(s.pid, nullptr, 0);
    }
    if (pid_ < 0) {
        throw std::runtime_error("the player did not start");
    }
}

Player::~Player() {
    if (pid_ > 0) {
        // SIGKILL cannot be ignored, so the wait that follows does not depend on the program's
        // cooperation.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(out_fd_);
    }
}

bool Player::running() {
    int status = 0;
    // With WNOHANG, 0 means the child is still running. The first call after its exit collects it
    // and gets its id, later ones get -1; both read as false.
    return waitpid(pid_, &status, WNOHANG) == 0;
}

// Binding to port 0 lets the system choose, and getsockname tells which port it was. The socket is
// closed before returning so that the program can bind the port itself.
int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

int connect_to(int port, int receive_buffer) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer > 0) {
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

// The limit starts anew with each piece that arrives. Close, error and silence all return what
// came so far, so a caller notices a partial answer by its bytes.
std::string read_to_close(int fd, int timeout_ms) {
    std::string got;
    char buf[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) {
            return got;
        }
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            return got;
        }
        got.append(buf, static_cast<std::size_t>(n));
    }
}

// Returns an empty string when no connection is made. The sending side is not shut down, so the
// server must tell from the request itself where it ends.
std::string exchange(int port, const std::string &request) {
    const int fd = connect_to(port);
    if (fd < 0) {
        return "";
    }
    std::size_t sent = 0;
    while (sent < request.size()) {
        // send may take only part of the request, hence the offset. MSG_NOSIGNAL turns a
        // connection closed by the server into an error instead of a SIGPIPE that would end the
        // tests; an answer sent before that can still be read.
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string answer = read_to_close(fd);
    close(fd);
    return answer;
}

std::string get(int port, const std::string &target) {
    return exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string &path, const std::string &bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string page_bytes() {
    return read_file(PAGE_FILLED);
}
std::string photo_bytes() {
    return read_file(PHOTO_FILE);
}

std::string ok_header(const std::string &type, std::size_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(length) +
           "\r\nCache-Control: public, max-age=86400\r\nConnection: close\r\n\r\n";
}

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to its source file.
const std::string NOT_FOUND = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

std::string redirect(const std::string &path) {
    return std::string("HTTP/1.1 302 Found\r\nLocation: ") + REMOTE_ORIGIN + path +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvelle-e2e-XXXXXX").string();
    // mkdtemp creates the folder and writes the chosen name over the X's in place, so pattern
    // holds the real path only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Gives the owner full rights back in case a test took them away, since the contents could not
    // be removed otherwise. Errors go into a variable because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// Creates missing parents too, and a folder that already exists is no error.
void TempDir::mkdir(const std::string &name) const {
    std::filesystem::create_directories(path_ + "/" + name);
}

} // namespace e2e
