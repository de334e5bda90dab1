/*
 * Checks parse_options, which turns a command line into either settings to serve with or an exit
 * status and its text, and then the address and startup line built from settings. Each table row
 * pairs arguments with the expected result, and one test body runs them all. The expected texts
 * are assembled from the catalogue lists, so they follow a change of names, while the counts
 * written in them are fixed.
 */
#include "catalog.h"
#include "cli.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

// Order matters: USAGE joins THEMES and SKINS as it is built, and objects in one file are
// initialised in the order they are defined.
const std::string THEMES = THEME_NAMES;
const std::string SKINS = SKIN_NAMES;
const std::string USAGE =
    "Usage: player-148-corvelle [--theme NAME] [--skin NAME] [--port N] [--geometry WxH] [--fullscreen] "
    "[--verbose|--quiet] [--version]\nThemes (20): " +
    THEMES + "\nSkins (100 real photos): " + SKINS + "\nDefault skin: carbon-03 (embedded)\n";
const std::string VERSION = "player-148-corvelle 2.1.0 (NOVATONE native standalone, 100 real-photo skins, "
                            "real-MP3 playlist library)\n";

// A row may stop after err: members left out take the defaults below, the settings expected when
// no option changes them.
struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
    // For runs that go on to serve:
    std::string theme = "catppuccin-latte";
    std::string skin = "carbon-03";
    int port = 8765;
};

// The skin goes in as typed: the "bogus" row expects it here with status 0, not the invalid-skin
// message.
std::string shot(int port, const std::string &skin) {
    return "screenshot: open http://127.0.0.1:" + std::to_string(port) + "/?demo&skin=" + skin +
           " and capture, or see screenshot.png in repo\n";
}
std::string bad_theme(const std::string &t) {
    return "invalid theme " + t + "\nThemes (20): " + THEMES + "\n";
}
std::string bad_skin(const std::string &s) {
    return "invalid skin " + s + "\nSkins (100): " + SKINS + "\n";
}
std::string unknown(const std::string &a) {
    return "unknown option " + a + "\n";
}

constexpr int GO = CONTINUE_SERVING;

void PrintTo(const Case &c, std::ostream *os) {
    *os << '[';
    for (const std::string &a : c.args) {
        *os << '"' << a << "\" ";
    }
    *os << ']';
}

class ParseOptions : public testing::TestWithParam<Case> {};

TEST_P(ParseOptions, SettlesOrEndsAsTheRulesSay) {
    const Case &c = GetParam();
    // The pointers borrow the strings in c.args, which outlive the call. No null pointer follows
    // the last one, so the count alone marks the end.
    std::vector<const char *> argv{"player-148-corvelle"};
    for (const std::string &a : c.args) {
        argv.push_back(a.c_str());
    }
    const CliOutcome got = parse_options(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(got.exit_status, c.status);
    EXPECT_EQ(got.out, c.out);
    EXPECT_EQ(got.err, c.err);
    // For a row that ends the run, theme, skin and port are not compared.
    if (c.status == GO) {
        EXPECT_EQ(got.settings.theme, c.theme);
        EXPECT_EQ(got.settings.skin, c.skin);
        EXPECT_EQ(got.settings.port, c.port);
    }
}

// Arguments take effect left to right, so "--screenshot" before "--port 9000" still prints 8765,
// and "--bogus" ends the run before "--help" is reached. "--theme" with nothing or another option
// after it lists the names, while an empty string counts as a bad name. "--port" takes whatever
// follows, even "--help": " +42abc" gives 42, and text with no leading number gives 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, ParseOptions,
    testing::Values(
        Case{{}, GO, "", ""}, Case{{"--help"}, 0, USAGE, ""},
        Case{{"--skin", "wood-01", "--help"}, 0, USAGE, ""}, // usage always names the built-in skin
        Case{{"--version"}, 0, VERSION, ""},
        Case{{"--theme", "bogus", "--version"}, 0, VERSION, ""}, // validation comes after the loop
        Case{{"--theme"}, 0, THEMES + "\n", ""}, Case{{"--theme", "--skin"}, 0, THEMES + "\n", ""},
        Case{{"--skin"}, 0, SKINS + "\n", ""}, Case{{"--skin", "-x"}, 0, SKINS + "\n", ""},
        Case{{"--theme", "nord", "--skin", "wood-01"}, GO, "", "", "nord", "wood-01"},
        Case{{"--theme=dracula", "--skin=bark-05"}, GO, "", "", "dracula", "bark-05"},
        Case{{"--theme=nord", "--theme", "toy"}, GO, "", "", "toy"}, // later options override
        Case{{"--theme="}, 2, "", bad_theme("")}, Case{{"--theme", ""}, 2, "", bad_theme("")},
        Case{{"--skin="}, 2, "", bad_skin("")},
        Case{{"--theme", "nord solarized-dark"}, 2, "", bad_theme("nord solarized-dark")},
        Case{{"--theme", "bogus", "--skin", "bogus"}, 2, "", bad_theme("bogus")},
        Case{{"--skin", "Carbon-03"}, 2, "", bad_skin("Carbon-03")},
        Case{{"--port", "9000"}, GO, "", "", "catppuccin-latte", "carbon-03", 9000},
        Case{{"--port", " +42abc"}, GO, "", "", "catppuccin-latte", "carbon-03", 42},
        Case{{"--port", "-5"}, GO, "", "", "catppuccin-latte", "carbon-03", -5},
        Case{{"--port", "x"}, GO, "", "", "catppuccin-latte", "carbon-03", 0},
        Case{{"--port", "--help"}, GO, "", "", "catppuccin-latte", "carbon-03", 0},
        Case{{"--port"}, 2, "", unknown("--port")}, Case{{"--port=9000"}, 2, "", unknown("--port=9000")},
        Case{{"--geometry=800x600", "--fullscreen", "--verbose", "--quiet"}, GO, "", ""},
        Case{{"--geometry", "800x600"}, 2, "", unknown("800x600")},
        Case{{"--port", "9000", "--screenshot"}, 0, shot(9000, "carbon-03"), ""},
        Case{{"--screenshot", "--port", "9000"}, 0, shot(8765, "carbon-03"), ""},
        Case{{"--skin", "bogus", "--screenshot=shot.png"}, 0, shot(8765, "bogus"), ""},
        Case{{"--logging"}, 2, "", "logging N/A: live audio player\n"},
        Case{{"--interval"}, 2, "", "logging N/A: live audio player\n"},
        Case{{"--themes"}, 2, "", unknown("--themes")}, Case{{"play"}, 2, "", unknown("play")},
        Case{{"--bogus", "--help"}, 2, "", unknown("--bogus")}));

TEST(StartupLine, CarriesThePortAsParsedAndBothNames) {
    // The fields are filled by position: theme, skin, port. The same address must appear in both
    // results.
    const Settings s{"nord", "wood-01", 9000};
    EXPECT_EQ(page_address(s), "http://127.0.0.1:9000/?demo&theme=nord&skin=wood-01");
    EXPECT_EQ(startup_line(s), "player-148-corvelle playing at "
                               "http://127.0.0.1:9000/?demo&theme=nord&skin=wood-01 (Ctrl-C to stop)\n");
}

} // namespace
