// Connections that misbehave hold only themselves: aborted, empty, idle and stalled readers.
#include "harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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

TEST_F(Connections, IdleConnectionIsAnsweredAfterTheLimitAndHoldsNothingUp) {
    const int idle = connect_to(port());
    const auto start = Clock::now();
    EXPECT_TRUE(page_served());
    EXPECT_LT(seconds_since(start), 1.0);
    // Silent for the idle limit: answered as an empty request, with the page.
    const std::string answer = read_to_close(idle, 5000);
    const double waited = seconds_since(start);
    close(idle);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n", 0), 0U);
    EXPECT_GT(waited, 1.5);
    EXPECT_LT(waited, 4.0);
}

} // namespace
