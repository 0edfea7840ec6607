#pragma once
// Backing a freshly sized bitmap with large pages before it is first written.
#include <cstdint>

#include "render/uBitmap.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qr {

// A decoder's bitmap is new memory: every first touch of a 4 KB page is a page
// fault, 17,000 of them for a 6000 x 4000 picture, and on a virtual machine
// those cost more than decoding the picture does. Asking for 2 MB pages makes
// that a few dozen. Only advice: where the kernel declines, nothing changes.
inline void AdviseLargePages(TBitmap& bitmap)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Page = 4096;
    constexpr std::size_t Worthwhile = 4 * 1024 * 1024;
    const std::size_t bytes = bitmap.ByteSize();
    if (bytes < Worthwhile)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(bitmap.Bits());
    const std::uintptr_t first = (begin + Page - 1) & ~(Page - 1);
    const std::uintptr_t end = (begin + bytes) & ~(Page - 1);
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)bitmap;
#endif
}

}  // namespace qr
