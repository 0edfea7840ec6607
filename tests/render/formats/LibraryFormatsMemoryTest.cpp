// Pictures decoded through their own libraries that declare a huge size: a
// decode holds at most the decode limit at once, and one that would need
// more is refused before anything is allocated, naming the file and the size.
//
// Each decode runs in a child process whose address space is limited to
// what the test allows, so a decoder that allocates past it fails there
// instead of taking gigabytes from the machine.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <tuple>

#include "render/formats/FormatTestSupport.h"
#include "render/uImageErrors.h"
#include "render/uImageLoader.h"

namespace qr::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressLimitWorks = false;  // the sanitizer reserves terabytes of shadow
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressLimitWorks = false;
#else
constexpr bool AddressLimitWorks = true;
#endif
#else
constexpr bool AddressLimitWorks = true;
#endif

std::uint64_t AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// Runs body in a child process that may map at most extraBytes more than it
// has mapped when it starts. Returns body's answer ("" for success), or what
// ended the child.
std::string RunWithin(std::uint64_t extraBytes, const std::function<std::string()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (AddressLimitWorks) {
            const rlimit limit{AddressSpaceInUse() + extraBytes, AddressSpaceInUse() + extraBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        std::string answer;
        try {
            answer = body();
        } catch (const std::exception& e) {
            answer = std::string("unexpected error: ") + e.what();
        }
        const ssize_t written = ::write(channel[1], answer.data(), answer.size());
        ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "the decode was killed by signal " + std::to_string(WTERMSIG(status)) + " " + answer;
    return answer;
}

std::string HugeFixture(const std::string& key, const std::string& name)
{
    return (FixtureDir(key) / "huge" / name).string();
}

constexpr std::uint64_t MB = 1 << 20;

struct TRefusal {
    const char* Key;
    const char* File;
    const char* Size;  // as the refusal names it
};

class LibraryFormatsRefuse : public ::testing::TestWithParam<TRefusal> {};

// Refused through the loader before the library allocates the picture: the
// child may not map even the bitmap that the picture's size alone allows.
TEST_P(LibraryFormatsRefuse, AHugeDeclaredPictureAtOnceNamingTheFileAndSize)
{
    const TRefusal& c = GetParam();
    const std::string file = HugeFixture(c.Key, c.File);
    const std::string answer = RunWithin(256 * MB, [&]() -> std::string {
        TBitmap bitmap;
        try {
            TImageLoader().LoadFromFile(bitmap, file);
        } catch (const EImageTooLarge& e) {
            const std::string what = e.what();
            if (what.rfind(file + ": ", 0) != 0 ||
                what.find(std::string(c.Size) + " pixels needs ") == std::string::npos ||
                what.find("more than the limit of 768 MB") == std::string::npos)
                return "refused as: " + what;
            return "";
        }
        return "decoded to " + std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height());
    });
    EXPECT_EQ(answer, "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LibraryFormatsRefuse,
                         ::testing::Values(
                             // Lossless with alpha: libwebp's 32-bit pixels, the B,G,R,A rows, the bitmap.
                             TRefusal{"webp", "transparent16383.webp", "16383 x 16383"},
                             // 8-bit 4:2:0: the codec's planes and state, the bitmap.
                             TRefusal{"avif", "extents16384.avif", "16384 x 16384"},
                             TRefusal{"heif", "extents16384.heic", "16384 x 16384"},
                             // Lossless: libjxl's 32-bit samples of three channels, the bitmap.
                             TRefusal{"jxl", "header16384.jxl", "16384 x 16384"}),
                         [](const auto& param) { return std::string(param.param.Key); });

// An animation's canvas of 8192 x 8192 with one 2 x 2 frame in its corner
// costs its bitmap (192 MB) and the frame, not canvases of its own.
TEST(LibraryFormatsMemory, AWebpAnimationOnAHugeCanvasDecodesOnlyItsFrame)
{
    const std::string file = HugeFixture("webp", "corner8192.webp");
    const std::string answer = RunWithin(400 * MB, [&]() -> std::string {
        TBitmap bitmap;
        TImageLoader().LoadFromFile(bitmap, file);
        if (bitmap.Width() != 8192 || bitmap.Height() != 8192)
            return "decoded to " + std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height());
        for (const auto& [x, y, rgb] : {std::tuple{8190, 8190, 0xFF0000u},
                                        {8191, 8191, 0xFF0000u},
                                        {8189, 8190, 0xFFFFFFu},
                                        {0, 0, 0xFFFFFFu},
                                        {4000, 8191, 0xFFFFFFu}})
            if (bitmap.PixelRGB(x, y) != rgb)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(bitmap.PixelRGB(x, y));
        return "";
    });
    EXPECT_EQ(answer, "");
}

}  // namespace
}  // namespace qr::test
