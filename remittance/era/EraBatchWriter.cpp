#include "remittance/era/EraBatchWriter.h"

#include <utility>

namespace {
// Batches added but not yet taken by the thread; the reader waits beyond this. With the one being
// written and the one being read, at most three batches hold rows.
constexpr std::size_t kWaiting = 1;
}  // namespace

EraBatchWriter::EraBatchWriter(Write write, bool ownThread) : write_(std::move(write))
{
    if (ownThread)
        thread_ = std::thread([this] { run(); });
}

EraBatchWriter::~EraBatchWriter()
{
    {
        const std::lock_guard<std::mutex> guard(lock_);
        waiting_.clear();
    }
    stop();
}

void EraBatchWriter::add(Era835Remittance &batch)
{
    if (!thread_.joinable()) {
        write_(batch);
        return;
    }
    std::vector<Era835Remittance> written;
    {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [this] { return failure_ || waiting_.size() < kWaiting; });
        if (failure_)
            std::rethrow_exception(failure_);
        waiting_.push_back(std::move(batch));
        written.swap(written_);
    }
    changed_.notify_all();
    // The batches written are emptied on this thread, which made their texts, and the room of one is
    // used again.
    for (Era835Remittance &w : written)
        w.clear();
    batch = written.empty() ? Era835Remittance() : std::move(written.back());
}

void EraBatchWriter::finish()
{
    stop();
    if (failure_)
        std::rethrow_exception(failure_);
}

void EraBatchWriter::run()
{
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return closed_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;
        Era835Remittance batch = std::move(waiting_.front());
        waiting_.pop_front();
        changed_.notify_all();
        guard.unlock();
        try {
            write_(batch);
        } catch (...) {
            guard.lock();
            failure_ = std::current_exception();
            waiting_.clear();
            changed_.notify_all();
            return;
        }
        guard.lock();
        written_.push_back(std::move(batch));
    }
}

// Lets the thread write what waits, then waits for it to end.
void EraBatchWriter::stop()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        closed_ = true;
    }
    changed_.notify_all();
    thread_.join();
}
