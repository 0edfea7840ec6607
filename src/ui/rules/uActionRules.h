#pragma once
// The enable and tick rules of the Control Panel's commands: one function of
// the few facts of the window they depend on, run when the window is idle.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace qr {

struct TActionState {
    bool HasFocusedRow = false;
    bool CanMoveUp = false;
    bool CanMoveDown = false;
    bool CanRemoveAll = false;
    // Entries of the current collection; -1 when there is no current collection.
    int CurrentEntryCount = -1;
    // Columns Name, Size, Type, Path.
    std::array<bool, 4> ColumnVisible{true, true, true, true};
    bool PreviewPaneTitle = true;

    bool operator==(const TActionState&) const = default;
};

// What the rules decide for one action; a state left empty stays as it is.
struct TActionDecision {
    std::string_view Name;
    std::optional<bool> Enabled;
    std::optional<bool> Checked;

    bool operator==(const TActionDecision&) const = default;
};

// One decision per fixed action of the action table, in its order.
std::vector<TActionDecision> DecideActions(const TActionState& state);

// The column actions, by column (Name, Size, Type, Path).
constexpr std::array<std::string_view, 4> ColumnActionNames{"actViewNameColumn", "actViewSizeColumn",
                                                             "actViewFileTypeColumn", "actViewPathColumn"};

}  // namespace qr
