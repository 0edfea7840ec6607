#pragma once
// The user interface as the main routine drives it: the application object,
// the splash, the Control Panel, and the watchers that bring other copies'
// requests and the system's stop signals onto the window's thread.
#include <QPointer>
#include <memory>

#include "core/uMainRoutine.h"

class QSocketNotifier;

namespace qr {

class TApplication;
class TfrmControlPanel;
class TfrmSplash;

class TQtShell final : public IApplicationShell {
public:
    TQtShell(int& argc, char** argv);
    ~TQtShell() override;

    void ShowSplash() override;
    void InitializeApplication() override;
    void CreateControlPanel() override;
    void CreateDialogs() override;
    void AttachTray() override;
    void MinimizeToTray() override;
    int RunMessageLoop(bool startMinimized) override;
    void DestroyWindows() override;

private:
    void ServeChannel();
    void WatchStopSignals();
    void StopIfRequested();

    std::unique_ptr<TApplication> FApplication;
    QPointer<TfrmSplash> FSplash;
    std::unique_ptr<TfrmControlPanel> FControlPanel;
    QSocketNotifier* FChannelNotifier = nullptr;
    std::unique_ptr<class TStopSignals> FStopSignals;
    bool FStopRequested = false;
    bool FLoopRunning = false;
};

}  // namespace qr
