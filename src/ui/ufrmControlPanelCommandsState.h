#pragma once
// What the Control Panel's commands keep: the actions by name, the groups,
// the idle updater, the support links and the About box.
#include <QActionGroup>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/rules/uActionRules.h"
#include "ui/uSupportServices.h"
#include "ui/ufrmAbout.h"
#include "ui/ufrmControlPanel.h"

namespace qr {

struct TfrmControlPanel::TCommandsState {
    std::map<std::string, QAction*, std::less<>> Actions;
    QActionGroup* ThemeGroup = nullptr;
    QActionGroup* StyleGroup = nullptr;
    QMenu* smnuWallpaper = nullptr;
    QAction* mniChangeOnStartup = nullptr;
    QAction* mniShuffle = nullptr;
    // Coalesces update requests into one run when the event loop is next idle.
    QTimer* IdleUpdate = nullptr;
    // The application's event filter that asks for updates; it goes first
    // when the window is destroyed, before the window's parts.
    QObject* IdleWatcher = nullptr;
    std::optional<TActionState> LastState;
    TSupportServices Support;
    std::unique_ptr<TfrmAbout> About;
};

}  // namespace qr
