#include "render/formats/uSgiFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TSgiFormat::CanLoad(TBytes) const { return false; }

bool TSgiFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TSgiFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
