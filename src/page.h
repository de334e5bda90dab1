// The page route: the embedded page, or the same page gzip-compressed for a request that accepts
// gzip, each answered from a fixed answer made once.
#pragma once

#include "platform.h"

// Makes both answers now rather than on the first request (each is made once either way).
void prepare_page_answers();

// Answers request (the NUL-terminated bytes of its first receive) with the page.
void page_route(socket_t conn, const char *request);
