// The page's two forms: a request whose Accept-Encoding accepts gzip gets the build's gzip stream of
// the page, with its own length, Content-Encoding and Vary; any other gets the page byte for byte
// as before. The other routes never change with the header.
#include "harness.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

constexpr char PAGE_TYPE[] = "text/html; charset=utf-8";

// The plain answer in full. The page is read once, so the length in the header and the bytes after
// it always agree.
std::string page_answer() {
    const std::string page = page_bytes();
    return ok_header(PAGE_TYPE, page.size()) + page;
}

// The length is that of the compressed body, not of the page. ok_header cannot be reused here
// because the two extra lines stand between Content-Length and Cache-Control, and the comparison
// is exact, order included.
std::string gzip_header(std::size_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(length) +
           "\r\nContent-Encoding: gzip\r\nVary: Accept-Encoding\r\n"
           "Cache-Control: public, max-age=86400\r\nConnection: close\r\n\r\n";
}

// The bytes one gzip stream inflates to; a stream that is broken, cut short or followed by more
// bytes fails the test.
std::string gunzip(const std::string &stream) {
    // The zeroed struct matters: null zalloc and zfree make zlib use its own allocator, and
    // inflateInit2 reads them.
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, 16 + MAX_WBITS), Z_OK); // 16: a gzip wrapper, and only that
    // zlib's next_in is not const by default, but inflate only reads through it, so the cast
    // leaves the string unchanged.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    int status = Z_OK;
    // Each round offers a fresh 65536-byte buffer until inflate reports something other than Z_OK.
    // A stream that is cut short also ends the loop: with no input left and no progress possible,
    // inflate returns Z_BUF_ERROR.
    while (status == Z_OK) {
        char piece[65536];
        z.next_out = reinterpret_cast<Bytef *>(piece);
        z.avail_out = sizeof piece;
        status = inflate(&z, Z_NO_FLUSH);
        // avail_out is the room left over, so the difference is what this round produced. A
        // 150000-byte page could come as 65536, 65536 and 18928 bytes.
        out.append(piece, sizeof piece - z.avail_out);
    }
    // For a gzip wrapper, zlib returns Z_STREAM_END only after the trailer's checksum and length
    // have matched the output.
    EXPECT_EQ(status, Z_STREAM_END) << "not one whole gzip stream";
    EXPECT_EQ(z.avail_in, 0U) << "bytes after the gzip stream";
    inflateEnd(&z);
    return out;
}

// A gzip answer: its exact header for the body it carries, and a body that inflates to the page.
void expect_gzip_page(const std::string &answer, const std::string &label) {
    const std::size_t end = answer.find("\r\n\r\n");
    // ASSERT_NE leaves this helper only, not the calling test, and needs it to return void.
    // Without the stop, npos + 4 would wrap round to 3 and cut the body from the wrong place.
    ASSERT_NE(end, std::string::npos) << label << ": no header";
    const std::string body = answer.substr(end + 4);
    // The expected length comes from the body that arrived, so an answer cut off on the way fails
    // here by its Content-Length.
    EXPECT_EQ(answer.substr(0, end + 4), gzip_header(body.size())) << label;
    // Catches a valid stream that merely stores the page: for 100000 bytes the body must stay
    // below 50000.
    EXPECT_LT(body.size(), page_bytes().size() / 2) << label << ": hardly compressed";
    // Comparing inside EXPECT_TRUE keeps a failure down to the label, where EXPECT_EQ would print
    // both pages.
    EXPECT_TRUE(gunzip(body) == page_bytes()) << label << ": does not inflate to the page";
}

// One program serves a whole suite, so the members are static. Representation inherits this set-up
// as a suite of its own; GoogleTest finishes one suite before it sets up the next, so the shared
// pointers are replaced only after their old objects are deleted.
class Encodings : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        // Both variables are removed because the child otherwise inherits whatever the tester's
        // shell has set, and the answers would depend on it.
        player_ = new Player({}, {{"MP3_SKINS_DIR", std::nullopt}, {"MP3_LIBRARY_DIR", std::nullopt}},
                             dir_->path());
    }
    static void TearDownTestSuite() {
        // The program goes first, since its working directory is the folder that is deleted next.
        delete player_;
        delete dir_;
    }
    static int port() { return player_->port(); }

    static TempDir *dir_;
    static Player *player_;
};
TempDir *Encodings::dir_ = nullptr;
Player *Encodings::player_ = nullptr;

