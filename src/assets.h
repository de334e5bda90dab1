// The skin and library routes: names checked, files looked up along the search folders, served,
// or redirected to the remote content server.
#pragma once

#include "platform.h"

#include <cstddef>
#include <cstdio>

// One route's folders in search order: the environment variable's value (when set), then the
// three fixed folders.
struct SearchList {
    const char *dirs[4];
    int count;
};

SearchList skin_search_list();
SearchList library_search_list();

// The first folder of list whose dir/name+suffix opens as a regular file, formatted into path
// (of size path_size); nullptr when none does.
std::FILE *resolve_asset(const SearchList &list, const char *name, const char *suffix, char *path,
                         std::size_t path_size);

// Sends the whole file as a 200 response, then closes it. A file whose size cannot be told is
// answered with nothing; one that ends or fails while being sent ends its response early.
void serve_file(socket_t conn, std::FILE *file, const char *content_type);

// Makes the built-in photo's answer now rather than on its first request (made once either way).
void prepare_photo_answer();

// Text after "/skins/" and after "/library/".
void skin_route(socket_t conn, const char *text);
void library_route(socket_t conn, const char *text);
