// Hostile targets: each is answered with the page, a 404, a redirect or a file from a search
// folder, and never with a file from anywhere else. Links the user put in a search folder are
// followed like files; special files never hold a serving thread.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// Sends raw request bytes to a running player and compares the whole answer with the one worked
// out for that row. hostile_targets builds the rows, the Hostiles fixture lays out one folder tree
// and starts one player for them, and expected_answer turns a row's Answer into exact bytes. Files
// outside the search folders hold SECRET, so a leak shows up as that text in the answer. Two
// further tests start players of their own: one with files whose mode forbids reading, one with a
// sparse file read in part.
const std::string SECRET = "bytes that live outside every search folder";
const std::string TRACK = "the bytes of a.mp3";
const std::string LINKED = "the bytes behind a link";
const std::string LONG_NAME = std::string(251, 'b') + ".mp3"; // 255 bytes, the longest name kept

enum class Answer { Page, NotFound, Redirect, Track, Skin, Empty, Linked, LongName };

struct Hostile {
    std::string name;
    std::string request; // the raw bytes sent
    Answer answer;
    std::string redirect_path; // for Answer::Redirect
};

void PrintTo(const Hostile &h, std::ostream *os) {
    *os << h.name;
}

std::string get_request(const std::string &target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

Hostile target(std::string name, const std::string &target, Answer answer, std::string redirect_path = "") {
    return {std::move(name), get_request(target), answer, std::move(redirect_path)};
}

// A whole request of exactly 4095 bytes: the most one receive takes.
std::string request_of_4095_bytes(const std::string &target) {
    std::string head = "GET " + target + " HTTP/1.1\r\nX-Filler: ";
    const std::string tail = "\r\n\r\n";
    // The filler takes what head and tail leave: for /library/a.mp3 head is 39 bytes and tail 4,
    // so 4052 are added. The count is unsigned, so head must stay at or below 4091 bytes or it
    // would wrap round to a huge number.
    head.append(4095 - head.size() - tail.size(), 'f');
    return head + tail;
}

// The s suffix on the NUL rows takes the length from the literal. Converted from a plain char
// pointer, the string would end at the first NUL, and NulFirst would send nothing at all.
std::vector<Hostile> hostile_targets() {
    using std::string_literals::operator""s;
    // The long rows sit right at the limits. Target511Bytes is 9 + 498 + 4 bytes.
    // NameOf256BytesIsCut puts one more b before LONG_NAME, so its first 255 bytes end in .mp and
    // the name fails. Request4095BytesOneWord is the 13 bytes of GET /library/ and 4082 letters,
    // with no space or line end after them. The Redirect rows have valid names that lead to a
    // directory, a pipe or nothing, so they are answered as if the file were missing.
    return {
        target("DotDotInLibrary", "/library/../secret.mp3", Answer::NotFound),
        target("DotDotInSkins", "/skins/../secret.jpg", Answer::NotFound),
        target("DotDotAtRoot", "/../secret.mp3", Answer::Page),
        target("EncodedDotsAndSlash", "/library/%2e%2e%2fsecret.mp3", Answer::NotFound),
        target("EncodedDotsUpperCase", "/library/%2E%2E/secret.mp3", Answer::NotFound),
        target("EncodedSlash", "/library/..%2fsecret.mp3", Answer::NotFound),
        target("EncodedSlashInSkins", "/skins/..%2f..%2fsecret.jpg", Answer::NotFound),
        target("Backslashes", "/library/..\\secret.mp3", Answer::NotFound),
        target("BackslashesInSkins", "/skins/..\\..\\secret.jpg", Answer::NotFound),
        {"NulAfterName", "GET /library/a.mp3\0/../../secret.mp3 HTTP/1.1\r\n\r\n"s, Answer::Track, ""},
        {"NulInsideName", "GET /library/\0secret.mp3 HTTP/1.1\r\n\r\n"s, Answer::NotFound, ""},
        {"NulFirst", "\0GET /library/a.mp3 HTTP/1.1\r\n\r\n"s, Answer::Page, ""},
        target("AbsolutePathInLibrary", "/library//etc/passwd", Answer::NotFound),
        target("AbsoluteMp3PathInLibrary", "/library//tmp/secret.mp3", Answer::NotFound),
        target("AbsolutePathInSkins", "/skins//etc/passwd", Answer::NotFound),
        target("AbsolutePath", "/etc/passwd", Answer::Page),
        target("AbsoluteForm", "http://127.0.0.1/library/a.mp3", Answer::Page),
        target("Target511Bytes", "/library/" + std::string(498, 'a') + ".mp3", Answer::NotFound),
        target("NameOf255Bytes", "/library/" + LONG_NAME, Answer::LongName),
        target("NameOf256BytesIsCut", "/library/b" + LONG_NAME, Answer::NotFound),
        target("PageTargetOver511Bytes", "/" + std::string(5000, 'x'), Answer::Page),
        target("SkinTargetOver511Bytes", "/skins/wood-01.jpg" + std::string(600, 'x'), Answer::Skin),
        {"Request4095Bytes", request_of_4095_bytes("/library/a.mp3"), Answer::Track, ""},
        {"Request4095BytesOneWord", "GET /library/" + std::string(4095 - 13, 'a'), Answer::NotFound, ""},
        target("NonAsciiName", "/library/\xc3\xa9t\xc3\xa9.mp3", Answer::NotFound),
        target("NonAsciiSkin", "/skins/wood-01\xff.jpg", Answer::NotFound),
        target("NonAsciiPage", "/\xff\xfe\x80", Answer::Page),
        {"NonAsciiMethod", "\xff\xfe /library/a.mp3 HTTP/1.1\r\n\r\n", Answer::Track, ""},
        target("LibraryNameIsDirectory", "/library/dir.mp3", Answer::Redirect, "/library/dir.mp3"),
        target("SkinNameIsDirectory", "/skins/wood-02.jpg", Answer::Redirect, "/skins/wood-02.jpg"),
        target("NamedPipe", "/library/fifo.mp3", Answer::Redirect, "/library/fifo.mp3"),
        target("EmptyFile", "/library/empty.mp3", Answer::Empty),
        target("LinkToTrack", "/library/link.mp3", Answer::Linked),
        target("LinkToSkin", "/skins/wood-04.jpg", Answer::Linked),
        target("DanglingLink", "/library/gone.mp3", Answer::Redirect, "/library/gone.mp3"),
        target("LinkToDirectory", "/library/linkdir.mp3", Answer::Redirect, "/library/linkdir.mp3"),
    };
}

// One player serves the whole table, so a target that stopped it would also fail the rows after
// it.
class Hostiles : public testing::TestWithParam<Hostile> {
  protected:
    // root/secret.* lie outside the search folders; root/run is the working folder, so its
    // library/ and skins/ are searched and root/library, root/skins (../) do not exist.
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        const TempDir &d = *dir_;
        write_file(d / "secret.mp3", SECRET);
        write_file(d / "secret.jpg", SECRET);
        d.mkdir("elsewhere/folder.mp3");
        write_file(d / "elsewhere/linked", LINKED);
        d.mkdir("run/library/dir.mp3");
        d.mkdir("run/skins/wood-02.jpg");
        write_file(d / "run/library/a.mp3", TRACK);
        write_file(d / "run/library/empty.mp3", "");
        write_file(d / ("run/library/" + LONG_NAME), TRACK);
        write_file(d / "run/skins/wood-01.jpg", photo_bytes());
        // Nothing ever writes to this pipe, so a plain blocking open for reading would wait for
        // good; the NamedPipe row expects a redirect instead.
        mkfifo((d / "run/library/fifo.mp3").c_str(), 0644);
        fs::create_symlink(d / "elsewhere/linked", d / "run/library/link.mp3");
        fs::create_symlink(d / "elsewhere/linked", d / "run/skins/wood-04.jpg");
        fs::create_symlink(d / "elsewhere/missing", d / "run/library/gone.mp3");
        fs::create_symlink(d / "elsewhere/folder.mp3", d / "run/library/linkdir.mp3");
        player_ =
            new Player({}, {{"MP3_SKINS_DIR", std::nullopt}, {"MP3_LIBRARY_DIR", std::nullopt}}, d / "run");
    }
    static void TearDownTestSuite() {
        // The player goes first, because its working folder lies inside the directory that dir_
        // stands for.
        delete player_;
        delete dir_;
    }

    static TempDir *dir_;
    static Player *player_;
};
TempDir *Hostiles::dir_ = nullptr;
Player *Hostiles::player_ = nullptr;

