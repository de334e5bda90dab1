// The connections that need no serving thread: new ones until their request begins to arrive,
// and answered ones until the client has every byte of the answer. One thread waits on them
// all at once, with the listener.
#pragma once

#include "platform.h"
#include "ready_queue.h"

#include <chrono>
#include <mutex>
#include <vector>

// How long a new connection may stay silent: then it is closed without a byte, for its first
// request may be one the browser has not asked yet. Chromium opens connections ahead of need
// and keeps an unused one about 10 s.
inline constexpr int IDLE_LIMIT_MS = 30000;

// Silent connections kept at once; past this the one silent longest is closed first.
inline constexpr std::size_t SILENT_MAX = 512;

// After its answer, a connection stays until the client has acknowledged every byte or has
// closed its side, for at most this long; what the client still sends meanwhile is read and
// dropped, so that the close does not reset the connection and destroy the answer's end.
inline constexpr int LINGER_LIMIT_MS = 5000;

// How often an answered connection is asked whether the client has everything.
inline constexpr int DELIVERY_CHECK_MS = 20;

class ConnectionWatcher {
  public:
    ConnectionWatcher(socket_t listener, ReadyQueue &ready);

    // Accepts, watches and hands on connections; never returns.
    [[noreturn]] void run();

    // Called by a serving thread with an answered connection: ends sending, and closes it at
    // once when the client already has the whole answer, else leaves it to the watching thread.
    void close_when_delivered(socket_t conn);

  private:
    using Clock = std::chrono::steady_clock;
    struct Watched {
        socket_t conn;
        Clock::time_point deadline;
    };

    void accept_waiting();
    void take_answered();
    int wait_ms(Clock::time_point now) const;
    // Each takes its list's results from readable_, where they begin at first.
    void hand_on_readable(Clock::time_point now, std::size_t first);
    void close_delivered(Clock::time_point now, std::size_t first);

    socket_t listener_;
    socket_t wake_;
    ReadyQueue &ready_;
    Clock::time_point listener_rests_until_{};

    std::vector<Watched> silent_;   // accepted, nothing received yet; oldest first
    std::vector<Watched> answered_; // sending shut, the answer still on its way

    std::mutex handed_lock_;
    std::vector<socket_t> handed_; // answered connections the serving threads passed on

    // The sockets of the last wait, in the order listener, wake, silent_, answered_.
    std::vector<socket_t> polled_;
    std::vector<unsigned char> readable_;
};
