#pragma once
// The options the Options dialog edits, in the order it loads and saves them,
// each with the control that shows it; and the help number of every control.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace qr {

class TOptions;

enum class TOptionsFieldKind {
    Frequency,     // edtFrequency with cbxTimeMeasure, in seconds
    Check,         // a check box
    ItemIndex,     // a drop-down list's item index, -1 included
    StyleIndex,    // the style list; its preview follows
    DesktopColor,  // loads the desktop's background colour; saves BreakColor, then applies it to the desktop
    HotKey,        // a hotkey field, stored as the written shortcut text
};

struct TBoolAccess {
    bool (*Get)(TOptions&);
    void (*Set)(TOptions&, bool);
};
struct TIntegerAccess {
    std::int32_t (*Get)(TOptions&);  // null for an option that is never read
    void (*Set)(TOptions&, std::int32_t);
};
struct TStringAccess {
    std::string (*Get)(TOptions&);
    void (*Set)(TOptions&, const std::string&);
};

struct TOptionsFieldRow {
    std::string_view Option;   // the value name
    std::string_view Control;  // the control's objectName
    TOptionsFieldKind Kind;
    std::variant<TBoolAccess, TIntegerAccess, TStringAccess> Access;
};

// LoadOptions and SaveOptions walk these rows in order.
std::span<const TOptionsFieldRow> OptionsFieldRows();

// The number of the popup help text of each control that has one.
struct TControlHelpRow {
    std::string_view Control;
    int Help;
};
std::span<const TControlHelpRow> OptionsControlHelp();
// The help topic of the dialog's "Help" button.
inline constexpr int OptionsDialogHelpTopic = 50;

}  // namespace qr
