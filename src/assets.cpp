#include "assets.h"

#include "catalog.h"
#include "embedded.h"
#include "response.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t SKIN_NAME_SIZE = 128;
constexpr std::size_t LIBRARY_NAME_SIZE = 256;
constexpr std::size_t PATH_SIZE = 1024;
constexpr std::size_t SKIN_REDIRECT_BOUND = 512;
constexpr std::size_t LIBRARY_REDIRECT_BOUND = 640;

SearchList search_list(const char *variable, const char *local, const char *parent, const char *shared) {
    SearchList list{{}, 0};
    // Read for every request, so a change of the environment is seen at once.
    if (const char *dir = std::getenv(variable); dir != nullptr) {
        list.dirs[list.count++] = dir;
    }
    list.dirs[list.count++] = local;
    list.dirs[list.count++] = parent;
    list.dirs[list.count++] = shared;
    return list;
}

bool is_library_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Library names: at least one byte before ".mp3", and only a-z 0-9 - . so no name leaves its folder.
bool is_library_name(const char *name) {
    const std::size_t len = std::strlen(name);
    if (len <= 4 || std::strcmp(name + len - 4, ".mp3") != 0) {
        return false;
    }
    for (const char *c = name; *c != '\0'; ++c) {
        if (!is_library_byte(*c)) {
            return false;
        }
    }
    return true;
}

} // namespace

SearchList skin_search_list() {
    return search_list("MP3_SKINS_DIR", "skins", "../skins", "/usr/share/quaverly/skins");
}

SearchList library_search_list() {
    return search_list("MP3_LIBRARY_DIR", "library", "../library", "/usr/share/quaverly/library");
}

std::FILE *resolve_asset(const SearchList &list, const char *name, const char *suffix, char *path,
                         std::size_t path_size) {
    for (int i = 0; i < list.count; ++i) {
        const int len = std::snprintf(path, path_size, "%s/%s%s", list.dirs[i], name, suffix);
        // A path cut short by the bound would name some other file: skip the folder instead.
        if (len < 0 || static_cast<std::size_t>(len) >= path_size) {
            continue;
        }
        if (std::FILE *file = open_regular_file(path); file != nullptr) {
            return file;
        }
    }
    return nullptr;
}

void serve_file(socket_t conn, std::FILE *file, const char *content_type) {
    // Streamed from the file in bounded pieces, so a track costs no memory of its size and any
    // size a 64-bit count holds is served.
    if (const long long size = file_size(file); size >= 0) {
        reply_file(conn, content_type, file, size);
    }
    std::fclose(file);
}

namespace {

// How one route looks a name up, serves it, and where it sends the browser when no folder has it.
struct AssetRoute {
    SearchList list;
    const char *name;
    const char *suffix;
    const char *content_type;
    const char *remote_prefix;
    std::size_t redirect_bound;
};

void serve_or_redirect(socket_t conn, const AssetRoute &route) {
    char path[PATH_SIZE];
    if (std::FILE *file = resolve_asset(route.list, route.name, route.suffix, path, sizeof path);
        file != nullptr) {
        serve_file(conn, file, route.content_type);
        return;
    }
    reply_redirect(conn, path, route.redirect_bound, route.remote_prefix, route.name, route.suffix);
}

// The built-in photo never changes: one fixed answer, sent like the page.
const FixedAnswer &built_in_photo() {
    static const FixedAnswer answer = fixed_answer("image/jpeg", "", SKIN_JPG, SKIN_JPG_LEN);
    return answer;
}

} // namespace

void prepare_photo_answer() {
    built_in_photo();
}

void skin_route(socket_t conn, const char *text) {
    char name[SKIN_NAME_SIZE] = {};
    std::snprintf(name, sizeof name, "%s", text);
    if (char *ext = std::strstr(name, ".jpg"); ext != nullptr) {
        *ext = '\0';
    }
    if (in_list(SKIN_NAMES, name) == 0) {
        reply_not_found(conn);
        return;
    }
    // The built-in photo always wins, whatever skin the command line chose or the disk holds.
    if (std::strcmp(name, EMBEDDED_SKIN) == 0) {
        reply_fixed(conn, built_in_photo());
        return;
    }
    serve_or_redirect(conn, {skin_search_list(), name, ".jpg", "image/jpeg", "/skins/", SKIN_REDIRECT_BOUND});
}

void library_route(socket_t conn, const char *text) {
    char name[LIBRARY_NAME_SIZE] = {};
    std::snprintf(name, sizeof name, "%s", text);
    if (char *query = std::strchr(name, '?'); query != nullptr) {
        *query = '\0';
    }
    if (!is_library_name(name)) {
        reply_not_found(conn);
        return;
    }
    serve_or_redirect(conn,
                      {library_search_list(), name, "", "audio/mpeg", "/library/", LIBRARY_REDIRECT_BOUND});
}