// The name also becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct EncodingCase {
    std::string name;
    std::string headers; // header lines, each with its CR LF, after Host
    bool gzip;
    std::string body; // bytes after the header section
    std::string line; // the request line
};

// The defaults make a row a plain GET of the page without a body; a row that changes only the
// request line must still pass an empty body.
EncodingCase row(const std::string &name, const std::string &headers, bool gzip, const std::string &body = "",
                 const std::string &line = "GET / HTTP/1.1") {
    return {name, headers, gzip, body, line};
}

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// EncodingCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const EncodingCase &c, std::ostream *os) {
    *os << c.name;
}

// The rows fix which entry wins. A named gzip outranks the star in either direction: "*;q=0, gzip"
// expects gzip, "gzip;q=0, *" the plain page. A refusal also holds against a later line that names
// gzip. A malformed weight, such as 2, "high" or one with four decimals, counts as no acceptance.
// In the last row the 21 bytes counted by Content-Length are a body that merely looks like the
// header.
std::vector<EncodingCase> encoding_cases() {
    return {
        row("NoAcceptEncoding", "", false),
        row("Gzip", "Accept-Encoding: gzip\r\n", true),
        row("ChromiumList", "Accept-Encoding: gzip, deflate, br, zstd\r\n", true),
        row("GzipLastInList", "Accept-Encoding: deflate,br,gzip\r\n", true),
        row("UpperCaseCoding", "Accept-Encoding: GZIP\r\n", true),
        row("LowerCaseHeaderName", "accept-encoding: gzip\r\n", true),
        row("NoBlankAfterColon", "Accept-Encoding:gzip\r\n", true),
        row("OldName", "Accept-Encoding: x-gzip\r\n", true),
        row("GzipWithQ", "Accept-Encoding: br;q=1.0, gzip;q=0.5\r\n", true),
        row("SmallestQ", "Accept-Encoding: gzip ; Q = 0.001\r\n", true),
        row("QOfOne", "Accept-Encoding: gzip;q=1.000\r\n", true),
        row("OtherParameter", "Accept-Encoding: gzip;level=9\r\n", true),
        row("Star", "Accept-Encoding: *\r\n", true),
        row("StarWithQ", "Accept-Encoding: identity, *;q=0.2\r\n", true),
        row("GzipNamedBeatsStarRefused", "Accept-Encoding: *;q=0, gzip\r\n", true),
        row("TwoLines", "Accept-Encoding: br\r\nAccept-Encoding: gzip\r\n", true),
        row("AmongOtherHeaders", "Accept: text/html\r\nAccept-Encoding: gzip\r\nAccept-Language: en\r\n",
            true),
        row("HeadAlsoGetsTheBody", "Accept-Encoding: gzip\r\n", true, "", "HEAD /?demo HTTP/1.1"),
        row("AnyTarget", "Accept-Encoding: gzip\r\n", true, "", "GET /index.html?theme=nord HTTP/1.1"),
        row("EmptyValue", "Accept-Encoding:\r\n", false),
        row("Identity", "Accept-Encoding: identity\r\n", false),
        row("OtherCodings", "Accept-Encoding: deflate, br, zstd\r\n", false),
        row("GzipRefused", "Accept-Encoding: gzip;q=0\r\n", false),
        row("GzipRefusedWithZeros", "Accept-Encoding: gzip; q=0.000\r\n", false),
        row("StarRefused", "Accept-Encoding: *;q=0\r\n", false),
        row("StarButGzipRefused", "Accept-Encoding: *, gzip;q=0\r\n", false),
        row("GzipRefusedThenStar", "Accept-Encoding: gzip;q=0, *\r\n", false),
        row("GzipRefusedThenNamed", "Accept-Encoding: gzip;q=0\r\nAccept-Encoding: gzip\r\n", false),
        row("LongerCoding", "Accept-Encoding: gzipx\r\n", false),
        row("CodingEndingInGzip", "Accept-Encoding: xgzip\r\n", false),
        row("CodingWithDigit", "Accept-Encoding: gzip2\r\n", false),
        row("QAboveOne", "Accept-Encoding: gzip;q=2\r\n", false),
        row("QNotANumber", "Accept-Encoding: gzip;q=high\r\n", false),
        row("QWithFourDecimals", "Accept-Encoding: gzip;q=0.0001\r\n", false),
        row("OtherHeaderName", "Accept-Encodings: gzip\r\nX-Accept-Encoding: gzip\r\n", false),
        row("InTheBody", "Content-Length: 21\r\n", false, "Accept-Encoding: gzip"),
    };
}

