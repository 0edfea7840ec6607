#include "ui/rules/uTrayRules.h"

#include <array>
#include <string>

#include "core/uWallpaperRotation.h"
#include "settings/uOptions.h"

namespace qr {

TTrayClickOperation TrayClickOperation(std::int32_t clickAction)
{
    switch (clickAction) {
    case 0: return TTrayClickOperation::ShowOptionsDialog;
    case 1: return TTrayClickOperation::ToggleControlPanel;
    case 2: return TTrayClickOperation::RotationTick;
    case 3: return TTrayClickOperation::ClearDesktop;
    default: return TTrayClickOperation::Nothing;
    }
}

std::optional<TBalloon> QuickInfoBalloon(TOptions& options, const std::function<std::uint32_t()>& remainingSeconds)
{
    if (!options.QuickInfo())
        return std::nullopt;
    if (!options.ChangeOnTimer())
        return TBalloon{"Quick info", "Manual change mode"};
    const std::uint32_t seconds = remainingSeconds ? remainingSeconds() : 0;
    return TBalloon{"Quick info", "Remaining time: " + TWallpaperRotation::FormatRemainingTime(seconds)};
}

std::span<const std::string_view> ThemeActionNames()
{
    static const std::array<std::string, 25> names = [] {
        std::array<std::string, 25> result;
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = "actTheme" + std::to_string(i);
        return result;
    }();
    static const std::array<std::string_view, 25> views = [] {
        std::array<std::string_view, 25> result;
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = names[i];
        return result;
    }();
    return views;
}

std::span<const TTrayMenuRow> TrayMenuLayout()
{
    static constexpr std::array<std::string_view, 4> Support{"actRequestSupport", "actRequestSupportViaEmail", "-",
                                                             "actAnonymousFeedback"};
    static const std::array<TTrayMenuRow, 14> rows{{
        {TTrayMenuRow::Action, "actControlPanel", "Control &Panel"},
        {TTrayMenuRow::Action, "actShowOptionsDialog", "&Options..."},
        {TTrayMenuRow::Submenu, "smnuTrayTheme", "&Theme", ThemeActionNames()},
        {TTrayMenuRow::Separator, "", ""},
        {TTrayMenuRow::Action, "actAdd", ""},
        {TTrayMenuRow::Action, "actClearDesktop", ""},
        {TTrayMenuRow::Action, "actNextWallpaper", ""},
        {TTrayMenuRow::Action, "actPreviousWallpaper", ""},
        {TTrayMenuRow::Separator, "", ""},
        {TTrayMenuRow::Action, "actHelp", ""},
        {TTrayMenuRow::Submenu, "smnuTraySupport", "&Support", Support},
        {TTrayMenuRow::Action, "actAbout", ""},
        {TTrayMenuRow::Separator, "", ""},
        {TTrayMenuRow::Action, "actExit", ""},
    }};
    return rows;
}

}  // namespace qr
