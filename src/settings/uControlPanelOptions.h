#pragma once
// The Control Panel's layout: list columns and colours, toolbar look, window
// placement, opacity, theme, current collection and preview-pane title.
// Each set differs from the general options only by its key.
#include <cstdint>

#include "settings/uOptionMacros.h"
#include "settings/uOptionsReg.h"

namespace qr {

class TControlPanelOptions : public TOptionsReg {
public:
    static constexpr std::string_view ControlPanelKey =
        "\\Software\\Brackwell Software\\Quindle\\Options\\ControlPanel\\";
    std::string_view GetKeyPath() const override { return ControlPanelKey; }

    QR_OPTION(Bool, bool, PreviewPaneTitle, true)
    QR_OPTION(Integer, std::int32_t, CollectionIndex, 0)
    QR_OPTION(Integer, std::int32_t, Left, -1)
    QR_OPTION(Integer, std::int32_t, Top, -1)
    QR_OPTION(Integer, std::int32_t, Width, 660)
    QR_OPTION(Integer, std::int32_t, Height, 450)
    QR_OPTION(Integer, std::int32_t, Opacity, 255)
    QR_OPTION(Integer, std::int32_t, ThemeIndex, 11)
};

class TGridOptions : public TOptionsReg {
public:
    std::string_view GetKeyPath() const override
    {
        return "\\Software\\Brackwell Software\\Quindle\\Options\\ControlPanel\\WallpaperGrid\\";
    }

    // Colours are platform colour values: 0x00BBGGRR, or a system colour.
    QR_OPTION(Integer, std::int32_t, ActiveColor, 0xE67E)
    QR_OPTION(Integer, std::int32_t, GridColor, 0xF2D19F)
    QR_OPTION(Bool, bool, FileNameVisible, true)
    QR_OPTION(Integer, std::int32_t, NamePosition, 0)
    QR_OPTION(Integer, std::int32_t, NameWidth, 200)
    QR_OPTION(Bool, bool, SizeVisible, true)
    QR_OPTION(Integer, std::int32_t, SizePosition, 1)
    QR_OPTION(Integer, std::int32_t, SizeWidth, 100)
    QR_OPTION(Bool, bool, ImageFormatVisible, true)
    QR_OPTION(Integer, std::int32_t, TypePosition, 2)
    QR_OPTION(Integer, std::int32_t, TypeWidth, 150)
    QR_OPTION(Bool, bool, PathVisible, true)
    QR_OPTION(Integer, std::int32_t, PathPosition, 3)
    QR_OPTION(Integer, std::int32_t, PathWidth, 300)
};

class TToolbarOptions : public TOptionsReg {
public:
    std::string_view GetKeyPath() const override
    {
        return "\\Software\\Brackwell Software\\Quindle\\Options\\ControlPanel\\Toolbar\\";
    }

    QR_OPTION(Bool, bool, UseCaptions, true)
    QR_OPTION(Bool, bool, UseSmallIcons, false)
};

}  // namespace qr