// Encodings is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Representation : public Encodings, public testing::WithParamInterface<EncodingCase> {};

TEST_P(Representation, ChosenByAcceptEncoding) {
    const EncodingCase &c = GetParam();
    // The empty line is added here, after the case's own lines. With no extra headers the request
    // ends right after Host.
    const std::string answer =
        exchange(port(), c.line + "\r\nHost: 127.0.0.1\r\n" + c.headers + "\r\n" + c.body);
    if (c.gzip) {
        expect_gzip_page(answer, c.name);
    } else {
        EXPECT_TRUE(answer == page_answer())
            << c.name
            << ": not the page byte for byte; header: " << answer.substr(0, answer.find("\r\n\r\n"));
    }
}

// The name function replaces the index in the test name, so a failing row reads as
// ChosenByAcceptEncoding/GzipRefused and can be picked by filter.
INSTANTIATE_TEST_SUITE_P(Cases, Representation, testing::ValuesIn(encoding_cases()),
                         [](const testing::TestParamInfo<EncodingCase> &info) { return info.param.name; });

// Covers a local picture, a missing one and a track. With no library folder set, the track is
// expected as a redirect, not as bytes.
TEST_F(Encodings, OtherRoutesIgnoreAcceptEncoding) {
    const std::string photo = photo_bytes();
    const std::string accept = "Accept-Encoding: gzip, deflate, br\r\n";
    EXPECT_TRUE(exchange(port(), "GET /skins/carbon-03.jpg HTTP/1.1\r\n" + accept + "\r\n") ==
                ok_header("image/jpeg", photo.size()) + photo);
    EXPECT_EQ(exchange(port(), "GET /skins/nope.jpg HTTP/1.1\r\n" + accept + "\r\n"), NOT_FOUND);
    EXPECT_EQ(exchange(port(), "GET /library/a.mp3 HTTP/1.1\r\n" + accept + "\r\n"),
              redirect("/library/a.mp3"));
}

// Every serving thread sends from the same prepared answers at once: each answer must still be
// whole and its own.
TEST_F(Encodings, ManyAtOnceEachWhole) {
    constexpr int CLIENTS = 48;
    // Sized before the threads start: each writes its own element, so no lock is needed and no
    // growth can move the strings.
    std::vector<std::string> answers(CLIENTS);
    std::vector<std::thread> clients;
    for (int i = 0; i < CLIENTS; ++i) {
        // i is captured by value, because the loop changes it while the threads run. Even clients
        // ask for gzip and odd ones do not, which gives 24 of each.
        clients.emplace_back([&answers, i] {
            const std::string accept = i % 2 == 0 ? "Accept-Encoding: gzip\r\n" : "";
            answers[static_cast<std::size_t>(i)] =
                exchange(port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + accept + "\r\n");
        });
    }
    // The answers may be read only after all joins; destroying a thread that was not joined would
    // also end the test program.
    for (std::thread &client : clients) {
        client.join();
    }
    const std::string identity = page_answer();
    for (int i = 0; i < CLIENTS; ++i) {
        const std::string label = "client " + std::to_string(i);
        if (i % 2 == 0) {
            expect_gzip_page(answers[static_cast<std::size_t>(i)], label);
        } else {
            EXPECT_TRUE(answers[static_cast<std::size_t>(i)] == identity) << label;
        }
    }
}

} // namespace
