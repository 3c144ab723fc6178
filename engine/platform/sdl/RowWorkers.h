#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Runs a number of pieces of work on threads kept for good, each thread taking the next
// piece not yet taken: the software renderer draws a frame's rows in bands, and balls crowd
// some bands more than others. The calling thread works too; run returns when every piece is
// done. Which thread does a piece changes nothing of what the pieces make.
//
// A thread put to sleep takes long to be woken again: tens of microseconds on a machine of
// its own, over half a millisecond in a virtual machine whose idle cores halt. So after each
// round the helpers wait for the next one awake for a little while (rounds that follow each
// other closely), and only then sleep.
class RowWorkers {
  public:
    // threads 0: defaultThreads().
    explicit RowWorkers(int threads = 0);
    ~RowWorkers();
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;

    int threads() const { return static_cast<int>(helpers_.size()) + 1; }
    // One a core, at most four (more wait on memory rather than draw); the environment's
    // QZ_DRAW_THREADS, when set, says how many instead (at most 64).
    static int defaultThreads();
    void run(int pieces, const std::function<void(int piece)>& work);

    // How long the helpers wait awake after a round.
    static constexpr std::chrono::microseconds kLinger{250};

  private:
    using Clock = std::chrono::steady_clock;
    void serve();
    void take();
    // Whether a round after `seen` (or the end) came before `until`, waiting awake.
    bool awaitAwake(uint64_t seen, Clock::time_point until) const;

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    const std::function<void(int)>* work_ = nullptr;
    int pieces_ = 0;
    std::atomic<int> next_{0};
    std::atomic<uint64_t> round_{0};
    std::atomic<int> busy_{0};  // helpers still in this round
    std::atomic<bool> stopping_{false};
};

}  // namespace engine
