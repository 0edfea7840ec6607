#include "render/formats/uPhotoCdFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TPhotoCdFormat::CanLoad(TBytes) const { return false; }

bool TPhotoCdFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TPhotoCdFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
