/*
 * Adapts the two metafile players to the image format interface: header checks decide CanLoad, the
 * layout readers supply the picture size with 0 bits per pixel, and Decode hands the file bytes to
 * the matching player.
 */
#include "render/formats/uMetafileFormat.h"

#include "render/formats/uEmfPlayer.h"
#include "render/formats/uWmfPlayer.h"

namespace qr {

bool TWmfFormat::CanLoad(TBytes data) const { return WmfHeaderValid(data); }

bool TWmfFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    TWmfLayout layout;
    if (!ReadWmfLayout(data, layout))
        return false;
    props = {layout.Width, layout.Height, 0};
    return true;
}

void TWmfFormat::Decode(const TImageSource& source, TBitmap& out) const { PlayWmf(source.Data, out); }

bool TEmfFormat::CanLoad(TBytes data) const { return EmfHeaderValid(data); }

bool TEmfFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    TEmfLayout layout;
    if (!ReadEmfLayout(data, layout))
        return false;
    // The enhanced layout's size is narrowed to int for the properties.
    props = {static_cast<int>(layout.Width), static_cast<int>(layout.Height), 0};
    return true;
}

void TEmfFormat::Decode(const TImageSource& source, TBitmap& out) const { PlayEmf(source.Data, out); }

}  // namespace qr
