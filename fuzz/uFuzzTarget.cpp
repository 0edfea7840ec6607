// One libFuzzer target; the build makes one per format key (QR_FUZZ_KEY), and
// one for content identification (key "identify").
#include <cstdint>
#include <string_view>

#include "fuzz/uFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view key = QR_FUZZ_KEY;
    const qr::TBytes bytes(data, size);
    if (key == "identify")
        qr::fuzz::RunIdentify(bytes);
    else
        qr::fuzz::RunFormat(key, bytes);
    return 0;
}
