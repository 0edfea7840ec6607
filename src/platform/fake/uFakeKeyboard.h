#pragma once
// A keyboard for tests: key names from a table, hotkey components that note
// every grab and release and press registered combinations on demand.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/uKeyboard.h"

namespace qr {

class TFakeHotKeys final : public THotKeyComponent {
public:
    // journal: where every grab and release is noted as well, so that what a
    // component did is there after it ended; it must outlive the component.
    explicit TFakeHotKeys(std::vector<std::string>* journal = nullptr) : FJournal(journal) {}

    // Combinations "another program" holds: their grab is refused.
    std::set<std::uint16_t> Taken;
    // "Grab 0xC027", "Ungrab 0xC027", in order.
    std::vector<std::string> Calls;
    // The desktop reports a press; only registered combinations reach the handler.
    void Press(std::uint16_t shortCut) { Pressed(shortCut); }

protected:
    bool Grab(std::uint16_t shortCut) override;
    void Ungrab(std::uint16_t shortCut) override;

private:
    void Note(std::string call);

    std::vector<std::string>* FJournal;
};

class TFakeKeyboard final : public IKeyboard {
public:
    std::map<std::uint8_t, std::string> Names{{0xBA, ";"}, {0xBB, "="}, {0xBC, ","}, {0xDE, "'"}, {0x13, "Pause"}};
    // The components handed out, the latest last; owned by their takers, so
    // only valid while those keep them.
    std::vector<TFakeHotKeys*> Created;
    // Every grab and release of every component handed out, in order.
    std::vector<std::string> Journal;
    TFakeHotKeys* Latest() const { return Created.empty() ? nullptr : Created.back(); }

    std::unique_ptr<IHotKeyService> CreateHotKeys() override;
    std::string KeyName(std::uint8_t virtualKey) override;
};

// "0xC027": the form the fakes note shortcut values in.
std::string ShortCutHex(std::uint16_t shortCut);

}  // namespace qr
