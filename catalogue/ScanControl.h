#pragma once

#include <atomic>

// What a long task on a worker thread shares with the window that started
// it: the worker counts its progress and asks whether to stop; the window
// polls the counts from a timer and may ask it to stop. Lock-free, so a poll
// never waits for the worker. One control for each task: the counts only grow.
class ScanControl {
public:
    // Any thread: asks the worker to stop at its next check.
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    // The worker's counts. Done of Total (Total may grow while a folder
    // tree is walked, and is 0 before anything is known); Found counts what
    // the task looks for (score files, missing scores).
    void AddTotal(int count) { total_.fetch_add(count, std::memory_order_relaxed); }
    void Advance(int count = 1) { done_.fetch_add(count, std::memory_order_relaxed); }
    void AddFound(int count = 1) { found_.fetch_add(count, std::memory_order_relaxed); }
    int Done() const { return done_.load(std::memory_order_relaxed); }
    int Total() const { return total_.load(std::memory_order_relaxed); }
    int Found() const { return found_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<int> done_{0};
    std::atomic<int> total_{0};
    std::atomic<int> found_{0};
};
