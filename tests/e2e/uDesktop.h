#pragma once
// One isolated desktop for an end-to-end test: its own X server (Xvfb), window
// manager (openbox) and tray (trayer), its own program folder (a copy of the
// built one), configuration, runtime and home folders. Every process it
// starts runs in its own process group and is ended, by its id, at the end.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "uTempFolder.h"
#include "uXvfb.h"

namespace qr::test {

using namespace std::chrono_literals;

class TDesktop {
public:
    // withTray false: no tray at first (StartTray brings one).
    explicit TDesktop(bool withTray = true);
    ~TDesktop();
    TDesktop(const TDesktop&) = delete;
    TDesktop& operator=(const TDesktop&) = delete;

    std::string ProgramFolder() const { return Root / "program"; }
    std::string Quindle() const { return ProgramFolder() + "/quindle"; }

    // Starts quindle with these arguments (the program name is added).
    pid_t Start(const std::vector<std::string>& args = {});
    // Waits for a process started here to end; its exit code, or -1 when it
    // did not end within timeout (it is then still running).
    int WaitExit(pid_t pid, std::chrono::milliseconds timeout = 20s);
    bool Running(pid_t pid);

    // quindle-reg with these arguments; standard output, and the exit code in code.
    std::string Reg(const std::vector<std::string>& args, int* code = nullptr);
    // One value of the general options as quindle-reg shows it ("0x258"), empty when missing.
    std::string Option(const std::string& name);
    void SetOption(const std::string& name, std::uint32_t value);

    // Viewable windows whose title is exactly title.
    std::vector<std::string> Windows(const std::string& title);
    // Waits until exactly count such windows are viewable.
    bool WaitWindows(const std::string& title, std::size_t count, std::chrono::milliseconds timeout = 20s);
    // Activates the window and presses keys (xdotool key names), as a user
    // does: the window manager's own bindings see them first.
    void Keys(const std::string& window, const std::string& keys);
    // Asks the window manager to close the window, as its close button does.
    void CloseButton(const std::string& window);
    // Delivers key presses to the window itself, past the window manager's
    // bindings (which, in openbox, always take Alt+F4 for themselves).
    void KeysToWindow(const std::string& window, const std::string& keys);

    // The colour shown at a point of the root window, as "#RRGGBB"; empty
    // when it cannot be read.
    std::string RootPixel(int x, int y);

    // Runs a shell command on this desktop; its standard output.
    std::string Shell(const std::string& command, int* code = nullptr);

    static constexpr const char* ControlPanelTitle = "Quindle Reri Control Panel";

    // Polls condition until it holds or timeout passes.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    // A compositing manager (xcompmgr) on this desktop, so window opacity
    // shows; false when none could be started.
    bool StartCompositor();
    // A left click at a point of the window, in its own coordinates.
    void Click(const std::string& window, int x, int y);
    // A session bus of this desktop's own, for programs started after it;
    // false when it did not come up.
    bool StartSessionBus();
    // A StatusNotifierItem host on a session bus of this desktop's own
    // (status-notifier-watcher and gtk-sni-tray-standalone), for programs
    // started after it; false when it did not come up.
    bool StartStatusNotifierHost();
    // The bus name of the first item the host's watcher holds; empty when none.
    std::string StatusNotifierItem();
    // The screen point at the middle of quindle's tray icon, once it has
    // embedded in the tray; {-1, -1} when it did not within 20 s.
    std::pair<int, int> TrayIcon();

    // Starts the XEmbed tray (trayer) at the bottom right.
    void StartTray();

private:
    void Setup(bool withTray);
    void EndAll();
    pid_t Spawn(const std::vector<std::string>& argv);

    TTempFolder Root;
    // The X server, ended after every program of FStarted.
    std::unique_ptr<TXvfb> FServer;
    std::vector<pid_t> FStarted;

public:
    // The red, green and blue pictures of WriteThreeColourPackage, by name and colour.
    static constexpr std::pair<const char*, const char*> ThreeColours[] = {
        {"red", "#FF0000"}, {"green", "#00FF00"}, {"blue", "#0000FF"}};
    // One-colour 64 x 48 pictures of ThreeColours in the program folder, the
    // only collection ("Three") of its package file; the first-start steps
    // are taken as done, so no samples join it.
    void WriteThreeColourPackage();
    // Waits until the running copy answers a request: its start is over and
    // its message loop runs (the tray icon's clicks are attached by then).
    bool WaitServing(std::chrono::milliseconds timeout = 20s);

    // Starts any program on this desktop (its own process group, ended with
    // the rest); its process id.
    pid_t StartProgram(const std::vector<std::string>& argv) { return Spawn(argv); }
};

}  // namespace qr::test
