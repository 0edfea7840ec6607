#pragma once
// The registrar of the global hotkeys, and the rules that tie the five
// hotkey options to their commands.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/uKeyboard.h"
#include "settings/uShortCutText.h"

namespace qr {

class TOptions;

class THotKeyMgr {
public:
    using THandler = std::function<void(TShortCut)>;

    // Takes the hotkey component it registers with.
    explicit THotKeyMgr(std::unique_ptr<IHotKeyService> component);
    ~THotKeyMgr();
    THotKeyMgr(const THotKeyMgr&) = delete;
    THotKeyMgr& operator=(const THotKeyMgr&) = delete;

    // Registers the combination the text reads as, for action; a refusal is
    // not reported.
    void RegisterHotKeyText(std::string_view text, const THotKeyAction& action = {});
    void UnregisterAllHotKeys();
    void SetHotKeyHandler(THandler handler);

private:
    std::unique_ptr<IHotKeyService> FComponent;
};

// The five commands a hotkey gives, in the order of their options:
// HotKeyNextWallpaper, HotKeyPreviousWallpaper, HotKeyOpenOptionsDialog,
// HotKeyOpenControl, HotKeyHideTrayIcon.
struct THotKeyCommands {
    std::function<void()> NextWallpaper;
    std::function<void()> PreviousWallpaper;
    std::function<void()> OpenOptionsDialog;
    std::function<void()> OpenControl;
    std::function<void()> HideTrayIcon;
};

// The registration: every hotkey released, the non-empty options registered
// in their order, handler set. Does nothing without a registrar.
void ApplyHotKeyOptions(THotKeyMgr* manager, TOptions& options, THotKeyMgr::THandler handler);
// A press: every option whose text is exactly the pressed combination's
// written text runs its command, in the options' order.
void HotKeyPressed(TShortCut pressed, TOptions& options, const THotKeyCommands& commands);

// The shortcuts the menus show beside their commands.
struct TMenuShortCuts {
    TShortCut NextWallpaper = 0;
    TShortCut PreviousWallpaper = 0;
    TShortCut ControlPanel = 0;
    TShortCut ShowOptionsDialog = 0;
};
TMenuShortCuts MenuShortCuts(TOptions& options);

}  // namespace qr
