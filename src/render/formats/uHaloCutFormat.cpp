#include "render/formats/uHaloCutFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool THaloCutFormat::CanLoad(TBytes) const { return false; }

bool THaloCutFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void THaloCutFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
