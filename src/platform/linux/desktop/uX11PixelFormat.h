#pragma once
// Pixels in the form an X server's screen keeps them: the root visual's
// colour masks, the pixmap format's bits per pixel and row padding, and the
// server's byte order. TrueColor screens of 16, 24 and 32 bits per pixel.
#include <cstddef>
#include <cstdint>

#include "platform/linux/desktop/uDesktopBackend.h"
#include "platform/linux/desktop/uXcbConnection.h"

namespace qr {

class TX11PixelFormat {
public:
    // The format of the connection's default screen; raises EX11Error for
    // screens of any other kind (palette screens, 8 bits per pixel).
    explicit TX11PixelFormat(TXcbConnection& connection);

    std::uint8_t Depth() const { return FDepth; }
    int BytesPerPixel() const { return FBytesPerPixel; }
    // Bytes of one row of width pixels, padded as the server wants.
    std::size_t Stride(int width) const;
    std::uint32_t Pixel(TRgb colour) const;
    // Writes width pixels of B,G,R triples as the server's pixels.
    void ConvertRow(const std::uint8_t* bgr, int width, std::uint8_t* out) const;

private:
    struct TChannel {
        int Shift = 0;
        std::uint32_t Max = 0;
    };
    static TChannel Channel(std::uint32_t mask);
    std::uint32_t Scale(std::uint8_t value, const TChannel& channel) const
    {
        return (value * channel.Max + 127) / 255 << channel.Shift;
    }
    void Store(std::uint32_t pixel, std::uint8_t* out) const;

    std::uint8_t FDepth = 0;
    int FBytesPerPixel = 0;
    int FScanlinePad = 32;
    bool FMsbFirst = false;
    TChannel FRed, FGreen, FBlue;
};

}  // namespace qr
