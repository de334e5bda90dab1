#include "server.h"

#include "assets.h"
#include "host.h"
#include "page.h"
#include "ready_queue.h"
#include "response.h"
#include "watcher.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t REQUEST_SIZE = 4096;
constexpr std::size_t TARGET_SIZE = 512;

bool starts(const char *text, const char *prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

[[noreturn]] void serve_ready(ReadyQueue &ready, ConnectionWatcher &watcher, std::uint16_t port) {
    for (;;) {
        const socket_t conn = ready.take();
        handle_request(conn, port);
        watcher.close_when_delivered(conn);
    }
}

} // namespace

void answer_request(socket_t conn, const char *request, std::uint16_t port) {
    if (!host_allowed(request, port)) {
        reply_forbidden(conn);
        return;
    }
    // The method is never looked at; the second word is the target, cut at 511 bytes.
    char request_target[TARGET_SIZE] = {};
    // NOLINTNEXTLINE(cert-err34-c): a failed scan leaves the target empty, which serves the page.
    std::sscanf(request, "%*s %511s", request_target);
    if (starts(request_target, "/skins/")) {
        skin_route(conn, request_target + std::strlen("/skins/"));
    } else if (starts(request_target, "/library/")) {
        library_route(conn, request_target + std::strlen("/library/"));
    } else {
        page_route(conn, request);
    }
}

void handle_request(socket_t conn, std::uint16_t port) {
    char request[REQUEST_SIZE] = {};
    // Only the first piece is read; a closed or failed connection counts as an empty request.
    net_recv(conn, request, REQUEST_SIZE - 1);
    answer_request(conn, request, port);
}

void serve_forever(socket_t listener, std::uint16_t port) {
    prepare_page_answers();
    prepare_photo_answer();
    ReadyQueue ready;
    ConnectionWatcher watcher(listener, ready);
    std::vector<std::thread> pool;
    pool.reserve(SERVING_THREADS);
    for (int i = 0; i < SERVING_THREADS; ++i) {
        pool.emplace_back(serve_ready, std::ref(ready), std::ref(watcher), port);
    }
    watcher.run();
}
