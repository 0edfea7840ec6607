#pragma once
// Recording doubles of the process, lock, channel and autostart services.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/uAutostart.h"
#include "platform/uDesktop.h"
#include "platform/uInstanceChannel.h"
#include "platform/uInstanceLock.h"
#include "platform/uShellInfo.h"
#include "platform/uSoundPlayer.h"
#include "platform/uSystemInfo.h"
#include "platform/uWindowSystem.h"

namespace qr {

class TFakeSystemInfo final : public ISystemInfo {
public:
    std::string Executable = "/opt/quindle/quindle";
    std::uint32_t Ticks = 0;
    // Random answers in turn (each taken modulo the range); 0 when exhausted.
    std::vector<int> RandomValues;
    std::vector<int> RandomRanges;  // every range asked for

    std::string ExecutablePath() override { return Executable; }
    double NowValue = 46000.5;  // 2025-12-09, noon
    std::uint32_t TickCount() override { return Ticks; }
    double Now() override { return NowValue; }
    int Random(int range) override;

private:
    std::size_t FNextRandom = 0;
};

class TFakeScreen final : public IScreen {
public:
    TScreenSize Size{1024, 768};
    bool SaverRunning = false;
    TScreenSize PrimaryScreenSize() override { return Size; }
    bool ScreenSaverRunning() override { return SaverRunning; }
};

// Notes every call in the shared journal as "SetDeskWallpaper PATH FLAGS".
class TFakeDesktopWallpaper final : public IDesktopWallpaper {
public:
    explicit TFakeDesktopWallpaper(std::vector<std::string>& journal) : FJournal(journal) {}
    std::vector<std::string> Paths;  // every path handed over
    bool Refuse = false;             // raise EQuindleError after noting the call
    void SetDeskWallpaper(const std::string& path, unsigned updateFlags) override;

private:
    std::vector<std::string>& FJournal;
};

// A fixed table of type names; the decimal separator is settable.
class TFakeShellInfo final : public IShellInfo {
public:
    std::map<std::string, std::string> TypeNames{
        {"jpg", "JPEG image"}, {"jpeg", "JPEG image"}, {"bmp", "Windows BMP image"},
        {"png", "PNG image"},  {"gif", "GIF image"},   {"tif", "TIFF image"}};
    char Separator = '.';
    std::string FileTypeName(const std::string& extension) override;
    char DecimalSeparator() override { return Separator; }
};

// Notes every call in the shared journal as "PlayAsync FILE".
class TFakeSoundPlayer final : public ISoundPlayer {
public:
    explicit TFakeSoundPlayer(std::vector<std::string>& journal) : FJournal(journal) {}
    std::vector<std::string> Played;
    void PlayAsync(const std::string& fileName) override;

private:
    std::vector<std::string>& FJournal;
};

// Locks of one simulated desktop: every TFakeInstanceLock made on the same
// table sees the others' locks, as processes see each other's.
struct TFakeLockTable {
    std::map<std::string, const void*> Holders;
    bool Fail = false;  // every TryAcquire fails
};

class TFakeInstanceLock final : public IInstanceLock {
public:
    explicit TFakeInstanceLock(std::shared_ptr<TFakeLockTable> table) : FTable(std::move(table)) {}
    ~TFakeInstanceLock() override { Release(); }
    TLockResult TryAcquire(const std::string& name) override;
    void Release() override;
    bool IsHeld(const std::string& name) override { return FTable->Holders.count(name) != 0; }

private:
    std::shared_ptr<TFakeLockTable> FTable;
    std::string FHeld;
};

// The running copy's end and the senders' end in one process: Send hands the
// message straight to the open receiver's handler.
class TFakeInstanceChannel final : public IInstanceChannel {
public:
    std::vector<std::string> Sent;       // every message sent, delivered or not
    THandler Receiver;                   // set by the test: the running copy
    // Without a receiver: NoCopy while nothing holds a lock of Locks, else
    // Failed (a copy that does not answer). Answer, when set, decides instead.
    std::shared_ptr<TFakeLockTable> Locks;
    std::function<TSendResult(std::string_view message)> Answer;
    bool Opened = false;

    TSendResult Send(std::string_view message) override;
    void Open() override { Opened = true; }
    void Close() override { Opened = false; }
    int WaitHandle() const override { return -1; }
    void ServePending(const THandler&) override {}
};

class TFakeAutostart final : public IAutostart {
public:
    std::map<std::string, std::string> Entries;
    bool Refuse = false;

    std::optional<std::string> Read(std::string_view name) override;
    void Write(std::string_view name, std::string_view commandLine) override;
    bool Remove(std::string_view name) override;
    std::vector<std::pair<std::string, std::string>> List() override;
};

// A window system whose answers the test sets; it counts the requests.
class TFakeWindowSystem final : public IWindowSystem {
public:
    bool Compositor = false;
    bool PointerOnTray = false;
    int Watches = 0;
    int Flushes = 0;
    // An XEmbed tray runs; no StatusNotifierItem host.
    bool XEmbedTray = true;
    bool ItemHost = false;
    std::function<void()> TraysChanged;
    bool CompositorRunning() override { return Compositor; }
    bool PointerOverTrayArea() override { return PointerOnTray; }
    bool TrayPresent(TTrayKind kind) override { return kind == TTrayKind::XEmbed ? XEmbedTray : ItemHost; }
    void WatchTrays(std::function<void()> changed) override { TraysChanged = std::move(changed); }
    std::function<void()> Framed;
    void WatchFrame(std::uint64_t, std::function<void()> framed) override { Framed = std::move(framed); }
    // A tray appears or goes, as the desktop would tell it.
    void SetTrays(bool xembed, bool itemHost)
    {
        XEmbedTray = xembed;
        ItemHost = itemHost;
        if (TraysChanged)
            TraysChanged();
    }
    void WatchTrayArea() override { ++Watches; }
    void Flush() override { ++Flushes; }
};

}  // namespace qr
