/*
 * Counts, in one process-wide atomic counter, the errors that Guard discards, for DiscardedCount
 * to read back.
 */
#include "platform/uApplicationEvents.h"

namespace qr {

std::atomic<unsigned> TApplicationEvents::FDiscarded{0};

void TApplicationEvents::ApplicationEventsException(std::exception_ptr) noexcept
{
    // Relaxed order is enough, since only the total is read and no other data rides on it.
    FDiscarded.fetch_add(1, std::memory_order_relaxed);
}

unsigned TApplicationEvents::DiscardedCount() noexcept
{
    return FDiscarded.load(std::memory_order_relaxed);
}

}  // namespace qr
