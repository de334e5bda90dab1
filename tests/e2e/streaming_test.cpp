// Files are streamed in pieces: large ones arrive byte for byte, and one that shrinks while it is
// being sent ends its response early without harming the server.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sys/socket.h>
#include <unistd.h>

using namespace e2e;

namespace {

constexpr std::size_t LARGE_SIZE = 40 * 1024 * 1024;
constexpr std::size_t SHRUNK_SIZE = 20 * 1024 * 1024;

// Bytes that differ from piece to piece, so a piece sent twice, skipped or out of place shows.
std::string varied_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 2463534242U;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFFU);
    }
    return bytes;
}

class Streaming : public testing::Test {
  protected:
    static void SetUpTestSuite() { large_ = new std::string(varied_bytes(LARGE_SIZE)); }
    static void TearDownTestSuite() { delete large_; }
    void SetUp() override { dir_.mkdir("library"); }

    Player start() { return Player({}, {{"MP3_LIBRARY_DIR", dir_ / "library"}}); }

    static std::string *large_;
    TempDir dir_;
};
std::string *Streaming::large_ = nullptr;

// Reads until the end of the header has arrived; what arrived so far.
std::string read_header(int fd) {
    std::string got;
    char buf[4096];
    while (got.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            break;
        }
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

TEST_F(Streaming, LargeTrackArrivesByteForByte) {
    write_file(dir_ / "library/large.mp3", *large_);
    Player player = start();
    EXPECT_TRUE(get(player.port(), "/library/large.mp3") == ok_header("audio/mpeg", LARGE_SIZE) + *large_);
}

TEST_F(Streaming, SeveralLargeTracksAtOnceEachArriveWhole) {
    write_file(dir_ / "library/large.mp3", *large_);
    Player player = start();
    const int first = connect_to(player.port());
    const int second = connect_to(player.port());
    const std::string request = "GET /library/large.mp3 HTTP/1.1\r\n\r\n";
    send(first, request.data(), request.size(), MSG_NOSIGNAL);
    send(second, request.data(), request.size(), MSG_NOSIGNAL);
    // The second is read to its end while the first waits half-sent in the server.
    const std::string second_answer = read_to_close(second);
    const std::string first_answer = read_to_close(first);
    close(first);
    close(second);
    const std::string expected = ok_header("audio/mpeg", LARGE_SIZE) + *large_;
    EXPECT_TRUE(second_answer == expected);
    EXPECT_TRUE(first_answer == expected);
}

TEST_F(Streaming, FileThatShrinksWhileSentEndsTheResponseEarly) {
    const std::string path = dir_ / "library/shrinks.mp3";
    write_file(path, *large_);
    Player player = start();
    // A small window keeps the server well short of the cut when the file shrinks.
    const int fd = connect_to(player.port(), 64 * 1024);
    const std::string request = "GET /library/shrinks.mp3 HTTP/1.1\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer = read_header(fd);
    std::filesystem::resize_file(path, SHRUNK_SIZE);
    answer += read_to_close(fd);
    close(fd);
    // The header promised the whole file; the body stops where the file now ends.
    const std::string header = ok_header("audio/mpeg", LARGE_SIZE);
    ASSERT_EQ(answer.size(), header.size() + SHRUNK_SIZE);
    EXPECT_EQ(answer.substr(0, header.size()), header);
    EXPECT_TRUE(answer.compare(header.size(), SHRUNK_SIZE, *large_, 0, SHRUNK_SIZE) == 0);
    EXPECT_TRUE(player.running());
    EXPECT_EQ(get(player.port(), "/"),
              ok_header("text/html; charset=utf-8", page_bytes().size()) + page_bytes());
}

TEST_F(Streaming, SkinOnDiskAndBuiltInPhotoKeepTheirBytes) {
    dir_.mkdir("skins");
    const std::string skin = varied_bytes(300 * 1024);
    write_file(dir_ / "skins/wood-01.jpg", skin);
    Player player({}, {{"MP3_SKINS_DIR", dir_ / "skins"}});
    EXPECT_TRUE(get(player.port(), "/skins/wood-01.jpg") == ok_header("image/jpeg", skin.size()) + skin);
    EXPECT_TRUE(get(player.port(), "/skins/carbon-03.jpg") ==
                ok_header("image/jpeg", photo_bytes().size()) + photo_bytes());
}

} // namespace
