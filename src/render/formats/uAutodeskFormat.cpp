#include "render/formats/uAutodeskFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TAutodeskFormat::CanLoad(TBytes) const { return false; }

bool TAutodeskFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TAutodeskFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
