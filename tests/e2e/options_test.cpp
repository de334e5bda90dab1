// The program as a user starts it: statuses, messages, the start-up line and the opened address.
#include "harness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

using namespace e2e;

namespace {

struct Exit {
    std::vector<std::string> args;
    int status;
    std::string out_starts;
    std::string err;
};

void PrintTo(const Exit &e, std::ostream *os) {
    for (const std::string &a : e.args) {
        *os << a << ' ';
    }
}

class Exits : public testing::TestWithParam<Exit> {};

TEST_P(Exits, WithTheRightStatusAndMessage) {
    const Exit &c = GetParam();
    const RunResult r = run_player(c.args);
    EXPECT_EQ(r.status, c.status);
    const std::string out_starts = console_text(c.out_starts);
    const std::string err = console_text(c.err);
    EXPECT_EQ(r.out.substr(0, out_starts.size()), out_starts);
    // An empty prefix matches whatever was printed, so silence needs a check of its own.
    if (c.out_starts.empty()) {
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(r.err.substr(0, err.size()), err);
    if (c.err.empty()) {
        EXPECT_EQ(r.err, "");
    }
}

// Requests for information end with 0, bad usage with 2. --theme and --skin without a value list
// the names, while --port without one is an unknown option. For --geometry 800x600 it is the value
// that gets reported.
INSTANTIATE_TEST_SUITE_P(
    Options, Exits,
    testing::Values(Exit{{"--help"}, 0, "Usage: player-148-corvelle [--theme NAME]", ""},
                    Exit{{"--version"}, 0, "player-148-corvelle 2.1.0 (NOVATONE native standalone", ""},
                    Exit{{"--theme"}, 0, "github-dark one-dark dracula", ""},
                    Exit{{"--skin"}, 0, "cement-01 cement-02", ""},
                    Exit{{"--port", "9000", "--screenshot"},
                         0,
                         "screenshot: open http://127.0.0.1:9000/?demo&skin=carbon-03 and capture",
                         ""},
                    Exit{{"--theme", "bogus"}, 2, "", "invalid theme bogus\nThemes (20): github-dark "},
                    Exit{{"--skin="}, 2, "", "invalid skin \nSkins (100): cement-01 "},
                    Exit{{"--logging"}, 2, "", "logging N/A: live audio player\n"},
                    Exit{{"--port"}, 2, "", "unknown option --port\n"},
                    Exit{{"--geometry", "800x600"}, 2, "", "unknown option 800x600\n"}));

// A stand-in for the host desktop's opener that writes down what it was asked to open. The
// Windows program's "start" reaches it too: under Wine the address goes on to the host's opener.
std::string fake_opener(const TempDir &dir, const std::string &name) {
    const std::string script = dir / name;
    // $* joins the arguments into one line. The log path is written into the script, so the script
    // needs no variable to find it.
    write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$*\" > \"" + dir.path() + "/opened\"\n");
    chmod(script.c_str(), 0755);
    return script;
}

std::string wait_for_file(const std::string &path) {
    // The opener runs in its own time, so the file is polled: 100 tries 50 ms apart, about 5
    // seconds. An empty result on giving up fails the caller's comparison.
    for (int i = 0; i < 100; ++i) {
        const std::string text = read_file(path);
        if (!text.empty()) {
            return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

TEST(Startup, PrintsTheLineAndOpensTheSameAddressWithTheDesktopOpener) {
    TempDir dir;
    fake_opener(dir, "xdg-open");
    const std::string path = dir.path() + ":" + std::getenv("PATH");
    Player player({"--theme", "nord", "--skin", "wood-01"}, {{"BROWSER", std::nullopt}, {"PATH", path}});
    const std::string address =
        "http://127.0.0.1:" + std::to_string(player.port()) + "/?demo&theme=nord&skin=wood-01";
    EXPECT_EQ(player.startup_line(),
              console_text("player-148-corvelle playing at " + address + " (Ctrl-C to stop)\n"));
    EXPECT_EQ(wait_for_file(dir / "opened"), address + "\n");
    EXPECT_TRUE(player.running());
}

TEST(Startup, DefaultsGoIntoTheLine) {
    Player player;
    EXPECT_EQ(
        player.startup_line(),
        console_text("player-148-corvelle playing at http://127.0.0.1:" + std::to_string(player.port()) +
                     "/?demo&theme=catppuccin-latte&skin=carbon-03 (Ctrl-C to stop)\n"));
}

// A browser named by BROWSER. The Windows program separates the list with ';' (':' belongs to
// drive letters there) and starts a Windows program, so it gets the stand-in built for Windows.
TEST(Startup, BrowserVariableNamesTheCommandAndPlaceholder) {
    TempDir dir;
    const char *windows_opener = std::getenv("FAKE_OPENER_EXE");
    // Fails here, before a string could be made from a null windows_opener.
    if (windows_program() && windows_opener == nullptr) {
        GTEST_FAIL() << "FAKE_OPENER_EXE must name the Windows stand-in opener";
    }
    const std::string opener = windows_program() ? windows_opener : fake_opener(dir, "my-browser");
    const std::string separator = windows_program() ? ";" : ":";
    // The first command does not exist, so the player has to move on to the second and put the
    // address where %s stands. The shell script does not read OPENED_LOG, as its log path is built
    // in.
    Player player({}, {{"BROWSER", "/nonexistent/browser" + separator + opener + " --new-tab=%s"},
                       {"OPENED_LOG", dir / "opened"}});
    EXPECT_EQ(wait_for_file(dir / "opened"), "--new-tab=http://127.0.0.1:" + std::to_string(player.port()) +
                                                 "/?demo&theme=catppuccin-latte&skin=carbon-03\n");
}

TEST(Startup, NoOpenerInstalledStillServes) {
    // An empty folder as the whole PATH leaves no opener to be found.
    TempDir empty;
    Player player({}, {{"BROWSER", std::nullopt}, {"PATH", empty.path()}});
    EXPECT_EQ(get(player.port(), "/").substr(0, 15), "HTTP/1.1 200 OK");
}

TEST(Startup, PortInUseEndsWithBindAndStatusOne) {
    Player first;
    const RunResult second = run_player({"--port", std::to_string(first.port())});
    EXPECT_EQ(second.status, 1);
    // No start-up line may appear for a port that was not obtained.
    EXPECT_EQ(second.out, "");
    if (windows_program()) {
        // Winsock's own text for WSAEADDRINUSE, or its number where the system has no text.
        EXPECT_THAT(second.err, testing::MatchesRegex("bind: (Only one usage of each socket address.*|"
                                                      "Winsock error 10048)\r\n"));
    } else {
        EXPECT_EQ(second.err, "bind: Address already in use\n");
    }
    EXPECT_TRUE(first.running());
}

} // namespace
