#include "fuzz/uFuzzEntry.h"

#include <stdexcept>
#include <string>

#include "render/formats/uFormatRegistry.h"
#include "render/uImageErrors.h"

namespace qr::fuzz {

void RunFormat(std::string_view key, TBytes data)
{
    const TFormatEntry* entry = TFormatRegistry::Instance().FindByKey(key);
    if (!entry)
        throw std::logic_error("no format with the key " + std::string(key));
    const TImageFormat& format = *entry->Format;
    format.CanLoad(data);
    TImageProperties props;
    format.ReadImageProperties(data, props);
    TBitmap bitmap;
    try {
        format.Decode(TImageSource{data, {}}, bitmap);
    } catch (const EImageError&) {
        return;
    }
    // A decoded picture has the size it claims and every row is readable.
    volatile std::uint8_t sink = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        sink = sink + bitmap.Scanline(y)[0] + bitmap.Scanline(y)[bitmap.Width() * 3 - 1];
}

void RunIdentify(TBytes data)
{
    const TFormatEntry* entry = TFormatRegistry::Instance().IdentifyByContent(data);
    if (entry) {
        TImageProperties props;
        entry->Format->ReadImageProperties(data, props);
    }
}

}  // namespace qr::fuzz
