/*
 * Ties the five hotkey options to a hotkey service. ApplyHotKeyOptions drops every registration,
 * registers the text of each non-empty option with its action, then installs the press handler.
 * HotKeyPressed turns a pressed shortcut back into text and runs every command whose option
 * matches it. HotKeyOptions, HotKeyActions and the command array in HotKeyPressed are matched by
 * index, so reordering one needs the same reordering in the others. Each option getter reads the
 * settings store anew.
 */
#include "settings/uHotKeyMgr.h"

#include "settings/uOptions.h"

namespace qr {

namespace {

using TGetter = std::string (TOptions::*)();
// The options in the order they are registered and dispatched.
constexpr std::array<TGetter, 5> HotKeyOptions{&TOptions::HotKeyNextWallpaper, &TOptions::HotKeyPreviousWallpaper,
                                               &TOptions::HotKeyOpenOptionsDialog, &TOptions::HotKeyOpenControl,
                                               &TOptions::HotKeyHideTrayIcon};
// What each does, in the same order, as the Hotkeys page names it.
const std::array<THotKeyAction, 5>& HotKeyActions()
{
    static const std::array<THotKeyAction, 5> actions{{{"NextWallpaper", "Next wallpaper"},
                                                       {"PreviousWallpaper", "Previous wallpaper"},
                                                       {"OpenOptionsDialog", "Open Options dialog"},
                                                       {"OpenControl", "Open/Close Control Panel"},
                                                       {"HideTrayIcon", "Show/Hide tray icon"}}};
    return actions;
}

}  // namespace

// The component may be null; each method checks it, so such a manager does nothing.
THotKeyMgr::THotKeyMgr(std::unique_ptr<IHotKeyService> component) : FComponent(std::move(component)) {}

THotKeyMgr::~THotKeyMgr()
{
    // An exception escaping a destructor would terminate the program.
    try {
        UnregisterAllHotKeys();
    } catch (...) {
        // Releasing is best effort: the desktop frees the grabs of an ended program anyway.
    }
}

void THotKeyMgr::RegisterHotKeyText(std::string_view text, const THotKeyAction& action)
{
    if (FComponent)
        FComponent->Register(TextToShortCut(text), action);
}

void THotKeyMgr::UnregisterAllHotKeys()
{
    if (FComponent)
        FComponent->UnregisterAll();
}

void THotKeyMgr::SetHotKeyHandler(THandler handler)
{
    if (!FComponent)
        return;
    // The service's second argument is dropped, and an empty handler makes presses do nothing.
    FComponent->SetOnPressed([handler = std::move(handler)](std::uint16_t shortCut, int) {
        if (handler)
            handler(shortCut);
    });
}

void ApplyHotKeyOptions(THotKeyMgr* manager, TOptions& options, THotKeyMgr::THandler handler)
{
    if (!manager)
        return;
    manager->UnregisterAllHotKeys();
    for (std::size_t i = 0; i < HotKeyOptions.size(); ++i)
        if (!(options.*HotKeyOptions[i])().empty())
            manager->RegisterHotKeyText((options.*HotKeyOptions[i])(), HotKeyActions()[i]);
    // Set after the registrations, replacing any handler installed before.
    manager->SetHotKeyHandler(std::move(handler));
}

void HotKeyPressed(TShortCut pressed, TOptions& options, const THotKeyCommands& commands)
{
    // Matching by text means two options holding the same text both fire: with Next and Previous
    // both set to Ctrl+Alt+Right, the next command runs and then the previous one.
    const std::string text = ShortCutToText(pressed);
    // An unnamed key never matches an option left empty (no hotkey).
    if (text.empty())
        return;
    const std::array<const std::function<void()>*, 5> run{&commands.NextWallpaper, &commands.PreviousWallpaper,
                                                          &commands.OpenOptionsDialog, &commands.OpenControl,
                                                          &commands.HideTrayIcon};
    // An unset command is skipped instead of being called.
    for (std::size_t i = 0; i < HotKeyOptions.size(); ++i)
        if ((options.*HotKeyOptions[i])() == text && *run[i])
            (*run[i])();
}

TMenuShortCuts MenuShortCuts(TOptions& options)
{
    TMenuShortCuts result;
    result.NextWallpaper = TextToShortCut(options.HotKeyNextWallpaper());
    result.PreviousWallpaper = TextToShortCut(options.HotKeyPreviousWallpaper());
    result.ControlPanel = TextToShortCut(options.HotKeyOpenControl());
    result.ShowOptionsDialog = TextToShortCut(options.HotKeyOpenOptionsDialog());
    return result;
}

}  // namespace qr
