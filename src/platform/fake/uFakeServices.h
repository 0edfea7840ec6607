#pragma once
// Recording doubles of the process, lock, channel and autostart services.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/uAutostart.h"
#include "platform/uInstanceChannel.h"
#include "platform/uInstanceLock.h"
#include "platform/uSystemInfo.h"

namespace qr {

class TFakeSystemInfo final : public ISystemInfo {
public:
    std::string Executable = "/opt/quindle/quindle";
    std::string Folder = "/opt/quindle/";
    std::uint32_t Ticks = 0;

    std::string ExecutablePath() override { return Executable; }
    std::string ProgramFolder() override { return Folder; }
    std::uint32_t TickCount() override { return Ticks; }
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
    bool Opened = false;

    bool Send(std::string_view message) override;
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

}  // namespace qr
