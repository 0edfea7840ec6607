// The Control Panel's commands: the actions of the table, the menus and the
// toolbar built from their layouts, and the enable and tick rules.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <functional>

#include "platform/uApplicationEvents.h"
#include "settings/uControlPanelOptions.h"
#include "ui/rules/uActionTable.h"
#include "ui/rules/uMenuLayout.h"
#include "ui/rules/uThemeTable.h"
#include "ui/uCaptionedItem.h"
#include "ui/uCommandPictures.h"
#include "ui/ufrmControlPanelCommandsState.h"

namespace qr {

namespace {

// Builds the QString from the view's pointer and explicit length, so the view need not end in a
// null character; the bytes are read as UTF-8.
QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A caption without its access-key marks; "&&" stands for "&".
QString WithoutAccessKeys(const QString& caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A '&' followed by another character is skipped and that character is kept as it stands.
        // For example, "&Add Files..." becomes "Add Files..." and "Save && Close" becomes "Save &
        // Close". A lone '&' at the very end is kept, because nothing follows it.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

// An empty text gives no shortcut at all. Any other text except "Ctrl+Enter" is parsed as a single
// sequence in portable (untranslated) key names.
QList<QKeySequence> FixedShortCuts(std::string_view text)
{
    if (text.empty())
        return {};
    // Enter is both keys, the keypad's (whose name the menus show) and the main one.
    if (text == "Ctrl+Enter")
        return {QKeySequence(Qt::CTRL | Qt::Key_Enter), QKeySequence(Qt::CTRL | Qt::Key_Return)};
    return {QKeySequence::fromString(Text(text), QKeySequence::PortableText)};
}

// Asks the window for an update of its actions after input: what the rules
// read changes only through input, commands and the window's own work.
class TIdleWatcher final : public QObject {
public:
    // The watcher is a child of the window. TCommandsStateDeleter still deletes it explicitly,
    // ahead of the window's other parts.
    explicit TIdleWatcher(TfrmControlPanel* window) : QObject(window), FWindow(window) {}

protected:
    // Installed on the application, so it sees the events of every object, not only those of this
    // window.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::FocusIn:
        case QEvent::Show:
        case QEvent::Drop:
            // One click yields several of these events. RequestUpdateActions merges them into a
            // single run, so the rules are not evaluated once per event.
            FWindow->RequestUpdateActions();
            break;
        default:
            break;
        }
        // Never consumes an event: every event still reaches its target.
        return QObject::eventFilter(watched, event);
    }

private:
    TfrmControlPanel* FWindow;
};

}  // namespace

void TfrmControlPanel::TCommandsStateDeleter::operator()(TCommandsState* state) const
{
    // Deleting the watcher first ends its filtering before the state goes. No event arriving
    // during teardown can then call RequestUpdateActions while the timer is already gone. Deleting
    // a child also removes it from its parent's list of children.
    delete state->IdleWatcher;
    delete state;
}

