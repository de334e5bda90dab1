// Connections whose request has begun to arrive, handed to the serving threads.
#pragma once

#include "platform.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

// Of the threads waiting for a connection, the one that became idle last takes the next: its
// stack and the caches it ran with are still warm. With no thread idle, connections wait in
// arrival order.
class ReadyQueue {
  public:
    void put(socket_t conn);
    // Waits for the next connection.
    socket_t take();

  private:
    struct Waiter {
        std::condition_variable turn;
        socket_t conn = INVALID_SOCK;
    };
    std::mutex lock_;
    std::deque<socket_t> waiting_;
    std::vector<Waiter *> idle_; // the last to become idle at the back
};
