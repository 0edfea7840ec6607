#include "render/formats/uTargaFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TTargaFormat::CanLoad(TBytes) const { return false; }

bool TTargaFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TTargaFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