void TfrmControlPanel::BuildCommands()
{
    // Until this line Action() returns null for every name.
    FCommands.reset(new TCommandsState);
    TCommandsState& s = *FCommands;

    using THandler = void (TfrmControlPanel::*)();
    // The three maps route an action's name to a handler by kind. Commands take no argument and
    // ask for an update of the rules. Links run on the support services without asking for one.
    // Toggles receive the action's tick after it flipped. A name found in none of the maps gets no
    // handler in this loop.
    const std::map<std::string_view, THandler> commands{
        {"actSetWallpaper", &TfrmControlPanel::actSetWallpaperExecute},
        {"actPreviousWallpaper", &TfrmControlPanel::actPreviousWallpaperExecute},
        {"actNextWallpaper", &TfrmControlPanel::actNextWallpaperExecute},
        {"actAdd", &TfrmControlPanel::actAddExecute},
        {"actRemove", &TfrmControlPanel::actRemoveExecute},
        {"actRemoveAllImages", &TfrmControlPanel::actRemoveAllImagesExecute},
        {"actMoveUp", &TfrmControlPanel::actMoveUpExecute},
        {"actMoveDown", &TfrmControlPanel::actMoveDownExecute},
        {"actFindActive", &TfrmControlPanel::actFindActiveExecute},
        {"actClearDesktop", &TfrmControlPanel::actClearDesktopExecute},
        {"actShowOptionsDialog", &TfrmControlPanel::ShowOptionsDialog},
        {"actControlPanel", &TfrmControlPanel::ToggleControlPanel},
        {"actExit", &TfrmControlPanel::actExitExecute},
        {"actHelp", &TfrmControlPanel::actHelpExecute},
        {"actAbout", &TfrmControlPanel::actAboutExecute},
    };
    using TLink = void (TSupportServices::*)();
    const std::map<std::string_view, TLink> links{
        {"actRequestSupport", &TSupportServices::OpenSupportPage},
        {"actRequestSupportViaEmail", &TSupportServices::MailSupport},
        {"actAnonymousFeedback", &TSupportServices::OpenFeedbackPage},
        {"actHome", &TSupportServices::OpenHomePage},
        {"actContact", &TSupportServices::MailGeneralContact},
        {"actTellAFriend", &TSupportServices::OpenTellAFriendPage},
    };
    using TToggle = void (TfrmControlPanel::*)(bool);
    const std::map<std::string_view, TToggle> toggles{
        {"actViewToolbar", &TfrmControlPanel::actViewToolbarExecute},
        {"actUseToolbarText", &TfrmControlPanel::actUseToolbarTextExecute},
        {"actUseSmallIcons", &TfrmControlPanel::actUseSmallIconsExecute},
        {"actViewStatusBar", &TfrmControlPanel::actViewStatusBarExecute},
        {"actViewPreviewPane", &TfrmControlPanel::actViewPreviewPaneExecute},
        {"actPreviewPaneTitle", &TfrmControlPanel::actPreviewPaneTitleExecute},
    };

    for (const TActionRow& row : ActionTable()) {
        auto* action = new QAction(Text(row.Caption), this);
        action->setObjectName(Text(row.Name));
        action->setProperty("category", Text(row.Category));
        if (!row.Hint.empty()) {
            action->setStatusTip(Text(row.Hint));
            action->setToolTip(Text(row.Hint));
        }
        action->setShortcuts(FixedShortCuts(row.ShortCut));
        action->setIcon(CommandIcon(row.Icon));
        // Every kind other than Command becomes checkable, and its first tick comes from
        // CheckedAtFirst.
        if (row.Kind != TActionKind::Command) {
            action->setCheckable(true);
            action->setChecked(row.CheckedAtFirst);
        }
        // The keys work wherever the focus is in the window, with or without the toolbar.
        addAction(action);
        // emplace leaves an existing entry in place, so for a name that repeats, Action() finds
        // the action of its first row.
        s.Actions.emplace(std::string(row.Name), action);

        const std::string_view name = row.Name;
        if (const auto c = commands.find(name); c != commands.end()) {
            // The member pointer is copied into the lambda. The update request comes after the
            // guarded call, so the rules see the command's effect.
            connect(action, &QAction::triggered, this, [this, h = c->second] {
                TApplicationEvents::Guard([&] { (this->*h)(); });
                RequestUpdateActions();
            });
        } else if (const auto l = links.find(name); l != links.end()) {
            connect(action, &QAction::triggered, this,
                    [this, h = l->second] { TApplicationEvents::Guard([&] { (FCommands->Support.*h)(); }); });
        } else if (const auto t = toggles.find(name); t != toggles.end()) {
            connect(action, &QAction::triggered, this, [this, h = t->second](bool checked) {
                TApplicationEvents::Guard([&] { (this->*h)(checked); });
                RequestUpdateActions();
            });
        }
    }
    // The column actions are found by name and connected here. Each one passes its index into
    // ColumnActionNames as the column number, 0 Name to 3 Path.
    for (std::size_t column = 0; column < ColumnActionNames.size(); ++column)
        connect(Action(ColumnActionNames[column]), &QAction::triggered, this, [this, column](bool checked) {
            TApplicationEvents::Guard([&] { ColumnActionExecute(static_cast<int>(column), checked); });
            RequestUpdateActions();
        });
    actExit = Action("actExit");

    // In an exclusive group, ticking one theme unticks the one before. Each theme action holds its
    // index in its data, and ThemeExecute receives that same index.
    s.ThemeGroup = new QActionGroup(this);
    s.ThemeGroup->setExclusive(true);
    const auto themes = ThemeTable();
    for (int i = 0; i < static_cast<int>(themes.size()); ++i) {
        auto* action = new QAction(Text(themes[static_cast<std::size_t>(i)].Caption), s.ThemeGroup);
        action->setObjectName(QString::fromStdString(ThemeActionName(i)));
        action->setProperty("category", QStringLiteral("Themes"));
        action->setCheckable(true);
        action->setData(i);
        s.Actions.emplace(ThemeActionName(i), action);
        connect(action, &QAction::triggered, this, [this, i] { TApplicationEvents::Guard([&] { ThemeExecute(i); }); });
    }

    // The group starts empty. It gets its members from the Radio items while the menus are filled
    // below.
    s.StyleGroup = new QActionGroup(this);
    s.StyleGroup->setExclusive(true);

    // The menu bar, the toolbar and the list's two menus, from their layouts.
    std::function<void(QWidget*, std::span<const TMenuItem>)> fill = [&](QWidget* target,
                                                                         std::span<const TMenuItem> items) {
        auto* menu = qobject_cast<QMenu*>(target);
        for (const TMenuItem& item : items) {
            switch (item.Kind) {
            case TMenuItemKind::Action: {
                QAction* action = Action(item.Name);
                if (!item.Caption.empty())
                    action = CaptionedItem(action, item.Caption, target);
                target->addAction(action);
                break;
            }
            case TMenuItemKind::Separator:
                if (menu)
                    menu->addSeparator();
                break;
            case TMenuItemKind::Themes:
                // The theme actions are appended in the group's order, which is the order of
                // ThemeTable.
                target->addActions(s.ThemeGroup->actions());
                break;
            case TMenuItemKind::Check:
            case TMenuItemKind::Radio: {
                auto* action = new QAction(Text(item.Caption), target);
                action->setObjectName(Text(item.Name));
                action->setCheckable(true);
                // Radio items carry their Tag in their data and join the exclusive style group. Of
                // the Check items, only mniChangeOnStartup and mniShuffle get a handler, and they
                // are kept so that their ticks can be set later.
                if (item.Kind == TMenuItemKind::Radio) {
                    action->setData(item.Tag);
                    s.StyleGroup->addAction(action);
                    // Unlike the commands, these clicks do not ask for an update of the rules.
                    connect(action, &QAction::triggered, this, [this, tag = item.Tag] {
                        TApplicationEvents::Guard([&] { MainMenuWallpaperAppearenceClick(tag); });
                    });
                } else if (item.Name == "mniChangeOnStartup") {
                    s.mniChangeOnStartup = action;
                    connect(action, &QAction::triggered, this,
                            [this] { TApplicationEvents::Guard([&] { mniChangeOnStartupClick(); }); });
                } else if (item.Name == "mniShuffle") {
                    s.mniShuffle = action;
                    connect(action, &QAction::triggered, this,
                            [this] { TApplicationEvents::Guard([&] { mniShuffleClick(); }); });
                }
                target->addAction(action);
                break;
            }
            case TMenuItemKind::Submenu: {
                auto* sub = new QMenu(Text(item.Caption), target);
                sub->setObjectName(Text(item.Name));
                // Removes every '&'. For example, "&Wallpaper" becomes "Wallpaper", but "&&"
                // vanishes entirely, unlike in WithoutAccessKeys.
                sub->setAccessibleName(Text(item.Caption).remove(QLatin1Char('&')));
                sub->menuAction()->setObjectName(Text(item.Name) + QStringLiteral("Item"));
                // The submenu is filled before it is attached to its parent.
                fill(sub, item.Items);
                if (auto* bar = qobject_cast<QMenuBar*>(target))
                    bar->addMenu(sub);
                else
                    menu->addMenu(sub);
                if (item.Name == "smnuWallpaper") {
                    s.smnuWallpaper = sub;
                    // aboutToShow fires at each opening, so the menu's ticks are set afresh every
                    // time.
                    connect(sub, &QMenu::aboutToShow, this,
                            [this] { TApplicationEvents::Guard([&] { smnuWallpaperPopup(); }); });
                }
                break;
            }
            }
        }
    };
    menuBar()->setObjectName(QStringLiteral("mnbMain"));
    menuBar()->setAccessibleName(QStringLiteral("Main menu"));
    fill(menuBar(), MainMenuLayout());

    // The toolbar and the two list menus exist only if BuildListWidgets ran before. Otherwise
    // their filling is skipped.
    if (tbrMain) {
        tbrMain->setMovable(false);
        tbrMain->setAccessibleName(QStringLiteral("Toolbar"));
        tbrMain->setIconSize(QSize(24, 24));
        for (const TMenuItem& item : ToolbarLayout()) {
            if (item.Kind == TMenuItemKind::Separator) {
                tbrMain->addSeparator();
                continue;
            }
            QAction* action = Action(item.Name);
            // Buttons show the layout's own caption where it has one (only
            // the toolbar uses it), else the action's caption as it stands:
            // the toolkit's default would drop a trailing "...".
            action->setIconText(item.Caption.empty() ? WithoutAccessKeys(action->text()) : Text(item.Caption));
            tbrMain->addAction(action);
        }
    }
    if (pumWallpapers) {
        pumWallpapers->setObjectName(QStringLiteral("pumWallpapers"));
        pumWallpapers->setAccessibleName(QStringLiteral("Images"));
        fill(pumWallpapers, ListMenuLayout());
    }
    if (pumColumns) {
        pumColumns->setObjectName(QStringLiteral("pumColumns"));
        pumColumns->setAccessibleName(QStringLiteral("Columns"));
        fill(pumColumns, ColumnMenuLayout());
        // All items of the same width: a fixed minimum for the short captions.
        pumColumns->setMinimumWidth(140);
    }

    // The rules run once the window is idle after input or a command.
    s.IdleUpdate = new QTimer(this);
    // A single-shot timer with interval 0 fires once control is back in the event loop, after the
    // pending events have been handled.
    s.IdleUpdate->setSingleShot(true);
    s.IdleUpdate->setInterval(0);
    connect(s.IdleUpdate, &QTimer::timeout, this, [this] { TApplicationEvents::Guard([this] { UpdateActions(); }); });
    s.IdleWatcher = new TIdleWatcher(this);
    // Installed on the whole application, so input anywhere, including in dialogs, asks for an
    // update.
    qApp->installEventFilter(s.IdleWatcher);
}

