// Opening the page in the user's browser: the BROWSER variable's rules, shared by every platform.
#pragma once

#include <string>
#include <vector>

// Asks the desktop to open address in the user's browser, without waiting for it; a missing
// opener is not an error. BROWSER=none opens nothing; another value of BROWSER is a list of
// commands (separated by BROWSER_LIST_SEPARATOR), the first that starts wins, each run
// without a shell.
void open_browser(const char *address);
