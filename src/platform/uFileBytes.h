#pragma once
// A whole file, read into memory once, as one span of bytes. Read rather than
// mapped: a mapping of a file that another program truncates meanwhile would
// kill the process on access, and one read of a picture costs about 1% of its
// decoding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace qr {

class TFileBytes {
public:
    // Reads at most limit bytes. Raises EOSError when the file cannot be
    // opened or read, or is not a regular file.
    explicit TFileBytes(const std::string& fileName, std::size_t limit = SIZE_MAX);
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;

    std::span<const std::uint8_t> Bytes() const { return {FData, FSize}; }
    // False when the file holds more than the limit let through.
    bool Whole() const { return FWhole; }

    // True for an existing file that is not a folder.
    static bool FileExists(const std::string& fileName);

private:
    std::unique_ptr<std::uint8_t[]> FBuffer;
    const std::uint8_t* FData = nullptr;
    std::size_t FSize = 0;
    bool FWhole = true;
};

}  // namespace qr
