#include "platform/uFileBytes.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/uQuindleError.h"

namespace qr {

namespace {

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

TFileBytes::TFileBytes(const std::string& fileName)
{
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec))
        throw EOSError("cannot read " + fileName, EISDIR);
    errno = 0;
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        throw EOSError("cannot open " + fileName, errno ? errno : EIO);
    const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
    const std::size_t capacity = ec ? 0 : static_cast<std::size_t>(size);
    FBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(capacity ? capacity : 1);
    // The size may change while we read; what was read is what we have.
    const std::size_t done = std::fread(FBuffer.get(), 1, capacity, file.get());
    if (done < capacity && std::ferror(file.get()))
        throw EOSError("cannot read " + fileName, errno ? errno : EIO);
    FData = FBuffer.get();
    FSize = done;
}

bool TFileBytes::FileExists(const std::string& fileName)
{
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace qr
