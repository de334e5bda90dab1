// The listener: reachable from this machine only, refused to a second program while in use, and
// free again the moment its program is killed, even in the middle of a download.
#include "harness.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ifaddrs.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace e2e;

namespace {

constexpr std::size_t TRACK_SIZE = 16 * 1024 * 1024;

std::string page_answer() {
    const std::string page = page_bytes();
    return ok_header("text/html; charset=utf-8", page.size()) + page;
}

// The errno of a connect to address (with the port filled in), 0 when it connected.
int connect_error(sockaddr_storage address, int port) {
    socklen_t len = 0;
    if (address.ss_family == AF_INET) {
        reinterpret_cast<sockaddr_in &>(address).sin_port = htons(static_cast<std::uint16_t>(port));
        len = sizeof(sockaddr_in);
    } else {
        reinterpret_cast<sockaddr_in6 &>(address).sin6_port = htons(static_cast<std::uint16_t>(port));
        len = sizeof(sockaddr_in6);
    }
    const int fd = socket(address.ss_family, SOCK_STREAM, 0);
    const int rc = connect(fd, reinterpret_cast<const sockaddr *>(&address), len);
    const int error = rc == 0 ? 0 : errno;
    close(fd);
    return error;
}

// This machine's own addresses other than loopback, IPv4 and IPv6.
std::vector<std::pair<std::string, sockaddr_storage>> own_other_addresses() {
    std::vector<std::pair<std::string, sockaddr_storage>> out;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) {
        return out;
    }
    for (const ifaddrs *a = list; a != nullptr; a = a->ifa_next) {
        if (a->ifa_addr == nullptr ||
            (a->ifa_addr->sa_family != AF_INET && a->ifa_addr->sa_family != AF_INET6)) {
            continue;
        }
        sockaddr_storage address{};
        std::memcpy(&address, a->ifa_addr,
                    a->ifa_addr->sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
        char text[INET6_ADDRSTRLEN] = {};
        const void *raw =
            address.ss_family == AF_INET
                ? static_cast<const void *>(&reinterpret_cast<sockaddr_in &>(address).sin_addr)
                : static_cast<const void *>(&reinterpret_cast<sockaddr_in6 &>(address).sin6_addr);
        inet_ntop(address.ss_family, raw, text, sizeof text);
        const std::string name = text;
        const bool loopback = name.rfind("127.", 0) == 0 || name == "::1";
        // Link-local IPv6 needs an interface scope to be reached at all; it proves nothing here.
        if (!loopback && name.rfind("fe80:", 0) != 0) {
            out.emplace_back(name + " (" + a->ifa_name + ")", address);
        }
    }
    freeifaddrs(list);
    return out;
}

TEST(Listener, OtherAddressesOfThisMachineAreRefused) {
    const auto addresses = own_other_addresses();
    if (addresses.empty()) {
        GTEST_SKIP() << "this machine has no address but loopback";
    }
    const Player player;
    for (const auto &[name, address] : addresses) {
        EXPECT_EQ(connect_error(address, player.port()), ECONNREFUSED) << name;
    }
    EXPECT_EQ(get(player.port(), "/"), page_answer());
}

TEST(Listener, KilledMidDownloadItsPortIsTakenAgainAtOnce) {
    TempDir dir;
    dir.mkdir("library");
    write_file(dir / "library/long.mp3", std::string(TRACK_SIZE, 'k'));
    const EnvChanges env = {{"MP3_LIBRARY_DIR", dir / "library"}};
    auto first = std::make_unique<Player>(std::vector<std::string>{}, env);
    const int port = first->port();

    // A download in progress: the start is read, the rest is still to come.
    const int fd = connect_to(port);
    const std::string request = "GET /library/long.mp3 HTTP/1.1\r\n\r\n";
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    char some[65536];
    ASSERT_GT(recv(fd, some, sizeof some, 0), 0);

    // While it serves, a second program cannot have the port, and the first goes on.
    const RunResult second = run_player({"--port", std::to_string(port)}, env);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "bind: Address already in use\n");
    EXPECT_EQ(get(port, "/"), page_answer());

    kill(first->pid(), SIGKILL);
    first.reset();
    // The download ends (short of its length) instead of hanging.
    const std::string rest = read_to_close(fd, 5000);
    close(fd);
    EXPECT_LT(rest.size(), TRACK_SIZE);

    const Player again({}, env, "", port);
    EXPECT_EQ(again.port(), port);
    EXPECT_EQ(get(port, "/"), page_answer());
    const std::string track = get(port, "/library/long.mp3");
    EXPECT_EQ(track.size(), ok_header("audio/mpeg", TRACK_SIZE).size() + TRACK_SIZE);
}

} // namespace
