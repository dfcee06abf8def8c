#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>

// Work over the numbers 0..count that a helper thread starts on at once, a
// chunk at a time, while the caller goes on with other things; Finish has
// the caller take the chunks still left and waits for the helper. Without
// a second core there is no helper and Finish does it all. work(part,
// from, to) does from..to: part 0 runs on the calling thread and part 1 on
// the helper, so that each part can use state of its own. Finish throws
// what either part threw, once both have stopped.
class AheadWork {
public:
    using Work = std::function<void(size_t part, size_t from, size_t to)>;

    AheadWork(size_t count, size_t chunk, Work work)
        : count_(count), chunk_(chunk > 0 ? chunk : 1), work_(std::move(work)) {
        if (count_ <= chunk_ || std::thread::hardware_concurrency() < 2)
            return;
        try {
            helper_ = std::thread([this] { Take(1); });
        } catch (const std::system_error&) {
            // No thread to be had: Finish does it all, as on one core.
        }
    }
    // Abandoned: the helper stops after its chunk.
    ~AheadWork() {
        next_.store(count_);
        if (helper_.joinable())
            helper_.join();
    }
    AheadWork(const AheadWork&) = delete;
    AheadWork& operator=(const AheadWork&) = delete;

    void Finish() {
        Take(0);
        if (helper_.joinable())
            helper_.join();
        for (const std::exception_ptr& failure : failures_) {
            if (failure)
                std::rethrow_exception(failure);
        }
    }

private:
    void Take(size_t part) {
        try {
            for (;;) {
                const size_t from = next_.fetch_add(chunk_);
                if (from >= count_)
                    return;
                work_(part, from, std::min(count_, from + chunk_));
            }
        } catch (...) {
            failures_[part] = std::current_exception();
            next_.store(count_); // the other part stops too
        }
    }

    const size_t count_;
    const size_t chunk_;
    const Work work_;
    std::atomic<size_t> next_{0};
    std::exception_ptr failures_[2];
    std::thread helper_;
};
