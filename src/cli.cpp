/*
 * Turns the arguments into settings or into an exit status with its text, without printing
 * anything. parse_options walks them once from left to right, and options that ask for output or
 * are refused end the walk on the spot. Theme and skin names are checked against the catalogues
 * only after the walk, and the address and start-up line are then built from the settled settings.
 */
#include "cli.h"

#include "catalog.h"

#include <cstdlib>
#include <cstring>

namespace {

bool is(const char *arg, const char *text) {
    return std::strcmp(arg, text) == 0;
}

bool starts(const char *arg, const char *prefix) {
    return std::strncmp(arg, prefix, std::strlen(prefix)) == 0;
}

// The C runtime's atoi rule: leading white space, a sign, digits up to the first non-digit, no
// digits giving 0. strtol does the same without atoi's undefined behaviour on overflow; the
// conversion to int keeps the low 32 bits.
int port_value(const char *text) {
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

// The settings are left at their defaults here; they carry the user's choice only when the status
// is CONTINUE_SERVING.
CliOutcome finish(int status, std::string out, std::string err) {
    return CliOutcome{status, std::move(out), std::move(err), {}};
}

std::string usage_text() {
    return std::string("Usage: ") + PROGRAM_NAME +
           " [--theme NAME] [--skin NAME] [--port N] [--geometry WxH] [--fullscreen]"
           " [--verbose|--quiet] [--version]\nThemes (20): " +
           THEME_NAMES + "\nSkins (100 real photos): " + SKIN_NAMES + "\nDefault skin: " + EMBEDDED_SKIN +
           " (embedded)\n";
}

std::string version_text() {
    return std::string(PROGRAM_NAME) +
           " 2.1.0 (NOVATONE native standalone, 100 real-photo skins, real-MP3 playlist library)\n";
}

std::string screenshot_text(const Settings &settings) {
    // Shows the port and skin as read so far, so options to the right of --screenshot have no
    // effect on it.
    return "screenshot: open http://127.0.0.1:" + std::to_string(settings.port) +
           "/?demo&skin=" + std::string(settings.skin) + " and capture, or see screenshot.png in repo\n";
}

// A list request: the option given last, or followed by another option.
bool wants_list(int argc, const char *const *argv, int i) {
    // So "--theme --port 80" lists the themes and never reaches the port. A value that begins with
    // "-" can only be given in the "=" form.
    return i + 1 >= argc || argv[i + 1][0] == '-';
}

} // namespace

CliOutcome parse_options(int argc, const char *const *argv) {
    Settings settings{DEFAULT_THEME, EMBEDDED_SKIN, DEFAULT_PORT};
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (is(arg, "--help")) {
            return finish(0, usage_text(), "");
        }
        if (is(arg, "--version")) {
            return finish(0, version_text(), "");
        }
        if (is(arg, "--theme")) {
            if (wants_list(argc, argv, i)) {
                return finish(0, std::string(THEME_NAMES) + "\n", "");
            }
            settings.theme = argv[++i];
        } else if (starts(arg, "--theme=")) {
            // "--theme=" alone leaves an empty name, which in_list refuses after the loop.
            settings.theme = arg + std::strlen("--theme=");
        } else if (is(arg, "--skin")) {
            if (wants_list(argc, argv, i)) {
                return finish(0, std::string(SKIN_NAMES) + "\n", "");
            }
            settings.skin = argv[++i];
        } else if (starts(arg, "--skin=")) {
            settings.skin = arg + std::strlen("--skin=");
        } else if (is(arg, "--port") && i + 1 < argc) {
            // A --port with nothing after it fails the length test above and falls through to the
            // unknown option message.
            settings.port = port_value(argv[++i]);
        } else if (starts(arg, "--geometry") || is(arg, "--fullscreen") || is(arg, "--verbose") ||
                   is(arg, "--quiet")) {
            // Accepted for compatibility; the page decides its own size.
        } else if (starts(arg, "--screenshot")) {
            return finish(0, screenshot_text(settings), "");
        } else if (is(arg, "--logging") || is(arg, "--interval")) {
            return finish(2, "", "logging N/A: live audio player\n");
        } else {
            return finish(2, "", std::string("unknown option ") + arg + "\n");
        }
    }
    // settings.theme and .skin point into argv or at constants, so both are NUL-terminated.
    if (in_list(THEME_NAMES, settings.theme.data()) == 0) {
        // Checked after the loop, so only the last value given counts: "--theme=x --theme=nord"
        // passes.
        return finish(
            2, "", "invalid theme " + std::string(settings.theme) + "\nThemes (20): " + THEME_NAMES + "\n");
    }
    if (in_list(SKIN_NAMES, settings.skin.data()) == 0) {
        return finish(2, "",
                      "invalid skin " + std::string(settings.skin) + "\nSkins (100): " + SKIN_NAMES + "\n");
    }
    return CliOutcome{CONTINUE_SERVING, "", "", settings};
}

std::string page_address(const Settings &settings) {
    // Names that passed parse_options hold only lower-case letters, digits and hyphens, so they
    // need no escaping in the query.
    return "http://127.0.0.1:" + std::to_string(settings.port) +
           "/?demo&theme=" + std::string(settings.theme) + "&skin=" + std::string(settings.skin);
}

std::string startup_line(const Settings &settings) {
    return std::string(PROGRAM_NAME) + " playing at " + page_address(settings) + " (Ctrl-C to stop)\n";
}