std::string expected_answer(const Hostile &h) {
    switch (h.answer) {
    case Answer::Page: {
        const std::string page = page_bytes();
        return ok_header("text/html; charset=utf-8", page.size()) + page;
    }
    case Answer::NotFound:
        return NOT_FOUND;
    case Answer::Redirect:
        return redirect(h.redirect_path);
    case Answer::Track:
    case Answer::LongName:
        return ok_header("audio/mpeg", TRACK.size()) + TRACK;
    case Answer::Skin:
        return ok_header("image/jpeg", photo_bytes().size()) + photo_bytes();
    case Answer::Empty:
        return ok_header("audio/mpeg", 0);
    case Answer::Linked:
        // The type follows the route and not the contents: the linked text is no JPEG, yet under
        // /skins/ it is sent as image/jpeg.
        return ok_header(h.request.find("/skins/") != std::string::npos ? "image/jpeg" : "audio/mpeg",
                         LINKED.size()) +
               LINKED;
    }
    return "";
}

TEST_P(Hostiles, AnsweredOnlyFromTheSearchFolders) {
    const Hostile &h = GetParam();
    const std::string answer = exchange(player_->port(), h.request);
    EXPECT_EQ(answer.find(SECRET), std::string::npos);
    EXPECT_EQ(answer, expected_answer(h));
}

