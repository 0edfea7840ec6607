#include "render/formats/uPhotoCdFormat.h"

#include <array>
#include <cstring>

#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

constexpr std::size_t KSignatureOffset = 0x800;
constexpr char KSignature[] = "PCD_IPI";
constexpr std::size_t KSignatureSize = sizeof(KSignature) - 1;
// Low two bits: how far the stored picture must turn counter-clockwise to
// stand upright, in quarter turns.
constexpr std::size_t KOrientationOffset = 0xE02;
// The base image: sector 96, 768 x 512, stored as groups of two luma rows
// followed by one row each of the two chroma planes at half resolution.
constexpr std::size_t KBaseOffset = 0x30000;
constexpr int KBaseWidth = 768;
constexpr int KBaseHeight = 512;
constexpr std::size_t KGroupSize = KBaseWidth * 2 + KBaseWidth / 2 * 2;
constexpr std::size_t KBaseSize = KGroupSize * (KBaseHeight / 2);

// PhotoYCC to RGB with Kodak's published coefficients:
//   L = 1.3584 Y, C1' = 2.2179 (C1 - 156), C2' = 1.8215 (C2 - 137),
//   R = L + C2', G = L - 0.194 C1' - 0.509 C2', B = L + C1',
// clipped to 0..255. The encoding keeps headroom above reference white
// (Y 188 is white), which clipping gives up. Tables in 16.16 fixed point.
constexpr int KFixedShift = 16;

constexpr int Fixed(double v) { return static_cast<int>(v * (1 << KFixedShift) + (v < 0 ? -0.5 : 0.5)); }

struct TYccTables {
    std::array<int, 256> L{}, RfromC2{}, GfromC1{}, GfromC2{}, BfromC1{};
};

constexpr TYccTables MakeYccTables()
{
    TYccTables t;
    for (int i = 0; i < 256; ++i) {
        const double c1 = 2.2179 * (i - 156);
        const double c2 = 1.8215 * (i - 137);
        t.L[i] = Fixed(1.3584 * i);
        t.RfromC2[i] = Fixed(c2);
        t.GfromC1[i] = Fixed(-0.194 * c1);
        t.GfromC2[i] = Fixed(-0.509 * c2);
        t.BfromC1[i] = Fixed(c1);
    }
    return t;
}

constexpr TYccTables KYcc = MakeYccTables();

std::uint8_t Clip(int fixed)
{
    const int v = (fixed + (1 << (KFixedShift - 1))) >> KFixedShift;
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

bool HasSignature(TBytes data)
{
    return data.size() >= KSignatureOffset + KSignatureSize &&
           std::memcmp(data.data() + KSignatureOffset, KSignature, KSignatureSize) == 0;
}

// Quarter turns counter-clockwise, or -1 when the header is cut off before it.
int Orientation(TBytes data) { return data.size() > KOrientationOffset ? data[KOrientationOffset] & 3 : -1; }

}  // namespace

bool TPhotoCdFormat::CanLoad(TBytes data) const { return HasSignature(data); }

bool TPhotoCdFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    const int turns = Orientation(data);
    if (!HasSignature(data) || turns < 0)
        return false;
    const bool upright = turns % 2 == 0;
    props.Width = upright ? KBaseWidth : KBaseHeight;
    props.Height = upright ? KBaseHeight : KBaseWidth;
    props.BitsPerPixel = 24;
    return true;
}

void TPhotoCdFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    const TBytes data = source.Data;
    if (!HasSignature(data))
        throw EImageDamaged(Name(), KSignatureOffset, "no PCD_IPI signature");
    if (data.size() < KBaseOffset + KBaseSize)
        throw EImageDamaged(Name(), data.size(), "base image cut off");
    const int turns = Orientation(data);
    const bool upright = turns % 2 == 0;
    PrepareBitmap(out, Name(), upright ? KBaseWidth : KBaseHeight, upright ? KBaseHeight : KBaseWidth);

    // Where stored pixel (x, y) lands after the turn, as a start and a step
    // per x within the stored row, in bytes of the output.
    const auto stride = static_cast<std::ptrdiff_t>(out.Stride());
    std::uint8_t* const bits = out.Bits();
    for (int y = 0; y < KBaseHeight; ++y) {
        const std::uint8_t* group = data.data() + KBaseOffset + KGroupSize * static_cast<std::size_t>(y / 2);
        const std::uint8_t* luma = group + KBaseWidth * (y % 2);
        const std::uint8_t* c1 = group + KBaseWidth * 2;
        const std::uint8_t* c2 = c1 + KBaseWidth / 2;
        std::uint8_t* dst = nullptr;
        std::ptrdiff_t step = 0;
        switch (turns) {
        case 0: dst = bits + stride * y; step = 3; break;
        case 1: dst = bits + stride * (KBaseWidth - 1) + 3 * y; step = -stride; break;
        case 2: dst = bits + stride * (KBaseHeight - 1 - y) + 3 * (KBaseWidth - 1); step = -3; break;
        default: dst = bits + 3 * (KBaseHeight - 1 - y); step = stride; break;
        }
        for (int x = 0; x < KBaseWidth; ++x, dst += step) {
            const int l = KYcc.L[luma[x]];
            const int u = c1[x / 2];
            const int v = c2[x / 2];
            PutRGB(dst, Clip(l + KYcc.RfromC2[v]), Clip(l + KYcc.GfromC1[u] + KYcc.GfromC2[v]), Clip(l + KYcc.BfromC1[u]));
        }
    }
}

}  // namespace qr
