// Which host names a request may be addressed to. A website can make its own name resolve to
// 127.0.0.1 (DNS rebinding) and then read our answers as its own origin; the browser still
// sends that name in Host, so only this machine's loopback names are served.
#pragma once

#include <cstdint>

// True when the request (the NUL-terminated bytes of its first receive) has no Host line in its
// header section, or exactly one whose value, blanks around it aside, is 127.0.0.1, localhost or
// [::1] (any case), alone or followed by ":" and port.
bool host_allowed(const char *request, std::uint16_t port);
