#include "engine/platform/sdl/RowWorkers.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

// How long the caller waits awake for the helpers' last pieces: a few hundred yields, a
// fraction of a millisecond.
constexpr int kYields = 400;

}  // namespace

int RowWorkers::defaultThreads() {
    // A setting for machines shared with other work, and for measuring.
    if (const char* n = std::getenv("QZ_DRAW_THREADS"); n && std::atoi(n) > 0)
        return std::min(std::atoi(n), 64);
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
}

RowWorkers::RowWorkers(int threads) {
    if (threads <= 0) threads = defaultThreads();
    for (int t = 1; t < threads; ++t) helpers_.emplace_back([this] { serve(); });
}

RowWorkers::~RowWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

void RowWorkers::take() {
    for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < pieces_;
         i = next_.fetch_add(1, std::memory_order_relaxed))
        (*work_)(i);
}

void RowWorkers::run(int pieces, const std::function<void(int piece)>& work) {
    if (helpers_.empty() || pieces <= 1) {
        for (int i = 0; i < pieces; ++i) work(i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        work_ = &work;
        pieces_ = pieces;
        next_.store(0, std::memory_order_relaxed);
        busy_ = static_cast<int>(helpers_.size());
        // Published last: a helper waiting awake reads the round's work once it sees this.
        round_.fetch_add(1, std::memory_order_release);
    }
    start_.notify_all();
    take();
    // The helpers are at most a piece behind: waited for awake.
    for (int i = 0; i < kYields && busy_.load(std::memory_order_acquire) > 0; ++i)
        std::this_thread::yield();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    work_ = nullptr;
}

bool RowWorkers::awaitAwake(uint64_t seen, Clock::time_point until) const {
    for (;;) {
        for (int i = 0; i < 16; ++i) {
            if (round_.load(std::memory_order_acquire) != seen || stopping_) return true;
            std::this_thread::yield();
        }
        if (Clock::now() >= until) return false;
    }
}

void RowWorkers::serve() {
    uint64_t seen = 0;
    Clock::time_point awakeUntil = Clock::now();
    for (;;) {
        if (!awaitAwake(seen, awakeUntil)) {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return stopping_ || round_.load() != seen; });
        }
        if (stopping_) return;
        seen = round_.load(std::memory_order_acquire);
        take();
        if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard lock(mutex_);
            done_.notify_one();
        }
        awakeUntil = Clock::now() + kLinger;
    }
}

}  // namespace engine
