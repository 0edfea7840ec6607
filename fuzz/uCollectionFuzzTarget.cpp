// One libFuzzer target of the collection's readers; the build makes one per
// key (QR_FUZZ_KEY): "qdl" the package file, "wallpsl" the legacy list.
#include <cstdint>
#include <string_view>

#include "fuzz/uCollectionFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view key = QR_FUZZ_KEY;
    const std::span<const std::uint8_t> bytes(data, size);
    if (key == "qdl")
        qr::fuzz::RunPackage(bytes);
    else
        qr::fuzz::RunLegacyList(bytes);
    return 0;
}
