// The command line: arguments in, a settled configuration or an exit status with its messages out.
// Nothing here prints or exits; main does both with what it gets back.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char *PROGRAM_NAME = "player-148-corvelle";
inline constexpr int DEFAULT_PORT = 8765;

// What the player serves with, once the options are settled and valid.
struct Settings {
    std::string_view theme;
    std::string_view skin;
    int port = DEFAULT_PORT;
};

struct CliOutcome {
    // CONTINUE_SERVING, or the status the program ends with.
    int exit_status;
    std::string out; // for standard output
    std::string err; // for standard error
    Settings settings;
};

inline constexpr int CONTINUE_SERVING = -1;

// Reads argv[1..argc-1] left to right; argv must outlive the returned settings.
CliOutcome parse_options(int argc, const char *const *argv);

// The address the start-up line shows and the browser is sent to.
std::string page_address(const Settings &settings);

// The line printed once the listener is ready.
std::string startup_line(const Settings &settings);
