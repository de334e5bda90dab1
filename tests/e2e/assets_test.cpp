// Skins and tracks looked up along their search folders, in order, with the two variables.
#include "harness.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

using namespace e2e;

namespace {

// A working folder "run" inside base, so "../skins" and "../library" are base's folders, and an
// extra folder for the environment variables.
struct Tree {
    TempDir base;
    Tree() {
        // "run" is not listed itself: the first mkdir has to create it as the parent of
        // "run/skins".
        for (const char *d : {"run/skins", "run/library", "skins", "library", "env"}) {
            base.mkdir(d);
        }
    }
    std::string cwd() const { return base / "run"; }
};

// One row of the table below: where copies of the file lie, and which copy must win.
struct Search {
    std::string route;                // "skins" or "library"
    std::vector<std::string> holders; // folders (relative to base) holding the file
    bool variable_set;
    std::string served_from; // the holder expected to be served, "" for a redirect
};

// GoogleTest finds this by argument type and uses it to describe the row in its messages, so it
// has to stay in the namespace of Search.
void PrintTo(const Search &s, std::ostream *os) {
    *os << s.route << (s.variable_set ? " with variable" : "") << " served from "
        << (s.served_from.empty() ? "remote" : s.served_from);
}

class SearchOrder : public testing::TestWithParam<Search> {};

TEST_P(SearchOrder, FirstFolderHoldingTheFileIsServed) {
    const Search &c = GetParam();
    Tree tree;
    const bool skins = c.route == "skins";
    const std::string file = skins ? "wood-01.jpg" : "a.mp3";
    for (const std::string &holder : c.holders) {
        // Each copy names its own folder, as in "bytes from run/skins", so the body received shows
        // which one was served.
        write_file(tree.base / (holder + "/" + file), "bytes from " + holder);
    }
    // Both variables start as std::nullopt and only the tested route's may get a value below, so
    // the other can never influence a row.
    EnvChanges env{{"MP3_SKINS_DIR", std::nullopt}, {"MP3_LIBRARY_DIR", std::nullopt}};
    if (c.variable_set) {
        env[skins ? "MP3_SKINS_DIR" : "MP3_LIBRARY_DIR"] = tree.base / "env";
    }
    // Declared after tree, so it is destroyed first, while the folders it serves from still exist.
    Player player({}, env, tree.cwd());
    const std::string answer = get(player.port(), "/" + c.route + "/" + file);
    if (c.served_from.empty()) {
        EXPECT_EQ(answer, redirect("/" + c.route + "/" + file));
    } else {
        const std::string body = "bytes from " + c.served_from;
        EXPECT_EQ(answer, ok_header(skins ? "image/jpeg" : "audio/mpeg", body.size()) + body);
    }
}

// The order expected is the variable's folder, then the one in the working folder, then the one
// beside it, then the remote server. Rows with a copy in "env" but no variable show that the
// folder is ignored unless named; rows with the variable set but no copy there show that the
// search goes on.
INSTANTIATE_TEST_SUITE_P(
    Folders, SearchOrder,
    testing::Values(Search{"skins", {"env", "run/skins", "skins"}, true, "env"},
                    Search{"skins", {"env", "run/skins", "skins"}, false, "run/skins"},
                    Search{"skins", {"run/skins", "skins"}, true, "run/skins"},
                    Search{"skins", {"skins"}, true, "skins"}, Search{"skins", {}, true, ""},
                    Search{"library", {"env", "run/library", "library"}, true, "env"},
                    Search{"library", {"env", "run/library", "library"}, false, "run/library"},
                    Search{"library", {"library"}, false, "library"}, Search{"library", {}, false, ""}));

// Both folders searched first hold a decoy under the photo's name, and another skin is chosen, so
// neither the disk nor --skin may change what this path gives.
TEST(Assets, EmbeddedPhotoWinsOverOneOnDiskWhateverSkinWasChosen) {
    Tree tree;
    write_file(tree.base / "run/skins/carbon-03.jpg", "not the built-in photo");
    write_file(tree.base / "env/carbon-03.jpg", "not the built-in photo");
    Player player({"--skin", "wood-01"}, {{"MP3_SKINS_DIR", tree.base / "env"}}, tree.cwd());
    const std::string photo = photo_bytes();
    EXPECT_EQ(get(player.port(), "/skins/carbon-03.jpg"), ok_header("image/jpeg", photo.size()) + photo);
}

// An empty file counts as found: the answer is a 200 with length 0, not the redirect a missing
// file gets.
TEST(Assets, EmptyFileIsServedWithZeroLength) {
    Tree tree;
    write_file(tree.base / "run/library/silence.mp3", "");
    Player player({}, {{"MP3_LIBRARY_DIR", std::nullopt}}, tree.cwd());
    EXPECT_EQ(get(player.port(), "/library/silence.mp3"), ok_header("audio/mpeg", 0));
}

TEST(Assets, DirectoryWithTheFilesNameDoesNotStopTheSearch) {
    Tree tree;
    // The two routes end differently. For the skin, a real file in the next folder is served after
    // the directory is passed over; for the track no folder holds one, so the search ends in the
    // redirect.
    tree.base.mkdir("env/wood-01.jpg");
    tree.base.mkdir("run/library/a.mp3");
    write_file(tree.base / "run/skins/wood-01.jpg", "local photo");
    Player player({}, {{"MP3_SKINS_DIR", tree.base / "env"}, {"MP3_LIBRARY_DIR", std::nullopt}}, tree.cwd());
    EXPECT_EQ(get(player.port(), "/skins/wood-01.jpg"), ok_header("image/jpeg", 11) + "local photo");
    EXPECT_EQ(get(player.port(), "/library/a.mp3"), redirect("/library/a.mp3"));
}

TEST(Assets, VariableIsUsedUnchangedAndReadForEveryRequest) {
    Tree tree;
    // A trailing separator stays: the path gets a second "/", which the file system accepts.
    write_file(tree.base / "env/b.mp3", "env track");
    Player player({}, {{"MP3_LIBRARY_DIR", tree.base / "env/"}}, tree.cwd());
    EXPECT_EQ(get(player.port(), "/library/b.mp3"), ok_header("audio/mpeg", 9) + "env track");
    // The same running player must notice that the file is gone: a path or content remembered from
    // the first request would still give a 200.
    std::filesystem::remove(tree.base / "env/b.mp3");
    EXPECT_EQ(get(player.port(), "/library/b.mp3"), redirect("/library/b.mp3"));
}

TEST(Assets, LargeTrackArrivesWhole) {
    Tree tree;
    // 3145745 bytes: being odd, the size leaves a partial last piece for any even piece size.
    std::string track(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < track.size(); ++i) {
        // Neighbouring bytes differ (the first three are 0, 221 and 187), so shifted data shows.
        // The pattern repeats every 2048 bytes; a lost block of that size shows in the length
        // instead.
        track[i] = static_cast<char>((i * 7919) >> 3);
    }
    write_file(tree.base / "run/library/big.mp3", track);
    Player player({}, {{"MP3_LIBRARY_DIR", std::nullopt}}, tree.cwd());
    EXPECT_EQ(get(player.port(), "/library/big.mp3"), ok_header("audio/mpeg", track.size()) + track);
}

} // namespace
