/*
 * Builds the messages of the picture-loading errors from a format name and the fault's
 * particulars. EImageError keeps the detail apart from the full message, so SetFileName can add
 * the file name later. EFileOpenError adds it at once.
 */
#include "render/uImageErrors.h"

#include <cstring>

#include "render/uBitmap.h"

namespace qr {

// Ties the decode budget to the largest bitmap at 3 bytes a pixel, so a change to MaxPixels stops
// the build until MaxDecodeBytes matches it.
static_assert(MaxDecodeBytes == 3 * TBitmap::MaxPixels);

EImageError::EImageError(std::string detail)
    : EQuindleError(detail), FDetail(std::move(detail)), FMessage(FDetail)
{
}

void EImageError::SetFileName(std::string fileName)
{
    FFileName = std::move(fileName);
    // The message is rebuilt from the detail each time, so a second call replaces the prefix
    // rather than stacking it: "a.jpg" then "b.jpg" gives "b.jpg: detail".
    FMessage = FFileName.empty() ? FDetail : FFileName + ": " + FDetail;
}

EUnregisteredExtension::EUnregisteredExtension(std::string_view extension)
    : EImageError(extension.empty()
                      ? std::string("no picture format is registered for files without an extension")
                      : "no picture format is registered for the extension \"." + std::string(extension) + "\"")
{
}

EFileOpenError::EFileOpenError(std::string_view fileName, int errorNumber)
    : EImageError("cannot open the file: " + std::string(std::strerror(errorNumber)))
{
    SetFileName(std::string(fileName));
}

EImageDamaged::EImageDamaged(std::string_view format, std::uint64_t offset, std::string_view what)
    : EImageError("damaged " + std::string(format) + " data at offset " + std::to_string(offset) + ": " +
                  std::string(what)),
      FOffset(offset)
{
}

EImageUnsupported::EImageUnsupported(std::string_view format, std::string_view variant)
    : EImageError("unsupported " + std::string(format) + " variant: " + std::string(variant))
{
}

EImageTooLarge::EImageTooLarge(std::string_view format, std::int64_t width, std::int64_t height)
    : EImageError(std::string(format) + " picture of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels is larger than the limit of " + std::to_string(TBitmap::MaxPixels) + " pixels")
{
}

// Sizes in MB are shifted right by 20 bits and so round down: 3 << 28 bytes shows as 768 MB.
EImageTooLarge::EImageTooLarge(std::string_view format, std::int64_t width, std::int64_t height, std::uint64_t bytes)
    : EImageError(std::string(format) + " picture of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels needs " + std::to_string(bytes >> 20) + " MB to decode, more than the limit of " +
                  std::to_string(MaxDecodeBytes >> 20) + " MB")
{
}

}  // namespace qr
