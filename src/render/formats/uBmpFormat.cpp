#include "render/formats/uBmpFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TBmpFormat::CanLoad(TBytes) const { return false; }

bool TBmpFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TBmpFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
