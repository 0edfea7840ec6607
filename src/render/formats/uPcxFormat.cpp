#include "render/formats/uPcxFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TPcxFormat::CanLoad(TBytes) const { return false; }

bool TPcxFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TPcxFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
