#include "render/uBitmap.h"

#include <sys/mman.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace qr {

namespace {

// A new bitmap is fresh memory: every first touch of a 4 KB page is a page
// fault, 17,000 of them for a 6000 x 4000 picture, and on a virtual machine
// those cost more than decoding the picture does. Asking for 2 MB pages makes
// that a few dozen. Only advice: where the kernel declines, nothing changes.
void AdviseLargePages(std::uint8_t* bits, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t Page = 4096;
    constexpr std::size_t Worthwhile = 4 * 1024 * 1024;
    if (bytes < Worthwhile)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(bits);
    const std::uintptr_t first = (begin + Page - 1) & ~(Page - 1);
    const std::uintptr_t end = (begin + bytes) & ~(Page - 1);
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)bits;
    (void)bytes;
#endif
}

}  // namespace

bool TBitmap::SizeAllowed(std::int64_t width, std::int64_t height)
{
    return width >= 0 && height >= 0 && width <= MaxSide && height <= MaxSide &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= MaxPixels;
}

void TBitmap::SetSizeUninitialized(int width, int height)
{
    if (!SizeAllowed(width, height))
        throw std::length_error("bitmap size out of range");
    if (width == 0 || height == 0) {
        Clear();
        FWidth = width;
        FHeight = height;
        return;
    }
    const std::size_t stride = StrideFor(width);
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    if (!FBits || ByteSize() != bytes) {
        FBits = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        AdviseLargePages(FBits.get(), bytes);
    }
    FWidth = width;
    FHeight = height;
    FStride = stride;
}

void TBitmap::SetSize(int width, int height)
{
    SetSizeUninitialized(width, height);
    if (FBits)
        std::memset(FBits.get(), 0xFF, ByteSize());
}

void TBitmap::Clear()
{
    FBits.reset();
    FWidth = FHeight = 0;
    FStride = 0;
}

void TBitmap::Swap(TBitmap& other) noexcept
{
    std::swap(FWidth, other.FWidth);
    std::swap(FHeight, other.FHeight);
    std::swap(FStride, other.FStride);
    std::swap(FBits, other.FBits);
}

std::uint32_t TBitmap::PixelRGB(int x, int y) const
{
    const std::uint8_t* p = Scanline(y) + static_cast<std::size_t>(x) * 3;
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

}  // namespace qr
