#include "ready_queue.h"

void ReadyQueue::put(socket_t conn) {
    Waiter *next = nullptr;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (idle_.empty()) {
            waiting_.push_back(conn);
            return;
        }
        next = idle_.back();
        idle_.pop_back();
        next->conn = conn;
    }
    // Woken after the lock is free, so it does not wake only to wait for the lock.
    next->turn.notify_one();
}

socket_t ReadyQueue::take() {
    static thread_local Waiter self;
    std::unique_lock<std::mutex> hold(lock_);
    if (!waiting_.empty()) {
        const socket_t conn = waiting_.front();
        waiting_.pop_front();
        return conn;
    }
    self.conn = INVALID_SOCK;
    idle_.push_back(&self);
    self.turn.wait(hold, [] { return self.conn != INVALID_SOCK; });
    return self.conn;
}
