// LoadOptions and SaveOptions: the general options in their order, each into
// or out of its control.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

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

QString Name(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

}  // namespace

void TfrmOptions::LoadOptions()
{
    TOptions options;
    for (int row = 0; row < static_cast<int>(OptionsFieldRows().size()); ++row)
        LoadField(options, row);
}

void TfrmOptions::SaveOptions()
{
    TOptions options;
    for (int row = 0; row < static_cast<int>(OptionsFieldRows().size()); ++row)
        SaveField(options, row);
}

void TfrmOptions::LoadField(TOptions& options, int index)
{
    const TOptionsFieldRow& row = OptionsFieldRows()[static_cast<std::size_t>(index)];
    QWidget* control = findChild<QWidget*>(Name(row.Control));
    switch (row.Kind) {
    case TOptionsFieldKind::Frequency: {
        const TFrequencyShown shown = ShowFrequency(std::get<TIntegerAccess>(row.Access).Get(options));
        edtFrequency->setText(QString::number(shown.Number));
        cbxTimeMeasure->setCurrentIndex(shown.Unit);
        break;
    }
    case TOptionsFieldKind::Check:
        static_cast<QCheckBox*>(control)->setChecked(std::get<TBoolAccess>(row.Access).Get(options));
        if (control == chkChangeOnTimer)
            ApplyEnablingRules();
        break;
    case TOptionsFieldKind::ItemIndex:
    case TOptionsFieldKind::StyleIndex: {
        auto* list = static_cast<QComboBox*>(control);
        const std::int32_t item = std::get<TIntegerAccess>(row.Access).Get(options);
        list->setCurrentIndex(item >= 0 && item < list->count() ? item : -1);
        if (row.Kind == TOptionsFieldKind::StyleIndex)
            ShowStylePreview();
        break;
    }
    case TOptionsFieldKind::DesktopColor:
        static_cast<TColorPicker*>(control)->SetColor(CurrentDesktopColor() & 0xFFFFFF);
        break;
    case TOptionsFieldKind::HotKey:
        static_cast<THotKeyEdit*>(control)->SetHotKeyText(std::get<TStringAccess>(row.Access).Get(options));
        break;
    }
}

void TfrmOptions::SaveField(TOptions& options, int index)
{
    const TOptionsFieldRow& row = OptionsFieldRows()[static_cast<std::size_t>(index)];
    QWidget* control = findChild<QWidget*>(Name(row.Control));
    switch (row.Kind) {
    case TOptionsFieldKind::Frequency: {
        const TIntegerAccess& access = std::get<TIntegerAccess>(row.Access);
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
        std::get<TBoolAccess>(row.Access).Set(options, static_cast<QCheckBox*>(control)->isChecked());
        break;
    case TOptionsFieldKind::ItemIndex:
    case TOptionsFieldKind::StyleIndex:
        std::get<TIntegerAccess>(row.Access).Set(options, static_cast<QComboBox*>(control)->currentIndex());
        break;
    case TOptionsFieldKind::DesktopColor: {
        const TColor chosen = static_cast<TColorPicker*>(control)->Color();
        std::get<TIntegerAccess>(row.Access).Set(options, chosen);
        ApplyDesktopColor(RgbColor(ResolveColor(chosen, SystemColorValue)));
        break;
    }
    case TOptionsFieldKind::HotKey:
        std::get<TStringAccess>(row.Access).Set(options, static_cast<THotKeyEdit*>(control)->HotKeyText());
        break;
    }
}

}  // namespace qr
