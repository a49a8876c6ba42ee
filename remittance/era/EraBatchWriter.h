#pragma once

#include "remittance/era/Era835.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Writes the batches of rows the 835 reader hands on, in the order given, on a thread of its own while
// the reader reads the next ones: the write of a large remittance then takes little longer than its
// read. At most a few batches wait, so the memory stays that of a few batches. Without a thread of its
// own (the caller's connections share the one written to) each batch is written as it is added.
class EraBatchWriter {
public:
    using Write = std::function<void(const Era835Remittance &batch)>;

    EraBatchWriter(Write write, bool ownThread);
    // Batches not yet written are dropped (the caller is giving up on the read); waits for the thread.
    ~EraBatchWriter();
    EraBatchWriter(const EraBatchWriter &) = delete;
    EraBatchWriter &operator=(const EraBatchWriter &) = delete;

    // Takes the batch's rows to be written, leaving the batch empty (with the room of one already
    // written). Throws what an earlier write threw, and then writes nothing more.
    void add(Era835Remittance &batch);
    // Waits until every batch added is written; throws what a write threw.
    void finish();

private:
    void run();
    void stop();

    Write write_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Era835Remittance> waiting_;
    std::vector<Era835Remittance> written_;   // emptied by add (on the reader's thread), their room kept
    bool closed_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};
