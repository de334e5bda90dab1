// Load and soak: long runs of requests over every route and of aborted downloads leave no file
// descriptor, thread or memory behind; wrk's 64 connections are all answered. Short by default;
// CORVELLE_SOAK=full runs the long counts (see README "Under faults").
#include "harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace e2e;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int SERVING_THREADS = 32;
constexpr std::size_t TRACK_SIZE = 4 * 1024 * 1024;

bool full_run() {
    const char *soak = std::getenv("CORVELLE_SOAK");
    return soak != nullptr && std::strcmp(soak, "full") == 0;
}

int entries_in(const std::string &dir) {
    int count = 0;
    if (DIR *d = opendir(dir.c_str()); d != nullptr) {
        while (const dirent *e = readdir(d)) {
            count += e->d_name[0] != '.' ? 1 : 0;
        }
        closedir(d);
    }
    return count;
}

struct Usage {
    int fds;
    int threads;
    long rss_kib;
};

Usage usage_of(int pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    long rss = -1;
    std::ifstream status(proc + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            rss = std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return {entries_in(proc + "/fd"), entries_in(proc + "/task"), rss};
}

// Waits for connections still being closed to let go of their descriptors and threads: the
// counts once they have held still for half a second (or after five seconds).
Usage settled_usage(int pid) {
    Usage last = usage_of(pid);
    for (int still = 0, i = 0; still < 5 && i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Usage now = usage_of(pid);
        still = now.fds == last.fds && now.threads == last.threads ? still + 1 : 0;
        last = now;
    }
    return last;
}

struct RouteAnswer {
    std::string target;
    std::string answer;
};

class Soak : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        dir_->mkdir("run/library");
        dir_->mkdir("run/skins");
        write_file(*dir_ / "run/library/long.mp3", std::string(TRACK_SIZE, 'l'));
        write_file(*dir_ / "run/library/a.mp3", "a short track");
        write_file(*dir_ / "run/skins/wood-01.jpg", photo_bytes());
        player_ = new Player({}, {{"MP3_SKINS_DIR", std::nullopt}, {"MP3_LIBRARY_DIR", std::nullopt}},
                             *dir_ / "run");
    }
    static void TearDownTestSuite() {
        delete player_;
        delete dir_;
    }
    static int port() { return player_->port(); }
    static std::string page_answer() {
        const std::string page = page_bytes();
        return ok_header("text/html; charset=utf-8", page.size()) + page;
    }

    static TempDir *dir_;
    static Player *player_;
};
TempDir *Soak::dir_ = nullptr;
Player *Soak::player_ = nullptr;

// Every route and every kind of answer: page, built-in photo, file, redirect and 404.
std::vector<RouteAnswer> all_routes(const std::string &page) {
    const std::string photo = photo_bytes();
    return {
        {"/?demo&theme=nord&skin=wood-01", page},
        {"/favicon.ico", page},
        {"/skins/carbon-03.jpg", ok_header("image/jpeg", photo.size()) + photo},
        {"/skins/wood-01.jpg", ok_header("image/jpeg", photo.size()) + photo},
        {"/skins/brick-01.jpg", redirect("/skins/brick-01.jpg")},
        {"/skins/Wood-01.jpg", NOT_FOUND},
        {"/library/a.mp3", ok_header("audio/mpeg", 13) + "a short track"},
        {"/library/missing.mp3", redirect("/library/missing.mp3")},
        {"/library/Bad.mp3", NOT_FOUND},
    };
}

