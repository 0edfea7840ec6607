#include "render/formats/uIconFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TIconFormat::CanLoad(TBytes) const { return false; }

bool TIconFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TIconFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
