#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace testing_support {

// Opens a FIFO from the other end after a few seconds and closes it again, so that code
// stuck opening or reading it comes free: the test then fails instead of hanging.
class FifoWatchdog {
  public:
    explicit FifoWatchdog(std::string path) : path_(std::move(path)) {
        thread_ = std::thread([this] {
            for (int i = 0; i < 60 && !done_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (done_) return;
            released_ = true;
            // Both ends in turn: a reader waits for a writer, a writer for a reader.
            int w = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            int r = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (w >= 0) ::close(w);
            if (r >= 0) ::close(r);
        });
    }
    ~FifoWatchdog() {
        done_ = true;
        thread_.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;
    // Whether it had to free the FIFO: what used it waited on it.
    bool released() const { return released_; }

  private:
    std::string path_;
    std::atomic<bool> done_{false}, released_{false};
    std::thread thread_;
};

}  // namespace testing_support
