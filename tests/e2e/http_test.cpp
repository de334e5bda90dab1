// Every answer byte for byte: the page for stray targets, the built-in photo, 404s and redirects.
#include "harness.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace e2e;

namespace {

// Starts a player with no skins or library folder to find and compares its answers byte for byte
// with ones assembled here. page_answer and photo_answer build the two full answers, Served holds
// the running player, and Routes runs a table of targets over the same fixture. The remaining
// tests send unusual methods, headers, bodies and overlong targets.
std::string page_answer() {
    const std::string page = page_bytes();
    return ok_header("text/html; charset=utf-8", page.size()) + page;
}

std::string photo_answer() {
    const std::string photo = photo_bytes();
    return ok_header("image/jpeg", photo.size()) + photo;
}

// Served and Routes are separate suites to googletest, and Routes inherits the set-up, so each
// gets a fresh player in turn in the same static pointers.
class Served : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // No skins or library folders next to this working directory: everything missing redirects.
        dir_ = new TempDir();
        dir_->mkdir("cwd");
        player_ =
            new Player({"--skin", "wood-01"},
                       {{"MP3_SKINS_DIR", std::nullopt}, {"MP3_LIBRARY_DIR", std::nullopt}}, *dir_ / "cwd");
    }
    static void TearDownTestSuite() {
        delete player_;
        delete dir_;
    }
    static int port() { return player_->port(); }

    static TempDir *dir_;
    static Player *player_;
};
TempDir *Served::dir_ = nullptr;
Player *Served::player_ = nullptr;

TEST_F(Served, EmbeddedPageHasItsExactLengthAndTheDayLongCache) {
    const std::string page = page_bytes();
    // page_answer is built from the same bytes, so an empty page would match itself without this
    // check.
    ASSERT_GT(page.size(), 100U);
    EXPECT_EQ(page.find("__REMOTE_"), std::string::npos) << "the build left a token in the page";
    EXPECT_EQ(get(port(), "/?demo&theme=nord&skin=wood-01"), page_answer());
}

struct Route {
    std::string target;
    std::string expected; // "page", "photo", "404" or a redirect path
};

void PrintTo(const Route &r, std::ostream *os) {
    *os << r.target.substr(0, 60) << " -> " << r.expected;
}

// Served is already a testing::Test, so just the parameter interface is added; TestWithParam would
// bring in a second Test base.
class Routes : public Served, public testing::WithParamInterface<Route> {};

TEST_P(Routes, AnswerAsRouted) {
    const Route &r = GetParam();
    std::string expected;
    if (r.expected == "page") {
        expected = page_answer();
    } else if (r.expected == "photo") {
        expected = photo_answer();
    } else if (r.expected == "404") {
        expected = NOT_FOUND;
    } else {
        expected = redirect(r.expected);
    }
    EXPECT_EQ(get(port(), r.target), expected) << r.target;
}

const std::string LONG_NAME(300, 'a');

// Small differences decide the route. /skins/wood-01 gains .jpg in its redirect,
// /skins/wood-01.jpg?v=2 loses the query, and /skins/wood-01?v=2 is a 404. /skins/carbon-03 gets
// the photo although the player was started with wood-01. The last library row has a name of 247 +
// 4 = 251 bytes, under the cut at 255, and is kept whole.
INSTANTIATE_TEST_SUITE_P(
    Targets, Routes,
    testing::Values(
        Route{"/", "page"}, Route{"/favicon.ico", "page"}, Route{"/article.html", "page"},
        Route{"/../", "page"}, Route{"/skins", "page"}, Route{"/library", "page"},
        Route{"/Skins/wood-01.jpg", "page"}, Route{"http://127.0.0.1/skins/wood-01.jpg", "page"},
        Route{"/skins/carbon-03.jpg", "photo"}, Route{"/skins/carbon-03", "photo"},
        Route{"/skins/carbon-03.jpg?v=1", "photo"}, Route{"/skins/wood-01.jpg", "/skins/wood-01.jpg"},
        Route{"/skins/wood-01", "/skins/wood-01.jpg"}, Route{"/skins/wood-01.jpg?v=2", "/skins/wood-01.jpg"},
        Route{"/skins/bark-05.jpg", "/skins/bark-05.jpg"}, Route{"/skins/wood-01?v=2", "404"},
        Route{"/skins/wood-01.jpeg", "404"}, Route{"/skins/", "404"}, Route{"/skins/.jpg", "404"},
        Route{"/skins/Wood-01.jpg", "404"}, Route{"/skins/../secret.jpg", "404"},
        Route{"/skins/nord.jpg", "404"}, Route{"/library/a.mp3", "/library/a.mp3"},
        Route{"/library/x.mp3?t=1", "/library/x.mp3"},
        Route{"/library/encore-corvelle-novatone.mp3", "/library/encore-corvelle-novatone.mp3"},
        Route{"/library/.mp3", "404"}, Route{"/library/?x.mp3", "404"}, Route{"/library/Song.mp3", "404"},
        Route{"/library/my_song.mp3", "404"}, Route{"/library/track.MP3", "404"},
        Route{"/library/../etc/passwd.mp3", "404"}, Route{"/library/a%2fb.mp3", "404"},
        Route{"/library/" + LONG_NAME + ".mp3", "404"}, // cut at 255: no .mp3 left
        Route{"/library/" + std::string(247, 'b') + ".mp3", "/library/" + std::string(247, 'b') + ".mp3"},
        Route{"/skins/" + std::string(130, 'c'), "404"}));

TEST_F(Served, MethodHeadersAndBodyChangeNothing) {
    const std::string want = redirect("/library/a.mp3");
    EXPECT_EQ(exchange(port(), "POST /library/a.mp3 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"), want);
    EXPECT_EQ(exchange(port(), "HEAD /library/a.mp3 HTTP/1.0\r\n\r\n"), want);
    // The Range is ignored: the whole photo comes back, not its first ten bytes.
    EXPECT_EQ(
        exchange(port(), "GET /skins/carbon-03.jpg HTTP/1.1\r\nRange: bytes=0-9\r\nHost: 127.0.0.1\r\n\r\n"),
        photo_answer());
    // With no target after the method the answer falls back to the page.
    EXPECT_EQ(exchange(port(), "GET\r\n\r\n"), page_answer());
    EXPECT_EQ(exchange(port(), "\r\n"), page_answer());
}

TEST_F(Served, OverlongTargetsAreCutNotOverrun) {
    // A 4000-byte target is cut to its first 511 bytes: still the page, and the server lives on.
    EXPECT_EQ(get(port(), "/" + std::string(4000, 'p')), page_answer());
    EXPECT_EQ(get(port(), "/skins/" + std::string(4000, 's')), NOT_FOUND);
    // A library name is cut at 255 bytes before it is checked, so the cut can make it valid.
    const std::string kept = std::string(251, 'd') + ".mp3";
    // The target is 9 + 255 + 4 = 268 bytes, so the cut at 511 does not touch it; the name's own
    // cut drops zzzz.
    EXPECT_EQ(get(port(), "/library/" + kept + "zzzz"), redirect("/library/" + kept));
}

} // namespace
