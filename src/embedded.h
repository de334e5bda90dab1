// Data compiled into the program by the build (see cmake/embed.cmake).
#pragma once

#include <cstddef>

// The player page, exact bytes (no terminating zero counted).
extern const unsigned char PLAYER_HTML[];
extern const std::size_t PLAYER_HTML_LEN;

// The same page as one gzip stream (compressed at build time), for requests that accept gzip.
extern const unsigned char PLAYER_HTML_GZ[];
extern const std::size_t PLAYER_HTML_GZ_LEN;

// The photo of the built-in skin, a baseline JPEG.
extern const unsigned char SKIN_JPG[];
extern const std::size_t SKIN_JPG_LEN;

// Origin of the remote content server, e.g. "https://media.example.org" (no trailing slash).
extern const char REMOTE_BASE_URL[];
