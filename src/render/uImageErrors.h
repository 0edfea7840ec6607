#pragma once
// Errors of loading a picture. Each names the file (once the loader knows it)
// and what was wrong with it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/uQuindleError.h"

namespace qr {

class EImageError : public EQuindleError {
public:
    explicit EImageError(std::string detail);

    // The loader stamps the file name on errors raised below it.
    void SetFileName(std::string fileName);
    const std::string& FileName() const { return FFileName; }
    const std::string& Detail() const { return FDetail; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FDetail;
    std::string FFileName;
    std::string FMessage;
};

// No picture format is registered for the file's extension.
class EUnregisteredExtension : public EImageError {
public:
    explicit EUnregisteredExtension(std::string_view extension);
};

// The file exists but cannot be opened or read.
class EFileOpenError : public EImageError {
public:
    EFileOpenError(std::string_view fileName, int errorNumber);
};

// The data does not follow the format: truncated, damaged or malformed.
class EImageDamaged : public EImageError {
public:
    EImageDamaged(std::string_view format, std::uint64_t offset, std::string_view what);
    std::uint64_t Offset() const { return FOffset; }

private:
    std::uint64_t FOffset;
};

// A well-formed file of a variant the decoder does not read.
class EImageUnsupported : public EImageError {
public:
    EImageUnsupported(std::string_view format, std::string_view variant);
};

// The memory one decode may hold at once: as much as the largest picture's
// bitmap (2^28 pixels of 3 bytes).
constexpr std::uint64_t MaxDecodeBytes = std::uint64_t{3} << 28;

// The header claims a picture larger than the program will allocate.
class EImageTooLarge : public EImageError {
public:
    EImageTooLarge(std::string_view format, std::int64_t width, std::int64_t height);
    // The picture's size is allowed, but decoding it would take bytes.
    EImageTooLarge(std::string_view format, std::int64_t width, std::int64_t height, std::uint64_t bytes);
};

}  // namespace qr
