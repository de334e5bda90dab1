/*
 * Walks a NUL-terminated request in place: a caller passes each *next back as start until it is
 * nullptr, then compares pieces of a line by length, as they have no NUL of their own.
 */
#include "headers.h"

#include <cstring>

std::size_t line_length(const char *start, const char **next) {
    const char *newline = std::strchr(start, '\n');
    std::size_t len = newline != nullptr ? static_cast<std::size_t>(newline - start) : std::strlen(start);
    *next = newline != nullptr ? newline + 1 : nullptr;
    // Only one CR is dropped: "a\r\r\n" gives 2.
    if (len > 0 && start[len - 1] == '\r') {
        --len;
    }
    return len;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_word(const char *text, std::size_t len, const char *word) {
    if (len != std::strlen(word)) {
        return false;
    }
    for (std::size_t i = 0; i < len; ++i) {
        if (ascii_lower(text[i]) != word[i]) {
            return false;
        }
    }
    return true;
}
