// Host names: a request addressed to anything but this machine's loopback names (a website's own
// name made to resolve to 127.0.0.1) is refused with a bare 403; the loopback names, and requests
// with no Host line, are answered as before, byte for byte.
#include "harness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

const std::string FORBIDDEN = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// The blank ends the hex escape; a hex digit in its place would be read as part of it.
const std::string TRACK = "ID3\x04 not really music, but bytes to serve";

// Lines are held without CR LF, which request adds. The name doubles as the test's name and must
// be unique.
struct HostCase {
    std::string name;
    std::vector<std::string> headers; // "PORT" stands for the port the program listens on
    bool served;
};

void PrintTo(const HostCase &c, std::ostream *os) {
    *os << c.name;
}

// The table asks for an exact match of name and port, with only letter case and surrounding blanks
// ignored. The port may be left out, but if given it must be written just as the program's own:
// with port 40123, ":040123" is refused. Two Host lines are refused even when they are equal, and
// so is a value continued on an indented line.
std::vector<HostCase> host_cases() {
    return {
        {"NoHostLine", {}, true},
        {"Ip", {"Host: 127.0.0.1"}, true},
        {"IpWithPort", {"Host: 127.0.0.1:PORT"}, true},
        {"Localhost", {"Host: localhost"}, true},
        {"LocalhostWithPort", {"Host: localhost:PORT"}, true},
        {"UpperCaseLocalhostWithPort", {"Host: LOCALHOST:PORT"}, true},
        {"UpperCaseHeaderName", {"HOST: localhost:PORT"}, true},
        {"Ipv6Loopback", {"Host: [::1]"}, true},
        {"Ipv6LoopbackWithPort", {"Host: [::1]:PORT"}, true},
        {"SpacesAround", {"Host:   127.0.0.1:PORT   "}, true},
        {"TabsAround", {"Host:\tlocalhost\t"}, true},
        {"NoBlankAfterColon", {"Host:127.0.0.1:PORT"}, true},
        {"AmongOtherHeaders", {"Accept: */*", "Host: 127.0.0.1:PORT", "X-Host: evil.example"}, true},
        {"OtherName", {"Host: evil.example"}, false},
        {"OtherNameWithPort", {"Host: evil.example:PORT"}, false},
        {"IpAsSubdomain", {"Host: 127.0.0.1.evil.example"}, false},
        {"LocalhostAsSubdomain", {"Host: localhost.evil.example:PORT"}, false},
        {"OtherPort", {"Host: 127.0.0.1:1"}, false},
        {"EmptyPort", {"Host: localhost:"}, false},
        {"PortWithLeadingZero", {"Host: 127.0.0.1:0PORT"}, false},
        {"UserPart", {"Host: user@127.0.0.1"}, false},
        {"TrailingDot", {"Host: localhost.:PORT"}, false},
        {"Empty", {"Host:"}, false},
        {"TwoHostLines", {"Host: 127.0.0.1:PORT", "Host: 127.0.0.1:PORT"}, false},
        {"TwoHostLinesOneForeign", {"Host: 127.0.0.1:PORT", "Host: evil.example"}, false},
        {"FoldedValue", {"Host: 127.0.0.1", " .evil.example"}, false},
        {"OtherLoopbackAddress", {"Host: 127.0.0.2:PORT"}, false},
    };
}

class Hosts : public testing::TestWithParam<HostCase> {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        // The working folder must exist before the program starts, because the shell that launches
        // it first changes into it; if that fails, the constructor throws. The track lies in a
        // library folder beside it, so it is served from disk.
        dir_->mkdir("cwd");
        dir_->mkdir("library");
        write_file(*dir_ / "library/song.mp3", TRACK);
        player_ = new Player({}, {{"MP3_SKINS_DIR", std::nullopt}, {"MP3_LIBRARY_DIR", *dir_ / "library"}},
                             *dir_ / "cwd");
    }
    static void TearDownTestSuite() {
        // Stops the program before its working and library folders are removed.
        delete player_;
        delete dir_;
    }

    // The request for target with the case's header lines, PORT filled in.
    static std::string request(const std::string &target, const HostCase &c) {
        std::string text = "GET " + target + " HTTP/1.1\r\n";
        // The line is a copy, since the case itself is const and is used again for the other
        // targets.
        for (std::string line : c.headers) {
            for (std::size_t at = 0; (at = line.find("PORT", at)) != std::string::npos;) {
                line.replace(at, 4, std::to_string(player_->port()));
            }
            text += line + "\r\n";
        }
        // No Host line is added here, so the case without one really sends none.
        return text + "User-Agent: host-test\r\n\r\n";
    }

    static TempDir *dir_;
    static Player *player_;
};
TempDir *Hosts::dir_ = nullptr;
Player *Hosts::player_ = nullptr;

// Every case is tried on three kinds of content, so a host check that covered only the page would
// fail on the picture or the track.
TEST_P(Hosts, AnswerThePageASkinAndATrackOrRefuseAllThree) {
    const HostCase &c = GetParam();
    const std::string page = page_bytes();
    const std::string photo = photo_bytes();
    const struct {
        std::string target;
        std::string answer;
    } served[] = {
        {"/", ok_header("text/html; charset=utf-8", page.size()) + page},
        {"/skins/carbon-03.jpg", ok_header("image/jpeg", photo.size()) + photo},
        {"/library/song.mp3", ok_header("audio/mpeg", TRACK.size()) + TRACK},
    };
    for (const auto &s : served) {
        // A refused case expects the same 403 for all three targets; the target is printed to show
        // which one differed.
        EXPECT_EQ(exchange(player_->port(), request(s.target, c)), c.served ? s.answer : FORBIDDEN)
            << s.target;
    }
}

// Uses the case's name in place of its index, so one row can be run by filter.
INSTANTIATE_TEST_SUITE_P(Table, Hosts, testing::ValuesIn(host_cases()),
                         [](const testing::TestParamInfo<HostCase> &info) { return info.param.name; });

} // namespace
