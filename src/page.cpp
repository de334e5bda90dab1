#include "page.h"

#include "embedded.h"
#include "encoding.h"
#include "response.h"

namespace {

constexpr char PAGE_TYPE[] = "text/html; charset=utf-8";

const FixedAnswer &identity_page() {
    static const FixedAnswer answer = fixed_answer(PAGE_TYPE, "", PLAYER_HTML, PLAYER_HTML_LEN);
    return answer;
}

// The compressed answer says which request header chose it, so a cache keeps the two apart.
const FixedAnswer &gzip_page() {
    static const FixedAnswer answer = fixed_answer(
        PAGE_TYPE, "Content-Encoding: gzip\r\nVary: Accept-Encoding\r\n", PLAYER_HTML_GZ, PLAYER_HTML_GZ_LEN);
    return answer;
}

} // namespace

void prepare_page_answers() {
    identity_page();
    gzip_page();
}

void page_route(socket_t conn, const char *request) {
    reply_fixed(conn, accepts_gzip(request) ? gzip_page() : identity_page());
}
