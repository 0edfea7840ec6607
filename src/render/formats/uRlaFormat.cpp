#include "render/formats/uRlaFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TRlaFormat::CanLoad(TBytes) const { return false; }

bool TRlaFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TRlaFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
