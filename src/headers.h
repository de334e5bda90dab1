// The header lines of a request's first receive, read in place: no copy, no allocation.
#pragma once

#include <cstddef>

// The length of the line at start, without its LF or CR LF; *next is where the following line
// begins, or nullptr when this line runs to the end of what was read.
std::size_t line_length(const char *start, const char **next);

bool is_blank(char c);

char ascii_lower(char c);

// text[0..len) equals word (lower case), ASCII case ignored.
bool same_word(const char *text, std::size_t len, const char *word);
