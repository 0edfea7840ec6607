#include "collection/uImageFileInfo.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>

#include "collection/uExtensionCache.h"
#include "collection/uPackageText.h"
#include "platform/uFileBytes.h"
#include "platform/uLocalTime.h"
#include "platform/uQuindleError.h"
#include "platform/uText.h"
#include "render/formats/uFormatRegistry.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

// Headers of every format fit here but for rare files with large metadata
// in front; those are read again whole.
constexpr std::size_t HeadBytes = 256 * 1024;

// Extensions that take the JPEG path when the content was not recognised. A
// substring test: ".j", ".jp" and ".ji" are in too.
constexpr std::string_view JpegExtensions = ".jpg .jpeg .jpe .jif";

// Formats reached by extension whose pictures are not bitmaps: they load
// but tell no facts.
bool TellsNoFacts(std::string_view key) { return key == "ico" || key == "wmf" || key == "emf" || key == "jpeg"; }

// A bitmap's depth as its pixel format names it: 16 bits are 15-bit pixels;
// depths without a pixel format give 0.
std::int32_t BitmapBitCount(int bits)
{
    switch (bits) {
    case 1:
    case 4:
    case 8:
    case 15:
    case 24:
    case 32:
        return bits;
    case 16:
        return 15;
    default:
        return 0;
    }
}

class THead {
public:
    explicit THead(const std::string& fileName) : FFileName(fileName)
    {
        try {
            FFile.emplace(fileName, HeadBytes);
        } catch (const EOSError& e) {
            FError = e.ErrorNumber();
        }
    }
    bool Opened() const { return FFile.has_value(); }
    // Raises the open error as the picture readers report it.
    TBytes Bytes() const
    {
        if (!FFile)
            throw EFileOpenError(FFileName, FError);
        return FFile->Bytes();
    }
    // The header reader over the head, then over the whole file when the head
    // was not enough.
    bool ReadProperties(const TImageFormat& format, TImageProperties& props) const
    {
        if (format.ReadImageProperties(Bytes(), props))
            return true;
        if (!FFile->Truncated())
            return false;
        const TFileBytes whole(FFileName);
        return format.ReadImageProperties(whole.Bytes(), props);
    }

private:
    const std::string& FFileName;
    std::optional<TFileBytes> FFile;
    int FError = 0;
};

}  // namespace

void TImageFileInfo::SetFileName(const std::string& name)
{
    if (name == FFileName)
        return;
    FFileName = name;
    FBitCount = FHeight = FWidth = 0;
    FFactsRead = false;
}

std::int32_t TImageFileInfo::GetBitCount()
{
    ReadFacts();
    return FBitCount;
}

std::int32_t TImageFileInfo::GetHeight()
{
    ReadFacts();
    return FHeight;
}

std::int32_t TImageFileInfo::GetWidth()
{
    ReadFacts();
    return FWidth;
}

double TImageFileInfo::GetModified() const { return ModifiedOf(FFileName); }

std::int32_t TImageFileInfo::GetFileSize() const { return FileSizeOf(FFileName); }

std::string TImageFileInfo::GetTypeName() const { return TypeNameOfExtension(ExtensionWithDot(FFileName)); }

void TImageFileInfo::ReadFacts()
{
    if (FFactsRead)
        return;
    FBitCount = FHeight = FWidth = 0;
    const TFormatRegistry& registry = TFormatRegistry::Instance();
    TImageProperties props;
    try {
        const THead head(FFileName);
        const std::string extension = LowerCase(ExtensionWithDot(FFileName));
        if (const TFormatEntry* known = head.Opened() ? registry.IdentifyByContent(head.Bytes()) : nullptr) {
            // Whatever the header reader found, also when it gave up.
            head.ReadProperties(*known->Format, props);
        } else if (!extension.empty() && JpegExtensions.find(extension) != std::string_view::npos) {
            if (!head.ReadProperties(*registry.FindByKey("jpeg")->Format, props))
                throw EImageDamaged("JPEG", 0, "no readable header");
            props.BitsPerPixel = 24;
        } else {
            // Reached by the extension, as a picture loader would be.
            const std::string bare = extension.empty() ? extension : extension.substr(1);
            const TFormatEntry* byName = registry.FindByExtension(bare);
            if (!byName)
                throw EUnregisteredExtension(bare);
            if (!head.ReadProperties(*byName->Format, props))
                throw EImageDamaged(byName->Format->Name(), 0, "no readable header");
            if (TellsNoFacts(byName->Key))
                props = {};
            else
                props.BitsPerPixel = BitmapBitCount(props.BitsPerPixel);
        }
    } catch (EImageError& e) {
        e.SetFileName(FFileName);
        throw;
    }
    FWidth = props.Width;
    FHeight = props.Height;
    FBitCount = props.BitsPerPixel;
    FFactsRead = true;
}

std::int32_t FileSizeOf(const std::string& fileName)
{
    struct stat st {};
    if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0)
        return -1;
    if (S_ISDIR(st.st_mode))
        return 0;
    return st.st_size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(st.st_size);
}

double ModifiedOf(const std::string& fileName)
{
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0)
        throw EOSError("cannot read the time of " + fileName, errno);
    return StoredTime(LocalDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec));
}

std::string ExtensionWithDot(const std::string& fileName)
{
    const std::size_t dot = fileName.find_last_of('.');
    const std::size_t slash = fileName.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return fileName.substr(dot);
}

}  // namespace qr
