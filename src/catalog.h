// The theme and skin catalogues, the defaults, and the membership test.
#pragma once

// The 20 colour themes of the page, joined by single spaces.
extern const char *const THEME_NAMES;
// The 100 photographic skins (20 families of five), joined by single spaces.
extern const char *const SKIN_NAMES;

inline constexpr const char *DEFAULT_THEME = "catppuccin-latte";
// The default skin, and the one photo compiled into the program.
inline constexpr const char *EMBEDDED_SKIN = "carbon-03";

// 1 when name is one whole entry of the space-separated list, 0 otherwise.
int in_list(const char *list, const char *name);
