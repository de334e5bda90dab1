// A stand-in browser for the Windows program's tests: writes the arguments it was started with,
// joined by blanks, as one line into the file named by OPENED_LOG.
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    const char *log = std::getenv("OPENED_LOG");
    if (log == nullptr) {
        return 1;
    }
    std::FILE *out = std::fopen(log, "wb");
    if (out == nullptr) {
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        std::fprintf(out, i > 1 ? " %s" : "%s", argv[i]);
    }
    std::fputs("\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
