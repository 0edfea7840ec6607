/*
 * Builds the single format table and answers lookups on it. The constructor ties each entry to a
 * decoder held in a function-local static, so one decoder can serve several entries; the BMP
 * decoder serves both "bmp" and "rle". Every lookup walks the table in order and returns the first
 * match, so the table's order decides between entries that match the same input.
 */
#include "render/formats/uFormatRegistry.h"

#include <algorithm>
#include <cctype>

#include "render/formats/uAutodeskFormat.h"
#include "render/formats/uAvifFormat.h"
#include "render/formats/uBmpFormat.h"
#include "render/formats/uEpsFormat.h"
#include "render/formats/uGifFormat.h"
#include "render/formats/uHaloCutFormat.h"
#include "render/formats/uHeifFormat.h"
#include "render/formats/uIconFormat.h"
#include "render/formats/uJpegFormat.h"
#include "render/formats/uJxlFormat.h"
#include "render/formats/uMetafileFormat.h"
#include "render/formats/uPaintShopProFormat.h"
#include "render/formats/uPcxFormat.h"
#include "render/formats/uPhotoCdFormat.h"
#include "render/formats/uPngFormat.h"
#include "render/formats/uPortableMapFormat.h"
#include "render/formats/uPsdFormat.h"
#include "render/formats/uRlaFormat.h"
#include "render/formats/uSgiFormat.h"
#include "render/formats/uTargaFormat.h"
#include "render/formats/uTiffFormat.h"
#include "render/formats/uWebpFormat.h"

namespace qr {

namespace {

// Compares one byte at a time, ignoring letter case, so "JPG" matches "jpg". The cast to unsigned
// char keeps bytes above 127 valid arguments for tolower.
bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

TFormatRegistry::TFormatRegistry()
{
    // The decoders are stateless, so one static object of each serves all.
    static const TBmpFormat bmp;
    static const TIconFormat ico;
    static const TWmfFormat wmf;
    static const TEmfFormat emf;
    static const TJpegFormat jpeg;
    static const TTargaFormat tga;
    static const TTiffFormat tiff;
    static const TEpsFormat eps;
    static const TPcxFormat pcx;
    static const TRlaFormat rla;
    static const TSgiFormat sgi;
    static const TPsdFormat psd;
    static const TPortableMapFormat pnm;
    static const TAutodeskFormat cel;
    static const TPhotoCdFormat pcd;
    static const THaloCutFormat cut;
    static const TPaintShopProFormat psp;
    static const TPngFormat png;
    static const TGifFormat gif;
    static const TWebpFormat webp;
    static const TAvifFormat avif;
    static const THeifFormat heif;
    static const TJxlFormat jxl;

    // Each Order equals the entry's place in the table. The first six entries have FoundByContent
    // false, so IdentifyByContent passes them over.
    FEntries = {
        {1, "bmp", {"bmp"}, &bmp, false},
        {2, "ico", {"ico"}, &ico, false},
        {3, "wmf", {"wmf"}, &wmf, false},
        {4, "emf", {"emf"}, &emf, false},
        {5, "jpeg", {"jfif", "jpg", "jpe", "jpeg"}, &jpeg, false},
        {6, "rle", {"rle", "dib"}, &bmp, false},
        {7, "tga", {"win", "vst", "vda", "tga", "icb"}, &tga, true},
        {8, "tiff", {"tiff", "tif", "fax"}, &tiff, true},
        {9, "eps", {"eps"}, &eps, true},
        {10, "pcx", {"pcx", "pcc", "scr"}, &pcx, true},
        {11, "rla", {"rpf", "rla"}, &rla, true},
        {12, "sgi", {"sgi", "rgba", "rgb", "bw"}, &sgi, true},
        {13, "psd", {"psd", "pdd"}, &psd, true},
        {14, "pnm", {"ppm", "pgm", "pbm"}, &pnm, true},
        {15, "cel", {"cel", "pic"}, &cel, true},
        {16, "pcd", {"pcd"}, &pcd, true},
        {17, "cut", {"cut"}, &cut, true},
        {18, "psp", {"psp"}, &psp, true},
        {19, "png", {"png"}, &png, true},
        // Formats of today's picture folders, through their own libraries.
        // AVIF before HEIF: an AVIF file may also name the general HEIF brand.
        {20, "gif", {"gif"}, &gif, true},
        {21, "webp", {"webp"}, &webp, true},
        {22, "avif", {"avif", "avifs"}, &avif, true},
        {23, "heif", {"heic", "heif", "hif"}, &heif, true},
        {24, "jxl", {"jxl"}, &jxl, true},
    };
}

const TFormatRegistry& TFormatRegistry::Instance()
{
    // Built on the first call; C++ initialises a function-local static once, even when threads
    // race to the first call.
    static const TFormatRegistry registry;
    return registry;
}

const TFormatEntry* TFormatRegistry::FindByExtension(std::string_view extension) const
{
    // Letter case is ignored, so "TIF" finds the tiff entry; the first entry in table order
    // listing the extension wins.
    for (const TFormatEntry& entry : FEntries)
        for (std::string_view ext : entry.Extensions)
            if (SameText(ext, extension))
                return &entry;
    return nullptr;
}

const TFormatEntry* TFormatRegistry::FindByKey(std::string_view key) const
{
    // Keys compare exactly, letter case included.
    for (const TFormatEntry& entry : FEntries)
        if (entry.Key == key)
            return &entry;
    return nullptr;
}

const TFormatEntry* TFormatRegistry::IdentifyByContent(TBytes data) const
{
    // Every by-content decoder ahead of the match runs its CanLoad on the data. A PNG file, for
    // instance, is first offered to each by-content format before entry 19.
    for (const TFormatEntry& entry : FEntries)
        if (entry.FoundByContent && entry.Format->CanLoad(data))
            return &entry;
    return nullptr;
}

}  // namespace qr
