#include "render/formats/uPaintShopProFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TPaintShopProFormat::CanLoad(TBytes) const { return false; }

bool TPaintShopProFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TPaintShopProFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
