#include "render/uWallpaperChanger.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/uFailureNotes.h"
#include "platform/uPlatform.h"
#include "platform/uRegistry.h"
#include "render/uBmpWriter.h"

namespace qr {

namespace {

// Picture sizes that are shown stretched whatever the screen: the classic
// screen resolutions, landscape only.
constexpr std::array<std::pair<int, int>, 5> ScreenSizedPictures{
    {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}}};

// A value of the desktop key; a key that cannot be opened skips the write.
void WriteDesktopValue(const char* name, const std::string& value)
{
    TRegistry registry;
    if (registry.OpenKey(DesktopKey, true))
        registry.WriteString(name, value);
}

// The alternate wallpaper files of this user in folder: "Quindle" + 0 to 999
// + ".bmp", regular files.
std::vector<std::string> AlternateFiles(const std::string& folder)
{
    std::vector<std::string> files;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return files;
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name = item->d_name;
        if (!name.starts_with("Quindle") || !name.ends_with(".bmp"))
            continue;
        const std::string_view number = name.substr(7, name.size() - 11);
        if (number.empty() || number.size() > 3 || (number.size() > 1 && number[0] == '0') ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string path = folder + std::string(name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            files.push_back(path);
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int TWallpaperChanger::GetAutoStyle(int width, int height)
{
    return GetAutoStyle(width, height, Platform().Screen().PrimaryScreenSize());
}

int TWallpaperChanger::GetAutoStyle(int width, int height, TScreenSize screen)
{
    if (std::find(ScreenSizedPictures.begin(), ScreenSizedPictures.end(), std::pair{width, height}) !=
        ScreenSizedPictures.end())
        return wsStretch;
    // A screen without pixels makes every picture count as larger than it.
    const auto percent = [](int side, int screenSide) {
        return screenSide > 0 ? std::int64_t{side} * 100 / screenSide : std::int64_t{100};
    };
    const bool wide = percent(width, screen.Width) >= 80;
    const bool tall = percent(height, screen.Height) >= 80;
    if (wide && tall)
        return wsStretch;
    if (!wide && !tall)
        return wsTile;
    return wsFitDesktop;
}

int TWallpaperChanger::RenderBitmap(const std::string& fileName, int style, TBitmap& bitmap) const
{
    // The fitting is decided from the picture's size as soon as the header
    // gives it, so a picture that is resampled can be resampled as it is
    // decoded. A missing file gives no size to decide from: the empty bitmap
    // is fitted afterwards (Stretch makes it a white screen).
    int effective = style;
    const bool planned = FLoader.LoadResampled(bitmap, fileName, [&](int width, int height) {
        effective = style == wsAuto ? GetAutoStyle(width, height) : style;
        return TImageResizer::PlannedSize(effective, width, height, Platform().Screen().PrimaryScreenSize());
    });
    if (!planned) {
        effective = style == wsAuto ? GetAutoStyle(bitmap.Width(), bitmap.Height()) : style;
        FResizer.ResizeForStyle(bitmap, effective);
    }
    return effective;
}

TRenderResult TWallpaperChanger::RenderWallpaper(const std::string& fileName, int style)
{
    TBitmap bitmap;
    TRenderResult result;
    result.EffectiveStyle = RenderBitmap(fileName, style, bitmap);
    if (result.EffectiveStyle == wsTile || result.EffectiveStyle == wsFitDesktop)
        WriteTileWallpaper(0);
    result.Path = GetWallpaperFileName();
    try {
        try {
            SaveBitmapToFile(bitmap, result.Path);
        } catch (const EFileCreateError&) {
            // One alternate file serves every change while the normal one is
            // blocked: an alternate written before is used again.
            const std::vector<std::string> written = AlternateFiles(Platform().Folders().WorkingFolder());
            result.Path = written.empty() ? GetAlternateWallpaperFileName() : written.front();
            SaveBitmapToFile(bitmap, result.Path);
        }
    } catch (const EOSError& e) {
        ReportFailure("the wallpaper cannot be written: " + std::string(e.what()));
        throw;
    }
    return result;
}

void TWallpaperChanger::RemoveOtherAlternates(const std::string& kept)
{
    for (const std::string& file : AlternateFiles(Platform().Folders().WorkingFolder()))
        if (file != kept)
            ::unlink(file.c_str());
}

void TWallpaperChanger::SetWallpaper(const std::string& fileName, int style)
{
    const TRenderResult rendered = RenderWallpaper(fileName, style);
    // A layer of desktop components would be switched off here; this platform
    // has none (CanUseActiveDesktop), so nothing can fail before applying.
    if (!IsUsableWallpaperFile(rendered.Path))
        return;
    switch (rendered.EffectiveStyle) {
    case wsCenter:
    case wsFitDesktop:
        SetCenterPlacement();
        break;
    case wsTile:
        SetTilePlacement();
        break;
    default:
        break;
    }
    Platform().Wallpaper().SetDeskWallpaper(rendered.Path, GetUpdateFlags());
    WriteDesktopWallpaper(rendered.Path);
    // Alternates of earlier changes are no longer shown.
    RemoveOtherAlternates(rendered.Path);
}

void TWallpaperChanger::ClearDesktop()
{
    Platform().Wallpaper().SetDeskWallpaper("", GetUpdateFlags());
    WriteDesktopWallpaper("");
}

bool TWallpaperChanger::IsDesktopClear() { return ReadDesktopWallpaper().empty(); }

std::string TWallpaperChanger::GetWallpaperFileName()
{
    return Platform().Folders().WorkingFolder() + "Quindle.bmp";
}

std::string TWallpaperChanger::GetAlternateWallpaperFileName()
{
    return Platform().Folders().WorkingFolder() + "Quindle" + std::to_string(Platform().System().Random(1000)) + ".bmp";
}

bool TWallpaperChanger::IsUsableWallpaperFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

void TWallpaperChanger::SetCenterPlacement()
{
    WriteTileWallpaper(0);
    WriteDesktopValue("WallpaperStyle", "0");
}

void TWallpaperChanger::SetTilePlacement() { WriteTileWallpaper(1); }

void TWallpaperChanger::WriteTileWallpaper(int value) { WriteDesktopValue("TileWallpaper", std::to_string(value)); }

std::string TWallpaperChanger::ReadDesktopWallpaper()
{
    TRegistry registry;
    if (!registry.OpenKey(DesktopKey, false))
        return {};
    const auto value = registry.FindValue("Wallpaper");
    if (!value || (value->Type != TRegDataType::String && value->Type != TRegDataType::ExpandString))
        return {};
    return value->AsString();
}

void TWallpaperChanger::WriteDesktopWallpaper(const std::string& path) { WriteDesktopValue("Wallpaper", path); }

}  // namespace qr
