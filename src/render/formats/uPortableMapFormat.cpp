#include "render/formats/uPortableMapFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TPortableMapFormat::CanLoad(TBytes) const { return false; }

bool TPortableMapFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TPortableMapFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
