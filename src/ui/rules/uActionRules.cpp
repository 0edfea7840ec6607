/*
 * Turns a TActionState into one decision per row of ActionTable, in table order. Each decision
 * starts enabled with its tick untouched; named actions then take their state from the matching
 * fields.
 */
#include "ui/rules/uActionRules.h"

#include "ui/rules/uActionTable.h"

namespace qr {

std::vector<TActionDecision> DecideActions(const TActionState& state)
{
    // Next and Previous: with a current collection, enabled when it has an
    // entry; without one they keep whatever state they had.
    const std::optional<bool> canStep =
        state.CurrentEntryCount < 0 ? std::nullopt : std::optional<bool>(state.CurrentEntryCount > 0);

    std::vector<TActionDecision> decisions;
    decisions.reserve(ActionTable().size());
    for (const TActionRow& row : ActionTable()) {
        // Every row starts enabled, toggles included, unless a rule below says otherwise.
        TActionDecision d{row.Name, true, std::nullopt};
        const std::string_view n = row.Name;
        if (n == "actRemove" || n == "actSetWallpaper")
            d.Enabled = state.HasFocusedRow;
        else if (n == "actMoveUp")
            d.Enabled = state.CanMoveUp;
        else if (n == "actMoveDown")
            d.Enabled = state.CanMoveDown;
        else if (n == "actRemoveAllImages")
            d.Enabled = state.CanRemoveAll;
        else if (n == "actNextWallpaper" || n == "actPreviousWallpaper")
            d.Enabled = canStep;
        else if (n == "actPreviewPaneTitle")
            d.Checked = state.PreviewPaneTitle;
        // This runs after the chain, so each of the four column actions takes its tick from
        // ColumnVisible at the same index as its name.
        for (std::size_t column = 0; column < ColumnActionNames.size(); ++column)
            if (n == ColumnActionNames[column])
                d.Checked = state.ColumnVisible[column];
        decisions.push_back(d);
    }
    return decisions;
}

}  // namespace qr
