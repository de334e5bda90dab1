/*
 * One thread loops in run over connections awaiting their request and connections whose answer is
 * still on its way. New ones enter silent_ and leave through ready_ for a serving thread, which
 * returns them by close_when_delivered; those not closed there pass through handed_ to answered_.
 * Of the lists here only handed_ is shared between threads, under handed_lock_. Results in
 * readable_ are matched to connections by position alone, so silent_ and answered_ must keep their
 * order until they are read.
 */
#include "watcher.h"

#include <algorithm>

namespace {

// Accepted in one round at most, so that the others watched are not kept waiting.
constexpr int ACCEPTS_PER_ROUND = 64;

// When the listener is readable and yet nothing can be accepted (no descriptor left), it is
// left alone this long instead of being asked again at once.
constexpr int LISTENER_REST_MS = 50;

// Asks without waiting. The vectors are per thread, so serving threads do not share them and later
// calls reuse their storage.
bool readable_now(socket_t conn) {
    static thread_local std::vector<socket_t> one(1);
    static thread_local std::vector<unsigned char> ready;
    one[0] = conn;
    return net_wait_readable(one, ready, 0) && ready[0] != 0;
}

} // namespace

ConnectionWatcher::ConnectionWatcher(socket_t listener, ReadyQueue &ready)
    : listener_(listener), wake_(net_wake_socket()), ready_(ready) {}

void ConnectionWatcher::close_when_delivered(socket_t conn) {
    net_shutdown_send(conn);
    // Unread bytes, or a close from the client, send the connection to the watching thread even
    // when nothing is unsent; close_delivered does the reading there.
    if (!readable_now(conn) && net_unsent(conn) == 0) {
        net_close(conn);
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(handed_lock_);
        handed_.push_back(conn);
    }
    net_wake(wake_);
}

void ConnectionWatcher::take_answered() {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(LINGER_LIMIT_MS);
    const std::lock_guard<std::mutex> hold(handed_lock_);
    for (const socket_t conn : handed_) {
        answered_.push_back({conn, deadline});
    }
    handed_.clear();
}

void ConnectionWatcher::accept_waiting() {
    // One deadline for the whole batch, appended at the back, keeps silent_ sorted, which wait_ms
    // relies on when it looks only at the front.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(IDLE_LIMIT_MS);
    for (int i = 0; i < ACCEPTS_PER_ROUND; ++i) {
        const socket_t conn = net_accept(listener_);
        if (conn == INVALID_SOCK) {
            if (i == 0) {
                listener_rests_until_ = Clock::now() + std::chrono::milliseconds(LISTENER_REST_MS);
            }
            return;
        }
        if (silent_.size() >= SILENT_MAX) {
            net_close(silent_.front().conn);
            silent_.erase(silent_.begin());
        }
        silent_.push_back({conn, deadline});
    }
}

int ConnectionWatcher::wait_ms(Clock::time_point now) const {
    Clock::time_point until = Clock::time_point::max();
    // Both lists are in the order of their deadlines.
    if (!silent_.empty()) {
        until = silent_.front().deadline;
    }
    if (!answered_.empty()) {
        until = std::min(until, now + std::chrono::milliseconds(DELIVERY_CHECK_MS));
    }
    if (now < listener_rests_until_) {
        until = std::min(until, listener_rests_until_);
    }
    // Without a wake socket nothing announces a connection put in handed_, so the wait is kept to
    // 20 ms.
    if (wake_ == INVALID_SOCK) {
        until = std::min(until, now + std::chrono::milliseconds(DELIVERY_CHECK_MS));
    }
    if (until == Clock::time_point::max()) {
        return -1;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    // The cast drops fractions, so 1 is added to avoid waking just before the deadline: 19.6 ms
    // left gives 19, then 20. A deadline already past gives 1.
    return static_cast<int>(std::max<long long>(0, left) + 1);
}

void ConnectionWatcher::hand_on_readable(Clock::time_point now, std::size_t first) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < silent_.size(); ++i) {
        const Watched &watched = silent_[i];
        if (readable_[first + i] != 0) {
            // Data, or a close without a request, which is served as an empty request.
            ready_.put(watched.conn);
        } else if (now >= watched.deadline) {
            net_close(watched.conn);
        } else {
            // Kept entries slide forward in order: if only the second of three is readable, the
            // third moves to index 1 and the list shrinks to 2. kept never exceeds i, so no entry
            // is overwritten before it is looked at.
            silent_[kept++] = watched;
        }
    }
    silent_.resize(kept);
}

void ConnectionWatcher::close_delivered(Clock::time_point now, std::size_t first) {
    std::size_t kept = 0;
    char dropped[4096];
    for (std::size_t i = 0; i < answered_.size(); ++i) {
        const Watched &watched = answered_[i];
        bool done = now >= watched.deadline;
        if (readable_[first + i] != 0) {
            // Late request bytes are dropped; nothing, or a failure, means the client is gone.
            done = done || net_recv(watched.conn, dropped, sizeof dropped) <= 0;
        } else {
            done = done || net_unsent(watched.conn) == 0;
        }
        if (done) {
            net_close(watched.conn);
        } else {
            answered_[kept++] = watched;
        }
    }
    answered_.resize(kept);
}

void ConnectionWatcher::run() {
    for (;;) {
        take_answered();
        const Clock::time_point now = Clock::now();
        const bool listening = now >= listener_rests_until_;
        polled_.clear();
        if (listening) {
            polled_.push_back(listener_);
        }
        if (wake_ != INVALID_SOCK) {
            polled_.push_back(wake_);
        }
        const std::size_t silent_at = polled_.size();
        for (const Watched &watched : silent_) {
            polled_.push_back(watched.conn);
        }
        const std::size_t answered_at = polled_.size();
        for (const Watched &watched : answered_) {
            polled_.push_back(watched.conn);
        }
        if (!net_wait_readable(polled_, readable_, wait_ms(now))) {
            // Marks nothing readable, so the passes below still find an entry for each socket and
            // can act on deadlines.
            readable_.assign(polled_.size(), 0);
        }
        const Clock::time_point after = Clock::now();
        // Both passes come before accept_waiting, which adds to silent_ and may erase its front,
        // shifting the positions that readable_ refers to.
        close_delivered(after, answered_at);
        hand_on_readable(after, silent_at);
        std::size_t at = 0;
        if (listening && readable_[at++] != 0) {
            accept_waiting();
        }
        // at is 1 if the listener was polled, else 0. Draining comes before the next
        // take_answered, and threads wake only after adding to handed_, so a connection whose wake
        // is drained here is picked up in the next round.
        if (wake_ != INVALID_SOCK && readable_[at] != 0) {
            net_drain_wakes(wake_);
        }
    }
}
