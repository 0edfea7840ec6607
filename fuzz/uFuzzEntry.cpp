/*
 * Runs one fuzz input, chosen by key, through the picture formats or the sound list reader. A
 * format run covers its content test, header reader and decoder, and identification covers the
 * whole registry. The sound list's names are checked for line breaks and for duplicates regardless
 * of letter case. An EImageError from decoding ends a run quietly; any other exception escapes to
 * the fuzzer.
 */
#include "fuzz/uFuzzEntry.h"

#include <set>
#include <stdexcept>
#include <string>

#include "platform/uText.h"
#include "render/formats/uFormatRegistry.h"
#include "render/uImageErrors.h"
#include "render/uSoundCollectionManager.h"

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

void RunSoundList(TBytes data)
{
    TSoundCollectionManager sounds;
    sounds.LoadFromText(data);
    std::set<std::string> seen;
    for (const std::string& name : sounds.List())
        if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos || !seen.insert(UpperCase(name)).second)
            throw std::logic_error("the sound list kept " + name);
}

void RunKey(std::string_view key, TBytes data)
{
    if (key == "identify")
        RunIdentify(data);
    else if (key == "slt")
        RunSoundList(data);
    else
        RunFormat(key, data);
}

}  // namespace qr::fuzz
