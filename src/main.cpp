// Entry: settle the options, listen on the loopback port, announce it, open the browser, serve.
#include "cli.h"
#include "opener.h"
#include "platform.h"
#include "server.h"

#include <cstdint>
#include <cstdio>

namespace {
constexpr int LISTEN_BACKLOG = 16;
}

int main(int argc, char **argv) {
    keep_standard_streams();
    const CliOutcome outcome = parse_options(argc, argv);
    std::fputs(outcome.out.c_str(), stdout);
    std::fputs(outcome.err.c_str(), stderr);
    if (outcome.exit_status != CONTINUE_SERVING) {
        return outcome.exit_status;
    }
    const Settings &settings = outcome.settings;

    net_start();
    // Ports outside 0..65535 are bound on their low 16 bits.
    const auto port = static_cast<std::uint16_t>(settings.port);
    const socket_t listener = net_listen(port, LISTEN_BACKLOG, "bind");
    if (listener == INVALID_SOCK) {
        return 1;
    }
    std::fputs(startup_line(settings).c_str(), stdout);
    std::fflush(stdout);
    open_browser(page_address(settings).c_str());
    serve_forever(listener, port);
}
