#pragma once
// The general options, under the general options key.
#include <cstdint>
#include <string>

#include "settings/uOptionMacros.h"
#include "settings/uOptionsReg.h"

namespace qr {

class TOptions : public TOptionsReg {
public:
    // The per-user Run key and the value that starts the program at log-in.
    static constexpr std::string_view RunKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr std::string_view RunValue = "qdllite";

    QR_OPTION(Bool, bool, AcceptDuplicateWallpaper, false)
    QR_OPTION(Integer, std::int32_t, ActiveSound, -1)
    QR_OPTION_SET(String, std::string, ApplicationName)
    QR_OPTION(Bool, bool, AutohideTrayIcon, false)
    QR_OPTION_SET(Integer, std::int32_t, BreakColor)
    QR_OPTION(Integer, std::int32_t, ChangeFrequency, 600)
    QR_OPTION(Float, double, ChangeOnStartupDate, 0.0)
    QR_OPTION(Bool, bool, ChangeOnTimer, true)
    QR_OPTION(Bool, bool, ChangeWallpaperOnStartup, false)
    QR_OPTION(Integer, std::int32_t, ClickAction, 0)
    QR_OPTION(String, std::string, CurrentCollectionFile, WorkingFile("collect.qdl"))
    QR_OPTION(Bool, bool, EnableSound, true)
    QR_OPTION(Bool, bool, FirstVer2Run, true)
    QR_OPTION(String, std::string, HotKeyHideTrayIcon, "Ctrl+Alt+H")
    QR_OPTION(String, std::string, HotKeyNextWallpaper, "Ctrl+Alt+Right")
    QR_OPTION(String, std::string, HotKeyOpenControl, "Ctrl+Alt+P")
    QR_OPTION(String, std::string, HotKeyOpenOptionsDialog, "Ctrl+Alt+O")
    QR_OPTION(String, std::string, HotKeyPreviousWallpaper, "Ctrl+Alt+Left")
    QR_OPTION(Integer, std::int32_t, LastActiveWallpaperIndex, -1)
    QR_OPTION(Bool, bool, MainToolbarVisible, true)
    QR_OPTION(Bool, bool, MinimizeControlPanelOnClickX, true)
    QR_OPTION(Bool, bool, MinimizeToSystemTray, false)
    QR_OPTION(Bool, bool, OnlyOncePerDay, false)
    QR_OPTION(Bool, bool, PreviewPaneVisible, true)
    QR_OPTION(Bool, bool, QuickInfo, false)
    QR_OPTION(Bool, bool, ShuffleWallpaper, false)
    QR_OPTION_GET(String, std::string, SoundFile, ProgramFile("sounds/default.wav"))
    QR_OPTION(Bool, bool, StatusbarVisible, true)
    QR_OPTION_GET(Bool, bool, ThumbnailsMode, false)
    QR_OPTION(Integer, std::int32_t, WallpaperStyle, 2)

    // True when the Run value exists, whatever it holds.
    bool RunAtStartup();
    // Enabled: the Run value holds the running executable's full path;
    // disabled: no Run value. Nothing happens when the Run key cannot be had.
    void SetRunAtStartup(bool enabled);

private:
    // A shipped file of the program folder, and a working file; computed at
    // each read.
    static std::string ProgramFile(const char* name);
    static std::string WorkingFile(const char* name);
};

}  // namespace qr
