#pragma once
// Puts one picture on the desktop: loads it, fits it for the wallpaper style,
// writes it as the wallpaper bitmap in the working folder, sets the desktop's
// placement values and hands the file to the desktop.
#include <string>

#include "platform/uDesktop.h"
#include "render/uImageLoader.h"
#include "render/uImageResizer.h"

namespace qr {

// Wallpaper styles as stored in the WallpaperStyle option.
enum TWallpaperStyle : int { wsCenter = 0, wsTile = 1, wsStretch = 2, wsFitDesktop = 3, wsAuto = 4 };

// Where the desktop's placement values live in the settings store.
inline constexpr const char* DesktopKey = "\\Control Panel\\Desktop";

struct TRenderResult {
    int EffectiveStyle = 0;
    std::string Path;  // the wallpaper file written
};

class TWallpaperChanger {
public:
    // Renders the file for style (0 to 4) and applies it. Errors of loading or
    // writing propagate; the desktop is then untouched.
    void SetWallpaper(const std::string& fileName, int style);
    // Removes the wallpaper from the desktop; placement values and the
    // wallpaper file stay as they are.
    void ClearDesktop();
    // True when the desktop's Wallpaper value is empty or absent.
    bool IsDesktopClear();

    // The Auto rule against the primary screen, and against a given screen.
    static int GetAutoStyle(int width, int height);
    static int GetAutoStyle(int width, int height, TScreenSize screen);

    // Loads fileName into bitmap fitted for style against the primary screen,
    // as the desktop will get it, and returns the effective style. A missing
    // file gives an empty bitmap (and Stretch a white screen-sized one).
    int RenderBitmap(const std::string& fileName, int style, TBitmap& bitmap) const;

    // The steps of SetWallpaper, open for tests and tools.
    TRenderResult RenderWallpaper(const std::string& fileName, int style);
    static std::string GetWallpaperFileName();
    static std::string GetAlternateWallpaperFileName();
    static bool IsUsableWallpaperFile(const std::string& path);
    // No Windows 95 and no layer of desktop components on this platform.
    static unsigned GetUpdateFlags() { return 0; }
    static bool CanUseActiveDesktop() { return false; }

private:
    // Removes the alternate wallpaper files other than kept.
    static void RemoveOtherAlternates(const std::string& kept);
    static void SetCenterPlacement();
    static void SetTilePlacement();
    static void WriteTileWallpaper(int value);
    static std::string ReadDesktopWallpaper();
    static void WriteDesktopWallpaper(const std::string& path);

    TImageLoader FLoader;
    TImageResizer FResizer;
};

}  // namespace qr