INSTANTIATE_TEST_SUITE_P(Targets, Hostiles, testing::ValuesIn(hostile_targets()),
                         [](const testing::TestParamInfo<Hostile> &info) { return info.param.name; });

// Sets PLAYER_RUNNER for the programs started while it lives.
class RunnerScope {
  public:
    explicit RunnerScope(const std::string &runner) { setenv("PLAYER_RUNNER", runner.c_str(), 1); }
    ~RunnerScope() { unsetenv("PLAYER_RUNNER"); }
    // A copy would unset the variable when it was destroyed, while the first object still relied
    // on it.
    RunnerScope(const RunnerScope &) = delete;
    RunnerScope &operator=(const RunnerScope &) = delete;
};

// Mode 000 stops nobody running as root, whose capabilities pass over file modes: then the
// program runs under setpriv without the two capabilities that do, as an ordinary user would.
TEST(Unreadable, FileThatCannotBeOpenedIsRedirectedAndALaterFolderWins) {
    // run/library is searched before the library folder beside run. locked.mp3 exists just in the
    // first, so nothing can stand in for it; both.mp3 has a readable copy in the second.
    TempDir dir;
    dir.mkdir("run/library");
    dir.mkdir("library");
    write_file(dir / "run/library/locked.mp3", SECRET);
    write_file(dir / "run/library/both.mp3", SECRET);
    write_file(dir / "library/both.mp3", TRACK);
    // The mode is taken away after the writing, since an ordinary user could not open the files
    // for writing at mode 000.
    chmod((dir / "run/library/locked.mp3").c_str(), 0);
    chmod((dir / "run/library/both.mp3").c_str(), 0);
    std::string runner;
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0) {
            GTEST_SKIP() << "running as root without setpriv: mode 000 cannot be made to hold";
        }
        // A program started by root gets its capabilities from the inheritable and bounding sets,
        // so the two have to leave both. The space at the end of the first literal keeps the
        // options apart.
        runner = "/usr/bin/setpriv --inh-caps=-dac_override,-dac_read_search "
                 "--bounding-set=-dac_override,-dac_read_search";
    }
    const RunnerScope scope(runner);
    const Player player({}, {{"MP3_LIBRARY_DIR", std::nullopt}}, dir / "run");
    EXPECT_EQ(get(player.port(), "/library/locked.mp3"), redirect("/library/locked.mp3"));
    EXPECT_EQ(get(player.port(), "/library/both.mp3"), ok_header("audio/mpeg", TRACK.size()) + TRACK);
}

// A file of 3 GiB, sparse so it costs no disk: its size does not fit 32 bits, and it is still
// answered with its real length and streamed. Only the start is read.
TEST(HugeFile, ThreeGibibytesAreAnsweredWithTheirLengthAndStream) {
    TempDir dir;
    dir.mkdir("library");
    // 3221225472 bytes: past the signed 32-bit limit of 2147483647, though still under 2^32. The
    // LL keeps the product itself from overflowing int.
    constexpr long long SIZE = 3LL * 1024 * 1024 * 1024;
    write_file(dir / "library/huge.mp3", "");
    fs::resize_file(dir / "library/huge.mp3", SIZE);
    const Player player({}, {{"MP3_LIBRARY_DIR", dir / "library"}});
    // A bare socket instead of get, which reads until the answer ends and would hold 3 GiB in
    // memory.
    const int fd = connect_to(player.port());
    ASSERT_GE(fd, 0);
    const std::string request = get_request("/library/huge.mp3");
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    const std::string header = ok_header("audio/mpeg", static_cast<std::size_t>(SIZE));
    constexpr std::size_t ENOUGH = 4 * 1024 * 1024;
    std::string got;
    char buf[65536];
    while (got.size() < header.size() + ENOUGH) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        // 0 means the server closed, a negative value an error; either way the size check below
        // reports how far the body came.
        if (n <= 0) {
            break;
        }
        got.append(buf, static_cast<std::size_t>(n));
    }
    // Closed before the checks that follow, because a failing ASSERT leaves the function at once.
    close(fd);
    ASSERT_GE(got.size(), header.size() + ENOUGH) << "the body stopped after " << got.size() << " bytes";
    EXPECT_EQ(got.substr(0, header.size()), header);
    EXPECT_EQ(got.find_first_not_of('\0', header.size()), std::string::npos)
        << "a sparse file reads as zeros";
}

} // namespace
