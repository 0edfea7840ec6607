#include "render/uImageLoader.h"

#include <new>
#include <optional>

#include "platform/uFileBytes.h"
#include "platform/uQuindleError.h"
#include "render/formats/uFormatRegistry.h"
#include "render/uImageErrors.h"
#include "render/uResampler.h"

namespace qr {

std::string ExtractExtension(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return fileName.substr(dot + 1);
}

void TImageLoader::LoadFromFile(TBitmap& bitmap, const std::string& fileName) const
{
    Load(bitmap, fileName, nullptr);
}

bool TImageLoader::LoadResampled(TBitmap& bitmap, const std::string& fileName, const TResamplePlanner& planner) const
{
    return Load(bitmap, fileName, &planner);
}

void TImageLoader::LoadReduced(TBitmap& bitmap, const std::string& fileName, int minWidth, int minHeight) const
{
    const TReduced reduced{minWidth, minHeight};
    Load(bitmap, fileName, nullptr, &reduced);
}

bool TImageLoader::Load(TBitmap& bitmap, const std::string& fileName, const TResamplePlanner* planner,
                        const TReduced* reduced) const
{
    if (!TFileBytes::FileExists(fileName)) {
        bitmap.Clear();
        return false;
    }

    // The picture holder: decoded into apart from the caller's bitmap, so a
    // failure leaves that untouched, and then handed over whole. Decoders
    // composite transparency over white themselves, so drawing the picture onto
    // a fresh white bitmap of its own size is the picture itself: the hand-over
    // is a swap, not a copy.
    TBitmap picture;
    try {
        std::optional<TFileBytes> file;
        try {
            file.emplace(fileName);
        } catch (const EOSError& e) {
            throw EFileOpenError(fileName, e.ErrorNumber());
        }
        const TFormatRegistry& registry = TFormatRegistry::Instance();
        const TFormatEntry* entry = registry.IdentifyByContent(file->Bytes());
        if (!entry) {
            const std::string extension = ExtractExtension(fileName);
            entry = registry.FindByExtension(extension);
            if (!entry)
                throw EUnregisteredExtension(extension);
        }
        const TImageSource source{file->Bytes(), fileName};
        if (reduced) {
            if (!entry->Format->DecodeReduced(source, reduced->MinWidth, reduced->MinHeight, picture))
                entry->Format->Decode(source, picture);
        } else if (!planner) {
            entry->Format->Decode(source, picture);
        } else if (!entry->Format->DecodeResampled(source, *planner, picture)) {
            entry->Format->Decode(source, picture);
            // The file's bytes are no longer needed: freed before the
            // resampler needs its memory.
            file.reset();
            if (const auto size = (*planner)(picture.Width(), picture.Height()))
                Resample(picture, size->Width, size->Height, TResampleFilter::Lanczos3);
        }
    } catch (EImageError& e) {
        e.SetFileName(fileName);
        throw;
    } catch (const std::bad_alloc&) {
        EImageError error("not enough memory to decode the picture");
        error.SetFileName(fileName);
        throw error;
    }
    bitmap.Swap(picture);
    return planner != nullptr;
}

}  // namespace qr
