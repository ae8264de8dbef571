// GoogleTest's Notification is written with std::mutex and
// std::condition_variable, which the win32 thread model of mingw-w64's
// libstdc++ does not have. NUBO's tests never start a thread; this stand-in
// keeps GoogleTest's own threading helpers compiling and correct.
#pragma once

#include <atomic>

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    void Notify() { notified_.store(true); }
    void WaitForNotification() {
        while (!notified_.load()) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace testing::internal
