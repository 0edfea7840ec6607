#pragma once
// One picture format: its content test, its header reader and its decoder.
//
// Formats keep no mutable state; one object serves every thread at once.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/uDesktop.h"
#include "render/uBitmap.h"

namespace qr {

using TBytes = std::span<const std::uint8_t>;

// Width, height and bits per pixel as a file's header gives them.
struct TImageProperties {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
};

// What a decoder reads: the whole file in memory, and its name so that a format
// can find a companion file beside it. FileName is empty when there is no file
// (fuzzing, tests from memory); companion files are then simply absent.
struct TImageSource {
    TBytes Data;
    std::string FileName;
};

// Decides from a picture's own size the size it is to be resampled to with
// Lanczos3; none: the picture keeps its size.
using TResamplePlanner = std::function<std::optional<TScreenSize>(int width, int height)>;

class TImageFormat {
public:
    virtual ~TImageFormat() = default;

    // Short name used in error messages: "PNG", "Targa".
    virtual std::string_view Name() const = 0;

    // The content test: true when the data starts like a file of this format.
    // Cheap: looks at the first bytes only, never decodes.
    virtual bool CanLoad(TBytes data) const = 0;

    // Reads the header only, without decoding pixels. False when the header is
    // not readable; props are then left as they were.
    virtual bool ReadImageProperties(TBytes data, TImageProperties& props) const = 0;

    // Decodes the whole picture at its own size into out, which the caller
    // passes empty. Transparent parts are composited over white. Raises an
    // EImageError on damaged, truncated, unsupported or oversized data; out is
    // then left in an unspecified state and the caller discards it.
    virtual void Decode(const TImageSource& source, TBitmap& out) const = 0;

    // Decodes as Decode does and resamples to the size planner gives, byte
    // for byte as Resample would, for formats that can hand their rows to the
    // resampler as they decode them. False (the default): this format cannot,
    // and nothing was done.
    virtual bool DecodeResampled(const TImageSource& source, const TResamplePlanner& planner, TBitmap& out) const
    {
        (void)source, (void)planner, (void)out;
        return false;
    }

    // Decodes at a reduced scale that still gives at least minWidth x
    // minHeight (the full size when no smaller one does), for formats that
    // can do so cheaply. False (the default): this format cannot, and
    // nothing was done.
    virtual bool DecodeReduced(const TImageSource& source, int minWidth, int minHeight, TBitmap& out) const
    {
        (void)source, (void)minWidth, (void)minHeight, (void)out;
        return false;
    }
};

}  // namespace qr
