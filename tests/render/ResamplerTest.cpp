/*
 * Checks Resample against the double-precision reference and against itself. Each case must land
 * within one level of the reference, and every SIMD level and thread count must give identical
 * bytes. Further tests pin the in-place behaviour: a same size keeps the very buffer, row padding
 * is zeroed, flat colour stays exact, an empty source becomes white and a zero target empty, and
 * refused sizes or radii throw EResampleError without touching the bitmap. A failed allocation in
 * a memory-capped child must also surface as EResampleError, and two threads at once must get what
 * each gets alone.
 */
#include "render/uResampler.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "render/ReferenceResampler.h"
#include "render/uRowResampler.h"

namespace qr::test {
namespace {

struct TCase {
    int SourceWidth, SourceHeight, Width, Height;
};

std::string Name(const TCase& c, TResampleFilter filter)
{
    return std::string(filter == TResampleFilter::Box ? "Box " : "Lanczos3 ") + std::to_string(c.SourceWidth) + "x" +
           std::to_string(c.SourceHeight) + " -> " + std::to_string(c.Width) + "x" + std::to_string(c.Height);
}

// Shrinking and enlarging by whole and odd factors, both at once, tiny
// pictures, single rows and columns, extreme ratios, near-identity.
const TCase Cases[] = {
    {200, 150, 64, 48},  {64, 48, 200, 150}, {97, 61, 97, 61},  {5000, 1, 3, 2},    {1, 1, 5, 7},
    {1, 1, 1, 1},        {1, 300, 4, 17},    {300, 1, 1, 1},    {37, 23, 1, 1},     {2, 2, 3, 3},
    {120, 80, 121, 79},  {640, 480, 148, 111}, {7, 5, 300, 200}, {3, 2, 2, 3},      {600, 20, 17, 60},
    {1, 40, 1, 3},       {33, 1, 500, 1},    {1600, 1200, 148, 111}, {336, 222, 168, 111}, {4, 400, 400, 4},
};

const TSimdLevel Levels[] = {TSimdLevel::Scalar, TSimdLevel::Sse2, TSimdLevel::Avx2};
const TResampleFilter Filters[] = {TResampleFilter::Lanczos3, TResampleFilter::Box};

// Works on a copy so that one source can feed many calls. The default tuning is the baseline that
// every explicit kernel level and thread count must match.
TBitmap Resampled(const TBitmap& source, const TCase& c, TResampleFilter filter, TResampleTuning tuning = {})
{
    TBitmap bitmap = CopyOf(source);
    Resample(bitmap, c.Width, c.Height, filter, 0, tuning);
    return bitmap;
}

// Within one level of the double-precision reference everywhere, and the
// same bytes from every kernel level and every split between threads.
TEST(Resampler, MatchesTheReferenceWithEveryKernelAndThreadCount)
{
    for (const TCase& c : Cases)
        for (TResampleFilter filter : Filters) {
            SCOPED_TRACE(Name(c, filter));
            const TBitmap source = SyntheticPhoto(c.SourceWidth, c.SourceHeight);
            const TBitmap reference = ReferenceResample(source, c.Width, c.Height, filter);
            const TBitmap result = Resampled(source, c, filter);
            ASSERT_EQ(result.Width(), c.Width);
            ASSERT_EQ(result.Height(), c.Height);
            // One level of slack covers the fixed-point arithmetic against the reference's
            // doubles.
            EXPECT_LE(MaxChannelDifference(result, reference), 1);
            // Exact equality, not closeness: a SIMD level or a split of rows between threads must
            // never change a byte.
            for (TSimdLevel level : Levels)
                for (int threads : {1, 2})
                    EXPECT_TRUE(SamePixels(Resampled(source, c, filter, {threads, level}), result))
                        << "kernel level " << static_cast<int>(level) << ", " << threads << " threads";
        }
}

TEST(Resampler, ASameSizeLeavesTheVeryPixels)
{
    for (TResampleFilter filter : Filters) {
        TBitmap bitmap = SyntheticPhoto(41, 29);
        const TBitmap before = CopyOf(bitmap);
        const std::uint8_t* bits = bitmap.Bits();
        Resample(bitmap, 41, 29, filter);
        // An unchanged size must return early and keep the same buffer, not a copy.
        EXPECT_EQ(bitmap.Bits(), bits);
        EXPECT_TRUE(SamePixels(bitmap, before));
    }
}

// A result row is written whole, padding included, so that a file made of it
// holds no stray memory.
TEST(Resampler, ZeroesTheRowPadding)
{
    TBitmap bitmap = SyntheticPhoto(50, 40);
    Resample(bitmap, 5, 7, TResampleFilter::Lanczos3);
    // Five pixels take 15 bytes, and rows are padded to a stride of 16, so byte 15 of each row is
    // padding only.
    ASSERT_EQ(bitmap.Stride(), 16u);
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(bitmap.Scanline(y)[15], 0) << "row " << y;
}

TEST(Resampler, FlatColourStaysExact)
{
    TBitmap bitmap;
    bitmap.SetSize(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            std::uint8_t* p = bitmap.Scanline(y) + 3 * x;
            p[0] = 10, p[1] = 128, p[2] = 250;
        }
    // Weights are normalised to sum to one, so a flat colour must survive exactly. PixelRGB reads
    // byte 2 as the high byte: 250, 128, 10 give 0xFA800A.
    Resample(bitmap, 77, 333, TResampleFilter::Lanczos3);
    for (int y = 0; y < 333; ++y)
        for (int x = 0; x < 77; ++x)
            ASSERT_EQ(bitmap.PixelRGB(x, y), 0xFA800Au) << x << "," << y;
}

TEST(Resampler, EmptyAndZeroSizes)
{
    struct TEmptyCase {
        int SourceWidth, SourceHeight, Width, Height;
        bool White;  // else: no pixels
    };
    // A source without pixels but a non-zero target gives a white picture of the target size; a
    // zero target side gives an empty one.
    const TEmptyCase cases[] = {
        {0, 0, 5, 4, true}, {0, 7, 3, 3, true}, {6, 0, 2, 9, true},
        {5, 5, 0, 5, false}, {5, 5, 4, 0, false}, {5, 5, 0, 0, false}, {0, 0, 0, 0, false},
    };
    for (const TEmptyCase& c : cases)
        for (TResampleFilter filter : Filters) {
            SCOPED_TRACE(Name({c.SourceWidth, c.SourceHeight, c.Width, c.Height}, filter));
            TBitmap bitmap = SyntheticPhoto(c.SourceWidth, c.SourceHeight);
            Resample(bitmap, c.Width, c.Height, filter);
            EXPECT_EQ(bitmap.Width(), c.Width);
            EXPECT_EQ(bitmap.Height(), c.Height);
            EXPECT_EQ(bitmap.Empty(), !c.White);
            for (int y = 0; c.White && y < c.Height; ++y)
                for (int x = 0; x < c.Width; ++x)
                    ASSERT_EQ(bitmap.PixelRGB(x, y), 0xFFFFFFu);
        }
}

TEST(Resampler, RefusesImpossibleSizesAndRadiiLeavingTheBitmap)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TBadCase {
        int Width, Height;
        double Radius;
    };
    // Rejected are negative sides, a side of 65536, sizes whose sides pass but whose area does not
    // (20000 x 20000, while 16384 x 16384 below is allowed), and radii of -1, 0.2, 65 and NaN.
    const TBadCase cases[] = {
        {-1, 10, 0},    {10, -1, 0},   {65536, 1, 0}, {1, 65536, 0}, {65535, 65535, 0}, {20000, 20000, 0},
        {10, 10, -1.0}, {10, 10, 0.2}, {10, 10, 65},  {10, 10, nan},
    };
    for (const TBadCase& c : cases) {
        TBitmap bitmap = SyntheticPhoto(9, 8);
        const TBitmap before = CopyOf(bitmap);
        EXPECT_THROW(Resample(bitmap, c.Width, c.Height, TResampleFilter::Lanczos3, c.Radius), EResampleError)
            << c.Width << "x" << c.Height << " radius " << c.Radius;
        EXPECT_TRUE(SamePixels(bitmap, before));
    }
    TBitmap bitmap;
    // EXPECT_THROW also accepts any type derived from EQuindleError.
    EXPECT_THROW(Resample(bitmap, 70000, 1, TResampleFilter::Box), EQuindleError);
}

TEST(Resampler, AWiderRadiusStillKeepsAFlatPictureFlat)
{
    TBitmap bitmap;
    bitmap.SetSize(40, 30);
    // A wider radius still renormalises its weights, so the white of a fresh bitmap stays pure
    // white.
    Resample(bitmap, 13, 50, TResampleFilter::Lanczos3, 5.5);
    EXPECT_EQ(bitmap.Width(), 13);
    EXPECT_EQ(bitmap.PixelRGB(6, 25), 0xFFFFFFu);
}

// Runs body in a child whose address space is capped, so that the large
// allocation of the result fails there; the child's exit code tells.
int InChildWithLittleMemory(void (*body)())
{
    // The child caps its address space at 512 MiB (512 << 20). It exits 0 on EResampleError, 1 if
    // the body returns, and 2 on any other exception. _exit skips the test framework's teardown in
    // the child, and death by a signal yields -1.
    const pid_t child = ::fork();
    if (child == 0) {
        const rlim_t limit = rlim_t{512} << 20;
        const rlimit cap{limit, limit};
        ::setrlimit(RLIMIT_AS, &cap);
        try {
            body();
            ::_exit(1);
        } catch (const EResampleError&) {
            ::_exit(0);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitizer = true;
#else
constexpr bool Sanitizer = false;
#endif

TEST(Resampler, AFailedAllocationIsAnEResampleError)
{
    if (Sanitizer)
        GTEST_SKIP() << "a sanitizer reserves more address space than the cap allows";
    // 16384 x 16384 is an allowed size whose 805 MB cannot be had under the cap.
    EXPECT_EQ(InChildWithLittleMemory([] {
                  TBitmap bitmap = SyntheticPhoto(4, 4);
                  Resample(bitmap, 16384, 16384, TResampleFilter::Box);
              }),
              0);
    // The row resampler is constructed directly, so its own allocations must fail the same way.
    EXPECT_EQ(InChildWithLittleMemory([] { TRowResampler(4, 4, 16384, 16384, TResampleFilter::Box); }), 0);
}

// Two threads at once on their own bitmaps (the preview worker and the
// applier do this) get what each gets alone.
TEST(Resampler, TwoCallersAtOnce)
{
    const TBitmap photo = SyntheticPhoto(900, 700);
    const TBitmap wantBox = Resampled(photo, {900, 700, 148, 111}, TResampleFilter::Box);
    const TBitmap wantLanczos = Resampled(photo, {900, 700, 1024, 768}, TResampleFilter::Lanczos3);
    // Each flag is written by only one thread and read only after join.
    bool boxSame = true, lanczosSame = true;
    std::thread preview([&] {
        for (int i = 0; i < 10; ++i)
            boxSame = boxSame && SamePixels(Resampled(photo, {900, 700, 148, 111}, TResampleFilter::Box), wantBox);
    });
    for (int i = 0; i < 4; ++i)
        lanczosSame = lanczosSame &&
                      SamePixels(Resampled(photo, {900, 700, 1024, 768}, TResampleFilter::Lanczos3), wantLanczos);
    preview.join();
    EXPECT_TRUE(boxSame);
    EXPECT_TRUE(lanczosSame);
}

}  // namespace
}  // namespace qr::test
