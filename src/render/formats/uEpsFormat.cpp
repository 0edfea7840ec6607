#include "render/formats/uEpsFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TEpsFormat::CanLoad(TBytes) const { return false; }

bool TEpsFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TEpsFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
