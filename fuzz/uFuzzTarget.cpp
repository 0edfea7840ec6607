// One libFuzzer target; the build makes one per format key (QR_FUZZ_KEY), one
// for content identification (key "identify") and one for the sound list
// reader (key "slt").
#include <cstdint>

#include "fuzz/uFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qr::fuzz::RunKey(QR_FUZZ_KEY, qr::TBytes(data, size));
    return 0;
}
