#include "platform/db/OrderedWorker.h"

#include <utility>

namespace platform::db {

OrderedWorker::OrderedWorker(std::size_t waitingLimit) : limit_(waitingLimit), thread_([this] { run(); }) {}

OrderedWorker::~OrderedWorker()
{
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void OrderedWorker::add(std::function<void()> piece, std::size_t size)
{
    std::unique_lock<std::mutex> guard(lock_);
    if (!failure_ && !waiting_.empty() && waitingSize_ >= limit_) {
        // Until half the room is free again, so that the two threads do not take turns at each piece.
        ++waiters_;
        changed_.wait(guard, [this] { return failure_ || waiting_.empty() || waitingSize_ <= limit_ / 2; });
        --waiters_;
    }
    if (failure_)
        std::rethrow_exception(failure_);
    waitingSize_ += size;
    waiting_.push_back({std::move(piece), size});
    // A sleeping thread is woken once a quarter of the room is taken (or by wait() and settle()), so
    // that it runs many pieces in a go; busy, it takes the piece in turn.
    const bool wake = sleeping_ && waitingSize_ >= limit_ / 4;
    guard.unlock();
    if (wake)
        changed_.notify_all();
}

void OrderedWorker::wait()
{
    std::unique_lock<std::mutex> guard(lock_);
    waitIdle(guard);
    if (failure_)
        std::rethrow_exception(failure_);
}

void OrderedWorker::settle()
{
    std::unique_lock<std::mutex> guard(lock_);
    waitIdle(guard);
}

// A piece that failed let the rest go: the thread is idle then too.
void OrderedWorker::waitIdle(std::unique_lock<std::mutex> &guard)
{
    if (sleeping_ && !waiting_.empty())
        changed_.notify_all();
    ++waiters_;
    changed_.wait(guard, [this] { return failure_ || (waiting_.empty() && !working_); });
    --waiters_;
}

void OrderedWorker::run()
{
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        if (!stop_ && waiting_.empty()) {
            sleeping_ = true;
            changed_.wait(guard, [this] { return stop_ || !waiting_.empty(); });
            sleeping_ = false;
        }
        if (stop_)
            return;
        Piece next = std::move(waiting_.front());
        waiting_.pop_front();
        working_ = true;
        guard.unlock();
        std::exception_ptr failed;
        try {
            next.run();
        } catch (...) {
            failed = std::current_exception();
        }
        // The piece (and what it holds) goes before the caller may learn it has run.
        next.run = nullptr;
        guard.lock();
        working_ = false;
        waitingSize_ -= next.size;
        if (failed) {
            failure_ = failed;
            waiting_.clear();
            waitingSize_ = 0;
        }
        if (waiters_ > 0)
            changed_.notify_all();
    }
}

}  // namespace platform::db
