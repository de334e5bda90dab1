/*
 * Checks the two space-separated name lists and the in_list lookup that searches them. A table of
 * list, name and expected answer drives in_list with whole entries, fragments and near misses. Two
 * further tests split each list into words, check its order and shape, and pass every word back
 * through in_list, so lists and lookup must agree.
 */
#include "catalog.h"

#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> entries(const char *list) {
    std::istringstream in(list);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

// The answer is compared as a number, so in_list must return exactly 1 on a match; another
// non-zero value would fail.
struct Membership {
    const char *list;
    const char *name;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a row. The cut to 40
// characters matters for the row whose name is the whole theme list.
void PrintTo(const Membership &m, std::ostream *os) {
    *os << '"' << std::string(m.name).substr(0, 40) << '"';
}

class InList : public testing::TestWithParam<Membership> {};

TEST_P(InList, AnswersWholeEntriesOnly) {
    const Membership &c = GetParam();
    EXPECT_EQ(in_list(c.list, c.name), c.expected) << '"' << c.name << '"';
}

// A plain substring search would accept "to" from "toy", "dark" from "github-dark" and "rust-0"
// from "rust-01"; these rows demand whole entries, with case and spaces exact.
INSTANTIATE_TEST_SUITE_P(
    Cases, InList,
    testing::Values(Membership{THEME_NAMES, "github-dark", 1}, Membership{THEME_NAMES, "nord", 1},
                    Membership{THEME_NAMES, "vintage-radio", 1}, Membership{THEME_NAMES, "toy", 1},
                    Membership{THEME_NAMES, "to", 0}, Membership{THEME_NAMES, "dark", 0},
                    Membership{THEME_NAMES, "", 0}, Membership{THEME_NAMES, "nord solarized-dark", 0},
                    Membership{THEME_NAMES, THEME_NAMES, 0}, Membership{THEME_NAMES, "Nord", 0},
                    Membership{THEME_NAMES, "nord ", 0}, Membership{THEME_NAMES, " nord", 0},
                    Membership{SKIN_NAMES, "cement-01", 1}, Membership{SKIN_NAMES, "bark-05", 1},
                    Membership{SKIN_NAMES, "carbon-03", 1}, Membership{SKIN_NAMES, "rust-0", 0},
                    Membership{SKIN_NAMES, "carbon-3", 0}, Membership{SKIN_NAMES, "Carbon-03", 0},
                    Membership{SKIN_NAMES, "carbon-03 ", 0}, Membership{SKIN_NAMES, "03", 0},
                    Membership{SKIN_NAMES, "", 0}, Membership{SKIN_NAMES, "nord", 0}));

TEST(Catalogues, ThemesInOrderUniqueAndWellFormed) {
    const std::vector<std::string> themes = entries(THEME_NAMES);
    // A wrong count ends the test here, so themes[10] below stays in range.
    ASSERT_EQ(themes.size(), 20U);
    EXPECT_EQ(themes.front(), "github-dark");
    EXPECT_EQ(themes[10], DEFAULT_THEME);
    EXPECT_EQ(themes.back(), "vintage-radio");
    EXPECT_EQ(std::set<std::string>(themes.begin(), themes.end()).size(), 20U);
    for (const std::string &t : themes) {
        EXPECT_GE(t.size(), 3U);
        EXPECT_LE(t.size(), 16U);
        EXPECT_EQ(t.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos);
        EXPECT_EQ(in_list(THEME_NAMES, t.c_str()), 1) << t;
    }
}

TEST(Catalogues, SkinsAreTwentyFamiliesOfFive) {
    const std::vector<std::string> skins = entries(SKIN_NAMES);
    const std::vector<std::string> families = {
        "cement", "rust",    "wood",  "plants", "vinyl", "stainless", "sand",  "marble", "leather", "carbon",
        "brick",  "granite", "slate", "copper", "brass", "denim",     "paper", "glass",  "water",   "bark"};
    ASSERT_EQ(skins.size(), 100U);
    for (std::size_t i = 0; i < skins.size(); ++i) {
        // For i = 47, 47 / 5 = 9 picks "carbon" and 47 % 5 + 1 = 3 makes it "carbon-03".
        const std::string expected = families[i / 5] + "-0" + std::to_string(i % 5 + 1);
        EXPECT_EQ(skins[i], expected);
        EXPECT_EQ(in_list(SKIN_NAMES, skins[i].c_str()), 1) << skins[i];
    }
    EXPECT_EQ(in_list(SKIN_NAMES, EMBEDDED_SKIN), 1);
    // Single spaces only: no leading, trailing or doubled separator.
    const std::string text = SKIN_NAMES;
    // entries() skips runs of whitespace, so stray spaces show only in the raw text.
    EXPECT_EQ(text.find("  "), std::string::npos);
    EXPECT_NE(text.front(), ' ');
    EXPECT_NE(text.back(), ' ');
}

} // namespace
