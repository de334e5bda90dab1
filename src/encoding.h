// Which content coding a request accepts for the page: gzip or only the page as it is.
#pragma once

// True when the request's header section (the NUL-terminated bytes of its first receive) has an
// Accept-Encoding that accepts gzip: "gzip" (or its old name "x-gzip") with a q-value above 0,
// or "*" above 0 while gzip is not named. Codings and parameter names are matched whole, in any
// case; several Accept-Encoding lines count as one list; an element with a malformed q-value
// counts as not named; gzip refused anywhere (q=0) stays refused.
bool accepts_gzip(const char *request);
