// No answer is lost to a reset: the connection is closed only after the request bytes still on
// their way have been taken, so a large request, a request sent in pieces and a reader with a
// small receive buffer all get the whole answer.
#include "harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace e2e;

namespace {

constexpr std::size_t TRACK_SIZE = 3 * 1024 * 1024;
constexpr int SMALL_RECEIVE_BUFFER = 2048;

struct Delivery {
    std::string name;
    std::string target;
    std::vector<std::string> pieces; // sent one after another, with pause_ms between them
    int pause_ms;
    bool small_buffer; // SO_RCVBUF set small on the client before connecting
};

void PrintTo(const Delivery &d, std::ostream *os) {
    *os << d.name;
}

std::string request_line(const std::string &target) {
    return "GET " + target + " HTTP/1.1\r\n";
}

// A request of about 6 KB: more than one receive of the server takes.
std::string six_kilobytes_of_headers() {
    return "Host: 127.0.0.1\r\nX-Filler: " + std::string(6 * 1024, 'f') + "\r\n\r\n";
}

std::vector<Delivery> deliveries() {
    std::vector<Delivery> out;
    for (const bool small : {false, true}) {
        const std::string via = small ? "SmallReceiveBuffer" : "Loopback";
        for (const std::string target : {"/", "/library/long.mp3"}) {
            const std::string what = target == "/" ? "Page" : "Track";
            out.push_back({what + "SixKilobyteRequest" + via,
                           target,
                           {request_line(target) + six_kilobytes_of_headers()},
                           0,
                           small});
            // The rest of the request after the whole answer has been written: read and dropped
            // until the client has the answer, whose end would otherwise be lost to the reset.
            for (const auto &[pause, when] :
                 {std::pair{150, "APause"}, std::pair{300, "300ms"}, std::pair{1000, "ASecond"}}) {
                out.push_back({what + "HeaderLinesAfter" + when + via,
                               target,
                               {request_line(target), "Host: 127.0.0.1\r\nAccept: */*\r\n\r\n"},
                               pause,
                               small});
            }
        }
    }
    return out;
}

class ResetFree : public testing::TestWithParam<Delivery> {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        dir_->mkdir("library");
        track_ = std::string(TRACK_SIZE, 't');
        write_file(*dir_ / "library/long.mp3", track_);
        player_ = new Player({}, {{"MP3_LIBRARY_DIR", std::nullopt}}, dir_->path());
    }
    static void TearDownTestSuite() {
        delete player_;
        delete dir_;
    }

    static TempDir *dir_;
    static Player *player_;
    static std::string track_;
};
TempDir *ResetFree::dir_ = nullptr;
Player *ResetFree::player_ = nullptr;
std::string ResetFree::track_;

TEST_P(ResetFree, TheWholeAnswerArrives) {
    const Delivery &d = GetParam();
    const int fd = connect_to(player_->port(), d.small_buffer ? SMALL_RECEIVE_BUFFER : 0);
    ASSERT_GE(fd, 0);
    for (std::size_t i = 0; i < d.pieces.size(); ++i) {
        if (i > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(d.pause_ms));
        }
        const std::string &piece = d.pieces[i];
        ASSERT_EQ(send(fd, piece.data(), piece.size(), MSG_NOSIGNAL), static_cast<ssize_t>(piece.size()));
    }
    const std::string answer = read_to_close(fd);
    close(fd);
    const std::string page = page_bytes();
    const std::string expected = d.target == "/" ? ok_header("text/html; charset=utf-8", page.size()) + page
                                                 : ok_header("audio/mpeg", TRACK_SIZE) + track_;
    ASSERT_EQ(answer.size(), expected.size());
    EXPECT_TRUE(answer == expected);
}

INSTANTIATE_TEST_SUITE_P(Requests, ResetFree, testing::ValuesIn(deliveries()),
                         [](const testing::TestParamInfo<Delivery> &info) { return info.param.name; });

} // namespace
