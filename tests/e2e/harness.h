// Runs the real program and talks to it over real loopback sockets.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Environment changes for a run: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program to its exit (killed after timeout_ms) and collects both streams.
RunResult run_player(const std::vector<std::string> &args, const EnvChanges &env = {},
                     const std::string &cwd = "", int timeout_ms = 10000);

// A serving program on a free loopback port, stopped when this goes out of scope.
class Player {
  public:
    // Starts with --port <free port> (or the given port) after args; waits for the start-up line.
    explicit Player(std::vector<std::string> args = {}, EnvChanges env = {}, std::string cwd = "",
                    int port = 0);
    ~Player();
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    int port() const { return port_; }
    const std::string &startup_line() const { return startup_line_; }
    int pid() const { return pid_; }
    bool running();

  private:
    int pid_ = -1;
    int out_fd_ = -1; // kept open so the program's standard output stays valid
    int port_ = 0;
    std::string startup_line_;
};

// A port that nothing listens on right now.
int free_port();

// A connected socket to 127.0.0.1:port, or -1. A receive_buffer above 0 is set as SO_RCVBUF
// before connecting, so the window the server sees is small from the start.
int connect_to(int port, int receive_buffer = 0);

// Sends request and reads until the server closes; the raw bytes of the answer.
std::string exchange(int port, const std::string &request);
std::string get(int port, const std::string &target);

// Reads what arrives on fd until close or timeout_ms of silence.
std::string read_to_close(int fd, int timeout_ms = 10000);

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);

// The bytes the program must answer a page request with.
std::string page_bytes();
std::string photo_bytes();
std::string ok_header(const std::string &type, std::size_t length);
extern const std::string NOT_FOUND;
std::string redirect(const std::string &path);

// True when the program under test is the Windows build (run through Wine).
bool windows_program();

// Text as the program's console streams carry it: Windows writes each "\n" as "\r\n".
std::string console_text(const std::string &text);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }
    void mkdir(const std::string &name) const;

  private:
    std::string path_;
};

} // namespace e2e
