#pragma once
// The top-level guard. Every entry point from the toolkit (slot, event
// handler, timer, native event) runs its work through Guard: an error that
// escapes is discarded there without a message or a log, and the operation
// simply stops at the point of the error.
#include <atomic>
#include <exception>

namespace qr {

class TApplicationEvents {
public:
    template <class F>
    static void Guard(F&& work) noexcept
    {
        try {
            work();
        } catch (...) {
            ApplicationEventsException(std::current_exception());
        }
    }

    static void ApplicationEventsException(std::exception_ptr error) noexcept;

    // How many errors were discarded, for tests and diagnostics.
    static unsigned DiscardedCount() noexcept;

private:
    static std::atomic<unsigned> FDiscarded;
};

}  // namespace qr
