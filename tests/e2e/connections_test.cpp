// Connections that misbehave hold only themselves: aborted, empty, silent and stalled readers,
// and clients that keep their sockets open after their answer.
#include "harness.h"

#include "watcher.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace e2e;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t TRACK_SIZE = 32 * 1024 * 1024;

class Connections : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        dir_->mkdir("library");
        write_file(*dir_ / "library/long.mp3", std::string(TRACK_SIZE, 'm'));
        player_ = new Player({}, {{"MP3_LIBRARY_DIR", std::nullopt}}, dir_->path());
    }
    static void TearDownTestSuite() {
        delete player_;
        delete dir_;
    }
    static int port() { return player_->port(); }
    static bool page_served() { return get(port(), "/").rfind("HTTP/1.1 200 OK\r\n", 0) == 0; }

    static TempDir *dir_;
    static Player *player_;
};
TempDir *Connections::dir_ = nullptr;
Player *Connections::player_ = nullptr;

int send_text(int fd, const std::string &text) {
    return static_cast<int>(send(fd, text.data(), text.size(), MSG_NOSIGNAL));
}

// Sends request on a connection already open and reads until the server closes.
std::string exchange_on(int fd, const std::string &request) {
    send_text(fd, request);
    return read_to_close(fd);
}

// Reads until size bytes have arrived (or the connection ends or stays silent for 10 s).
std::string read_exactly(int fd, std::size_t size) {
    std::string got;
    char piece[65536];
    while (got.size() < size) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 10000) <= 0) {
            break;
        }
        const ssize_t n = recv(fd, piece, std::min(sizeof piece, size - got.size()), 0);
        if (n <= 0) {
            break;
        }
        got.append(piece, static_cast<std::size_t>(n));
    }
    return got;
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST_F(Connections, AbortedDownloadsLeaveTheServerServing) {
    for (int i = 0; i < 20; ++i) {
        const int fd = connect_to(port());
        send_text(fd, "GET /library/long.mp3 HTTP/1.1\r\n\r\n");
        char some[1000];
        recv(fd, some, sizeof some, 0);
        // Reset rather than a clean close: the server's next send fails at once.
        linger hard{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        close(fd);
    }
    EXPECT_TRUE(page_served());
    EXPECT_TRUE(player_->running());
}

TEST_F(Connections, EmptyConnectionGetsThePageAndTheLoopGoesOn) {
    const int fd = connect_to(port());
    shutdown(fd, SHUT_WR);
    EXPECT_EQ(read_to_close(fd).rfind("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n", 0),
              0U);
    close(fd);
    const int dropped = connect_to(port());
    close(dropped);
    EXPECT_TRUE(page_served());
}

TEST_F(Connections, StalledReaderDoesNotHoldUpThePage) {
    // A paused media element: the request is read, then nothing more is taken off the socket.
    const int stalled = connect_to(port());
    send_text(stalled, "GET /library/long.mp3 HTTP/1.1\r\n\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    EXPECT_TRUE(page_served());
    EXPECT_LT(seconds_since(start), 1.0);
    // The stalled reader, once it reads again, still gets every byte.
    const std::string track = read_to_close(stalled);
    close(stalled);
    EXPECT_EQ(track.size(), ok_header("audio/mpeg", TRACK_SIZE).size() + TRACK_SIZE);
}

TEST_F(Connections, SilentConnectionIsClosedWithoutAByteAndHoldsNothingUp) {
    // A browser opens connections ahead of need: whatever it sends on one later, an answer
    // sent before then would be taken for the answer to that.
    const int idle = connect_to(port());
    const auto start = Clock::now();
    EXPECT_TRUE(page_served());
    EXPECT_LT(seconds_since(start), 1.0);
    const std::string answer = read_to_close(idle, IDLE_LIMIT_MS + 10000);
    const double waited = seconds_since(start);
    close(idle);
    EXPECT_EQ(answer, "");
    EXPECT_GT(waited, IDLE_LIMIT_MS / 1000.0 - 0.5);
    EXPECT_LT(waited, IDLE_LIMIT_MS / 1000.0 + 3.0);
}

TEST_F(Connections, AHundredSilentConnectionsDoNotDelayARequest) {
    // Opened a few at a time, as a listen queue of 16 takes them; a server that does not take
    // them off the queue makes the later connects wait for a retry.
    const auto start = Clock::now();
    std::vector<int> idle;
    for (int i = 0; i < 100; ++i) {
        idle.push_back(connect_to(port()));
        if (i % 8 == 7) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    const auto asked = Clock::now();
    const std::string answer = get(port(), "/");
    const double answered_in = seconds_since(asked);
    const double in_all = seconds_since(start);
    // Each still gets its own request answered when it speaks.
    EXPECT_EQ(
        exchange_on(idle.back(), "GET /library/none.mp3 HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 302 Found\r\n", 0),
        0U);
    for (const int fd : idle) {
        close(fd);
    }
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n", 0), 0U);
    EXPECT_LT(answered_in, 1.0);
    EXPECT_LT(in_all, 3.0);
}

TEST_F(Connections, ClientsThatKeepTheirSocketsOpenHoldNoThread) {
    // Each reads its whole answer and stays, sending a byte now and then, as a client that
    // ignores "Connection: close" might; more of them than there are serving threads.
    const std::size_t answer_size =
        ok_header("text/html; charset=utf-8", page_bytes().size()).size() + page_bytes().size();
    std::vector<int> kept;
    for (int i = 0; i < 40; ++i) {
        const int fd = connect_to(port());
        send_text(fd, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        kept.push_back(fd);
    }
    for (const int fd : kept) {
        EXPECT_EQ(read_exactly(fd, answer_size).size(), answer_size);
    }
    const auto read_at = Clock::now();
    std::vector<bool> closed(kept.size(), false);
    for (int round = 0; round < 10; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (std::size_t i = 0; i < kept.size(); ++i) {
            // Once the server has closed, the byte draws a reset and the next send fails.
            closed[i] = closed[i] || send_text(kept[i], "x") < 0;
        }
    }
    const auto start = Clock::now();
    EXPECT_TRUE(page_served());
    EXPECT_LT(seconds_since(start), 1.0);
    if (!windows_program()) {
        // Closed once the client has everything, without waiting for its close. (Wine does
        // not tell how much of an answer is unacknowledged: there the linger limit ends them.)
        EXPECT_EQ(std::count(closed.begin(), closed.end(), true), static_cast<long>(kept.size()))
            << "after " << seconds_since(read_at) << " s";
    }
    for (const int fd : kept) {
        close(fd);
    }
}

} // namespace
