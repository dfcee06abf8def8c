#pragma once

#include <cstddef>
#include <exception>
#include <thread>

// Work over the numbers 0..count done in two halves at once, the second on
// a thread of its own, when there is enough of it to pay for the thread
// and the machine has a second core; otherwise in one part. work(part,
// from, to) does from..to; part 0 runs on the calling thread and part 1 on
// the helper, so that each part can use state of its own. What either part
// throws is thrown here once both have ended, as if one thread had done
// the work.
class SplitWork {
public:
    static constexpr size_t kParts = 2;

    template <typename Work> static void Run(size_t count, size_t minimum, Work work) {
        if (count < minimum || std::thread::hardware_concurrency() < 2) {
            work(size_t{0}, size_t{0}, count);
            return;
        }
        const size_t half = count / 2;
        std::exception_ptr helperFailure;
        std::thread helper([&] {
            try {
                work(size_t{1}, half, count);
            } catch (...) {
                helperFailure = std::current_exception();
            }
        });
        try {
            work(size_t{0}, size_t{0}, half);
        } catch (...) {
            helper.join();
            throw;
        }
        helper.join();
        if (helperFailure)
            std::rethrow_exception(helperFailure);
    }
};
