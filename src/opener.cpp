/*
 * Turns the BROWSER value into commands and tries them in order: open_browser cuts the list at the
 * separator, browser_command makes an argument list of each entry, and spawn_detached starts it.
 * An unset or empty variable goes to the desktop's opener, which is not tried when every listed
 * command fails.
 */
#include "opener.h"

#include "platform.h"

#include <cstdlib>
#include <cstring>

namespace {

// One BROWSER entry split into words on blanks; "%s" in a word stands for the address, and
// without one the address is appended as the last argument. Empty for a blank entry.
std::vector<std::string> browser_command(const std::string &entry, const char *address) {
    std::vector<std::string> words;
    bool has_placeholder = false;
    std::size_t pos = 0;
    while (pos < entry.size()) {
        const std::size_t start = entry.find_first_not_of(" \t", pos);
        if (start == std::string::npos) {
            break;
        }
        std::size_t end = entry.find_first_of(" \t", start);
        if (end == std::string::npos) {
            end = entry.size();
        }
        std::string word = entry.substr(start, end - start);
        // The search resumes after the inserted address, so a "%s" within the address is not
        // replaced again, which would never end.
        for (std::size_t at = word.find("%s"); at != std::string::npos; at = word.find("%s", at)) {
            word.replace(at, 2, address);
            at += std::strlen(address);
            has_placeholder = true;
        }
        words.push_back(word);
        pos = end;
    }
    if (!words.empty() && !has_placeholder) {
        words.emplace_back(address);
    }
    return words;
}

} // namespace

void open_browser(const char *address) {
    const char *browser = std::getenv("BROWSER");
    if (browser == nullptr || browser[0] == '\0') {
        open_with_desktop(address);
        return;
    }
    if (std::strcmp(browser, "none") == 0) {
        return;
    }
    const std::string list(browser);
    std::size_t start = 0;
    // start may equal the size after a trailing separator; that last entry is empty, yields no
    // words and is skipped.
    while (start <= list.size()) {
        std::size_t end = list.find(BROWSER_LIST_SEPARATOR, start);
        if (end == std::string::npos) {
            end = list.size();
        }
        const std::vector<std::string> words = browser_command(list.substr(start, end - start), address);
        if (!words.empty() && spawn_detached(words)) {
            return;
        }
        // After the last entry this is size + 1, which ends the loop.
        start = end + 1;
    }
}
