// LoadOptions and SaveOptions: the general options in their order, each into
// or out of its control.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "platform/uQuindleError.h"
#include "render/uDesktopColor.h"
#include "settings/uOptions.h"
#include "ui/rules/uFrequency.h"
#include "ui/rules/uOptionsFields.h"
#include "ui/uColorPicker.h"
#include "ui/uHotKeyEdit.h"
#include "ui/uSystemColors.h"
#include "ui/ufrmOptions.h"

namespace qr {

namespace {

// The explicit length is passed, so the view needs no terminating null.
QString Name(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The control a row names, of the kind the row needs. One that is missing, or
// of another kind, is a fault of the dialog's make-up: an error naming it.
template <class T>
T& Control(const QObject& form, const TOptionsFieldRow& row, const char* kind)
{
    // findChild searches all descendants for that objectName and type. A widget with the right
    // name but another type also gives null, and then throws, for example "Options dialog: no
    // check box chkX for Y".
    if (T* control = form.findChild<T*>(Name(row.Control)))
        return *control;
    throw EQuindleError("Options dialog: no " + std::string(kind) + " " + std::string(row.Control) + " for " +
                        std::string(row.Option));
}

}  // namespace

// Starts from a fresh TOptions at each call and walks the rows in table order. That order matters
// because some rows trigger enabling rules or the style picture as they load.
void TfrmOptions::LoadOptions()
{
    TOptions options;
    for (int row = 0; row < static_cast<int>(OptionsFieldRows().size()); ++row)
        LoadField(options, row);
}

// Reads each row's control in table order and writes it into a fresh TOptions through the row's
// accessor.
void TfrmOptions::SaveOptions()
{
    TOptions options;
    for (int row = 0; row < static_cast<int>(OptionsFieldRows().size()); ++row)
        SaveField(options, row);
}

void TfrmOptions::LoadField(TOptions& options, int index)
{
    const TOptionsFieldRow& row = OptionsFieldRows()[static_cast<std::size_t>(index)];
    switch (row.Kind) {
    // The frequency row uses edtFrequency and cbxTimeMeasure directly, with no name lookup.
    // ShowFrequency splits the stored value into a number and a unit index (0 Seconds, 1 Minutes,
    // 2 Hours).
    case TOptionsFieldKind::Frequency: {
        const TFrequencyShown shown = ShowFrequency(std::get<TIntegerAccess>(row.Access).Get(options));
        edtFrequency->setText(QString::number(shown.Number));
        cbxTimeMeasure->setCurrentIndex(shown.Unit);
        break;
    }
    case TOptionsFieldKind::Check: {
        QCheckBox& box = Control<QCheckBox>(*this, row, "check box");
        box.setChecked(std::get<TBoolAccess>(row.Access).Get(options));
        // Only the timer check re-runs the enabling rules here, so the frequency controls follow
        // the state just loaded.
        if (&box == chkChangeOnTimer)
            ApplyEnablingRules();
        break;
    }
    case TOptionsFieldKind::ItemIndex:
    case TOptionsFieldKind::StyleIndex: {
        QComboBox& list = Control<QComboBox>(*this, row, "list");
        const std::int32_t item = std::get<TIntegerAccess>(row.Access).Get(options);
        // An out-of-range value, such as 7 on a 5-item list or -1, becomes -1, an empty choice,
        // rather than keeping the previous showing's selection.
        list.setCurrentIndex(item >= 0 && item < list.count() ? item : -1);
        if (row.Kind == TOptionsFieldKind::StyleIndex)
            ShowStylePreview();
        break;
    }
    case TOptionsFieldKind::DesktopColor:
        // This row ignores the stored option and shows the desktop's present colour, keeping only
        // the low 24 bits: 0x01FF8000 becomes 0xFF8000.
        Control<TColorPicker>(*this, row, "colour picker").SetColor(CurrentDesktopColor() & 0xFFFFFF);
        break;
    case TOptionsFieldKind::HotKey:
        Control<THotKeyEdit>(*this, row, "hotkey field")
            .SetHotKeyText(std::get<TStringAccess>(row.Access).Get(options));
        break;
    }
}

void TfrmOptions::SaveField(TOptions& options, int index)
{
    const TOptionsFieldRow& row = OptionsFieldRows()[static_cast<std::size_t>(index)];
    switch (row.Kind) {
    case TOptionsFieldKind::Frequency: {
        const TIntegerAccess& access = std::get<TIntegerAccess>(row.Access);
        // The stored value is passed as a callable, not read beforehand. When ReadFrequency
        // reports Reset, the field and the unit are rewritten to that number and unit, so the
        // dialog shows what is stored.
        const TFrequencyRead read = ReadFrequency(edtFrequency->text().toStdString(), cbxTimeMeasure->currentIndex(),
                                                  [&] { return access.Get(options); });
        if (read.Reset) {
            edtFrequency->setText(QString::number(read.Reset->Number));
            cbxTimeMeasure->setCurrentIndex(read.Reset->Unit);
        }
        access.Set(options, read.Seconds);
        break;
    }
    case TOptionsFieldKind::Check:
        std::get<TBoolAccess>(row.Access).Set(options, Control<QCheckBox>(*this, row, "check box").isChecked());
        break;
    case TOptionsFieldKind::ItemIndex:
    case TOptionsFieldKind::StyleIndex:
        std::get<TIntegerAccess>(row.Access).Set(options, Control<QComboBox>(*this, row, "list").currentIndex());
        break;
    case TOptionsFieldKind::DesktopColor: {
        // The chosen colour is both stored and applied to the desktop at once. ResolveColor takes
        // SystemColorValue to turn it into a concrete colour before RgbColor converts it.
        const TColor chosen = Control<TColorPicker>(*this, row, "colour picker").Color();
        std::get<TIntegerAccess>(row.Access).Set(options, chosen);
        ApplyDesktopColor(RgbColor(ResolveColor(chosen, SystemColorValue)));
        break;
    }
    case TOptionsFieldKind::HotKey:
        std::get<TStringAccess>(row.Access).Set(options, Control<THotKeyEdit>(*this, row, "hotkey field").HotKeyText());
        break;
    }
}

}  // namespace qr
