#include "render/formats/uTiffFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TTiffFormat::CanLoad(TBytes) const { return false; }

bool TTiffFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TTiffFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
