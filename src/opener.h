// Opening the page in the user's browser: the BROWSER variable's rules, shared by every platform.
#pragma once

#include <string>
#include <vector>

// One BROWSER entry split into words on blanks; "%s" in a word stands for the address, and
// without one the address is appended as the last argument. Empty for a blank entry.
std::vector<std::string> browser_command(const std::string &entry, const char *address);

// Asks the desktop to open address in the user's browser, without waiting for it; a missing
// opener is not an error. BROWSER=none opens nothing; another value of BROWSER is a list of
// commands (separated by BROWSER_LIST_SEPARATOR), the first that starts wins, each run
// without a shell.
void open_browser(const char *address);