// Takes the start of the track, then drops the connection: every other one by a reset.
void abort_download(int port, int n) {
    const int fd = connect_to(port);
    const std::string request = "GET /library/long.mp3 HTTP/1.1\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char some[16384];
    recv(fd, some, sizeof some, 0);
    if (n % 2 == 0) {
        linger hard{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    close(fd);
}

// Requests round the routes, then aborted downloads; the number of wrong answers.
int run_round(int port, int requests, int aborted, const std::vector<RouteAnswer> &routes) {
    int wrong = 0;
    for (int i = 0; i < requests; ++i) {
        const RouteAnswer &r = routes[static_cast<std::size_t>(i) % routes.size()];
        wrong += get(port, r.target) == r.answer ? 0 : 1;
    }
    for (int i = 0; i < aborted; ++i) {
        abort_download(port, i);
    }
    return wrong;
}

TEST_F(Soak, SequentialRequestsAndAbortedDownloadsLeaveNothingBehind) {
    const int requests = full_run() ? 100000 : 5000;
    const int aborted = full_run() ? 1000 : 100;
    const std::vector<RouteAnswer> routes = all_routes(page_answer());
    // A first round lets every serving thread take its share of memory before the baseline: a
    // served file is read into one block, which the allocator keeps for the thread's next file.
    ASSERT_EQ(run_round(port(), requests / 10, 8 * SERVING_THREADS, routes), 0);
    const Usage baseline = settled_usage(player_->pid());
    ASSERT_GT(baseline.fds, 0);
    EXPECT_GE(baseline.threads, SERVING_THREADS); // a sanitizer's runtime may add one of its own

    EXPECT_EQ(run_round(port(), requests, aborted, routes), 0);
    EXPECT_EQ(get(port(), "/"), page_answer());
    const Usage after = settled_usage(player_->pid());
    std::printf("%d requests, %d aborted downloads: fds %d -> %d, threads %d -> %d, RSS %ld -> %ld KiB\n",
                requests, aborted, baseline.fds, after.fds, baseline.threads, after.threads, baseline.rss_kib,
                after.rss_kib);
    EXPECT_EQ(after.fds, baseline.fds);
    EXPECT_EQ(after.threads, baseline.threads);
    // Flat: no more than two tracks' worth of growth over the whole run.
    EXPECT_LT(after.rss_kib - baseline.rss_kib, static_cast<long>(2 * TRACK_SIZE / 1024))
        << "resident memory grew from " << baseline.rss_kib << " KiB to " << after.rss_kib << " KiB";
}

struct WrkReport {
    long requests = -1;
    long connect_errors = 0, read_errors = 0, write_errors = 0, timeouts = 0, non_2xx_3xx = 0;
    std::string text;
};

// The number that follows label in wrk's report; 0 when the report has no such line, as it has
// none for socket errors when there were none.
long number_after(const std::string &text, const std::string &label) {
    const std::size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::strtol(text.c_str() + at + label.size(), nullptr, 10);
}

WrkReport run_wrk(int port, int seconds) {
    const std::string command = "wrk -t2 -c64 -d" + std::to_string(seconds) +
                                "s --timeout 10s http://127.0.0.1:" + std::to_string(port) + "/ 2>&1";
    WrkReport report;
    if (FILE *out = popen(command.c_str(), "r"); out != nullptr) {
        char buf[4096];
        for (std::size_t n = 0; (n = fread(buf, 1, sizeof buf, out)) > 0;) {
            report.text.append(buf, n);
        }
        if (pclose(out) != 0) {
            return report;
        }
    }
    // "<n> requests in <time>": the number before the words.
    if (const std::size_t at = report.text.find(" requests in "); at != std::string::npos) {
        report.requests = std::strtol(report.text.c_str() + report.text.rfind(' ', at - 1) + 1, nullptr, 10);
    }
    report.connect_errors = number_after(report.text, "Socket errors: connect ");
    report.read_errors = number_after(report.text, ", read ");
    report.write_errors = number_after(report.text, ", write ");
    report.timeouts = number_after(report.text, ", timeout ");
    report.non_2xx_3xx = number_after(report.text, "Non-2xx or 3xx responses:");
    return report;
}

TEST_F(Soak, WrkWithSixtyFourConnectionsGetsEveryAnswer) {
    ASSERT_EQ(system("command -v wrk >/dev/null"), 0)
        << "wrk is needed (tools/install-test-deps.sh installs it)";
    const WrkReport report = run_wrk(port(), full_run() ? 30 : 5);
    ASSERT_GT(report.requests, 0) << report.text;
    EXPECT_EQ(report.connect_errors, 0) << report.text;
    EXPECT_EQ(report.write_errors, 0) << report.text;
    EXPECT_EQ(report.timeouts, 0) << report.text;
    EXPECT_EQ(report.non_2xx_3xx, 0) << report.text;
    // wrk counts a read error for each connection the server closes after its answer, which
    // Connection: close does by design; there can be no more than one per request.
    EXPECT_LE(report.read_errors, report.requests) << report.text;
    EXPECT_EQ(get(port(), "/"), page_answer());
    std::printf("%s", report.text.c_str());
}

} // namespace
