// Fuzz target over the request handling: raw bytes in, as the first receive of a connection
// would hold them, answered into one end of a socket pair. Every answer must be one of the four
// forms the server gives; anything else, or any memory or undefined-behaviour fault, is a find.
#include "server.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t REQUEST_SIZE = 4096; // the server's receive buffer
constexpr std::uint16_t FUZZ_PORT = 8765;  // the port the corpus's Host lines name

bool starts(const std::string &text, const char *prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The status lines the server may send, each with the close it always carries.
bool is_server_answer(const std::string &answer) {
    const bool status =
        starts(answer, "HTTP/1.1 200 OK\r\n") || starts(answer, "HTTP/1.1 404 Not Found\r\n") ||
        answer == "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" ||
        starts(answer, "HTTP/1.1 302 Found\r\nLocation: ");
    const std::size_t end = answer.find("\r\n\r\n");
    return status && end != std::string::npos &&
           answer.rfind("Connection: close\r\n", end) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The server sees at most one receive's worth, always followed by a zero byte.
    char request[REQUEST_SIZE] = {};
    if (size > 0) {
        std::memcpy(request, data, size < REQUEST_SIZE - 1 ? size : REQUEST_SIZE - 1);
    }

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        return 0;
    }
    std::string answer;
    // The reader takes the answer as it comes, so a file of any size never blocks the sender.
    std::thread reader([&answer, fd = ends[1]] {
        char buf[65536];
        for (ssize_t n = 0; (n = recv(fd, buf, sizeof buf, 0)) > 0;) {
            answer.append(buf, static_cast<std::size_t>(n));
        }
    });
    answer_request(ends[0], request, FUZZ_PORT);
    shutdown(ends[0], SHUT_WR);
    reader.join();
    close(ends[0]);
    close(ends[1]);
    if (!is_server_answer(answer)) {
        std::abort();
    }
    return 0;
}
