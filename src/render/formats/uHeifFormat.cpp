#include "render/formats/uHeifFormat.h"

#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <string>

#include "render/formats/uInterleavedRows.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

struct THeifDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
    void operator()(heif_image* image) const { heif_image_release(image); }
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
template <class T>
using THeif = std::unique_ptr<T, THeifDeleter>;

[[noreturn]] void Raise(std::string_view format, const heif_error& error)
{
    const std::string what = error.message ? error.message : "libheif error";
    switch (error.code) {
    // Also what libheif says when a size passes its limits.
    case heif_error_Memory_allocation_error:
        throw EImageDamaged(format, 0, what);
    case heif_error_Unsupported_feature:
    case heif_error_Unsupported_filetype:
        throw EImageUnsupported(format, what);
    default:
        throw EImageDamaged(format, 0, what);
    }
}

// The file's boxes read (no picture decoded yet) and its primary picture's
// handle; its width and height are those of the picture as shown, with the
// rotation and crop applied.
struct TPrimary {
    THeif<heif_context> Context;
    THeif<heif_image_handle> Handle;
    heif_error Error{heif_error_Ok, heif_suberror_Unspecified, nullptr};

    explicit TPrimary(TBytes data) : Context(heif_context_alloc())
    {
        static const bool initialised = [] {
            heif_init(nullptr);
            return true;
        }();
        (void)initialised;
        if (!Context)
            throw EImageError("libheif cannot start");
        // libheif refuses larger sides before it allocates for them; the
        // pixel count is checked by the caller.
        heif_context_set_maximum_image_size_limit(Context.get(), TBitmap::MaxSide);
        heif_context_set_max_decoding_threads(Context.get(), 2);
        Error = heif_context_read_from_memory_without_copy(Context.get(), data.data(), data.size(), nullptr);
        if (Error.code != heif_error_Ok)
            return;
        heif_image_handle* handle = nullptr;
        Error = heif_context_get_primary_image_handle(Context.get(), &handle);
        Handle.reset(handle);
    }
    bool Ok() const { return Error.code == heif_error_Ok && Handle; }
};

// What one decode holds at once: the decoded planes (taken as 4:4:4, since
// the handle does not tell the chroma layout; 16-bit samples above 8 bits,
// or when the depth is not told) twice over, for the codec's picture and
// libheif's copy, then for the steps of its colour conversion; the
// interleaved 8-bit rows it hands back; and the bitmap. With libheif 1.15 and
// libde265 a 4:2:0 picture took 7.5 bytes a pixel (9 with alpha); this
// counts 12 (15).
std::uint64_t DecodeBytes(const heif_image_handle* handle, int width, int height, bool alpha)
{
    const int bits = std::max(heif_image_handle_get_luma_bits_per_pixel(handle),
                              heif_image_handle_get_chroma_bits_per_pixel(handle));
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const std::uint64_t planes = (bits > 0 && bits <= 8 ? 1 : 2) * pixels * (alpha ? 4 : 3);
    return 2 * planes + (alpha ? 4 : 3) * pixels + BitmapBytes(width, height);
}

}  // namespace

bool THeifFormat::CanLoad(TBytes data) const
{
    // AVIF files name the general brands too: theirs is the AVIF decoder.
    return HasFileTypeBrand(data, {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1", "msf1"}) &&
           !HasFileTypeBrand(data, {"avif", "avis"});
}

bool THeifFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    if (!CanLoad(data))
        return false;
    const TPrimary primary(data);
    if (!primary.Ok())
        return false;
    const int width = heif_image_handle_get_width(primary.Handle.get());
    const int height = heif_image_handle_get_height(primary.Handle.get());
    const int bits = heif_image_handle_get_luma_bits_per_pixel(primary.Handle.get());
    if (width <= 0 || height <= 0)
        return false;
    props.Width = width;
    props.Height = height;
    props.BitsPerPixel = (bits > 0 ? bits : 8) * (heif_image_handle_has_alpha_channel(primary.Handle.get()) ? 4 : 3);
    return true;
}

void THeifFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    if (!CanLoad(source.Data))
        throw EImageDamaged(Name(), 0, "not a HEIF file");
    const TPrimary primary(source.Data);
    if (!primary.Ok())
        Raise(Name(), primary.Error);
    heif_image_handle* handle = primary.Handle.get();
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    // Before libheif decodes anything.
    CheckPictureSize(Name(), width, height);
    CheckDecodeBytes(Name(), width, height, DecodeBytes(handle, width, height, alpha));

    const THeif<heif_decoding_options> options(heif_decoding_options_alloc());
    heif_image* decoded = nullptr;
    const heif_error error =
        heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
    const THeif<heif_image> image(decoded);
    if (error.code != heif_error_Ok)
        Raise(Name(), error);
    int stride = 0;
    const std::uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!pixels || heif_image_get_width(image.get(), heif_channel_interleaved) != width ||
        heif_image_get_height(image.get(), heif_channel_interleaved) != height ||
        heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8 || stride <= 0)
        throw EImageDamaged(Name(), 0, "the decoded picture differs from its header");
    PrepareBitmap(out, Name(), width, height);
    // A premultiplied colour goes over white as it stands; dividing it by
    // alpha first would only lose precision.
    PutInterleavedRows(out, pixels, static_cast<std::size_t>(stride),
                       {alpha ? 4 : 3, true, alpha && heif_image_handle_is_premultiplied_alpha(handle) != 0});
}

}  // namespace qr