QAction* TfrmControlPanel::Action(std::string_view name) const
{
    if (!FCommands)
        return nullptr;
    // The map's transparent comparator (std::less<>) lets the string_view be looked up without
    // building a std::string. An unknown name, like a call made before BuildCommands, gives null.
    const auto it = FCommands->Actions.find(name);
    return it == FCommands->Actions.end() ? nullptr : it->second;
}

void TfrmControlPanel::RequestUpdateActions()
{
    // Nothing happens before BuildCommands. While the timer is pending, further requests add
    // nothing: a key press, its release and a command in one batch lead to one UpdateActions.
    if (FCommands && FCommands->IdleUpdate && !FCommands->IdleUpdate->isActive())
        FCommands->IdleUpdate->start();
}

void TfrmControlPanel::UpdateActions()
{
    if (!FCommands)
        return;
    TActionState state;
    state.HasFocusedRow = HasFocusedRow();
    state.CanMoveUp = CanMoveUp();
    state.CanMoveDown = CanMoveDown();
    state.CanRemoveAll = CanRemoveAll();
    state.CurrentEntryCount = CurrentEntryCount();
    for (int column = 0; column < 4; ++column)
        state.ColumnVisible[static_cast<std::size_t>(column)] = IsColumnVisible(column);
    // Without control-panel options, the preview pane's title is taken as shown.
    state.PreviewPaneTitle = FControlPanelOptions ? FControlPanelOptions->PreviewPaneTitle() : true;
    // Nothing the rules read changed: the actions are as they were.
    if (FCommands->LastState == state)
        return;
    // LastState is empty at first, so the first run always applies the rules.
    FCommands->LastState = state;
    for (const TActionDecision& d : DecideActions(state)) {
        QAction* action = Action(d.Name);
        if (!action)
            continue;
        // An unset Enabled or Checked leaves that property as it is. A decision naming an unknown
        // action is skipped.
        if (d.Enabled)
            action->setEnabled(*d.Enabled);
        if (d.Checked)
            action->setChecked(*d.Checked);
    }
}

}  // namespace qr
