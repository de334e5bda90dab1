/*
 * Holds the catalogues as single space-separated strings, so the same text serves both for
 * printing a list and for testing a name. in_list searches that text in place, without splitting
 * or allocating, and accepts a hit only where it fills a whole entry.
 */
#include "catalog.h"

#include <cstring>

// The space at the end of a piece separates its last name from the next piece's first; without it
// the two would fuse into one entry.
const char *const THEME_NAMES =
    "github-dark one-dark dracula monokai tokyo-night catppuccin-mocha nord solarized-dark "
    "gruvbox-dark github-light catppuccin-latte solarized-light flower toy hot-pink boy-blue "
    "muscle-car candy rainbow vintage-radio";

const char *const SKIN_NAMES = "cement-01 cement-02 cement-03 cement-04 cement-05 "
                               "rust-01 rust-02 rust-03 rust-04 rust-05 "
                               "wood-01 wood-02 wood-03 wood-04 wood-05 "
                               "plants-01 plants-02 plants-03 plants-04 plants-05 "
                               "vinyl-01 vinyl-02 vinyl-03 vinyl-04 vinyl-05 "
                               "stainless-01 stainless-02 stainless-03 stainless-04 stainless-05 "
                               "sand-01 sand-02 sand-03 sand-04 sand-05 "
                               "marble-01 marble-02 marble-03 marble-04 marble-05 "
                               "leather-01 leather-02 leather-03 leather-04 leather-05 "
                               "carbon-01 carbon-02 carbon-03 carbon-04 carbon-05 "
                               "brick-01 brick-02 brick-03 brick-04 brick-05 "
                               "granite-01 granite-02 granite-03 granite-04 granite-05 "
                               "slate-01 slate-02 slate-03 slate-04 slate-05 "
                               "copper-01 copper-02 copper-03 copper-04 copper-05 "
                               "brass-01 brass-02 brass-03 brass-04 brass-05 "
                               "denim-01 denim-02 denim-03 denim-04 denim-05 "
                               "paper-01 paper-02 paper-03 paper-04 paper-05 "
                               "glass-01 glass-02 glass-03 glass-04 glass-05 "
                               "water-01 water-02 water-03 water-04 water-05 "
                               "bark-01 bark-02 bark-03 bark-04 bark-05";

int in_list(const char *list, const char *name) {
    // A member is one whole entry, so a name holding a space never is.
    if (name[0] == '\0' || std::strchr(name, ' ') != nullptr) {
        // An empty name must stop here: strstr would find it at once, and with a length of 0 the
        // loop below would never move on.
        return 0;
    }
    const std::size_t len = std::strlen(name);
    const char *hit = std::strstr(list, name);
    while (hit != nullptr) {
        // Both edges are needed. In THEME_NAMES, "github" starts an entry but is followed by "-",
        // and "dark" ends one but follows "-", so neither is a member.
        const bool starts_entry = hit == list || hit[-1] == ' ';
        const bool ends_entry = hit[len] == '\0' || hit[len] == ' ';
        if (starts_entry && ends_entry) {
            return 1;
        }
        // No entry can begin inside a rejected occurrence: the name has no space.
        hit = std::strstr(hit + len, name);
    }
    return 0;
}
