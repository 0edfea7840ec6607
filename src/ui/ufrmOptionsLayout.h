#pragma once
// Layout pieces the Options dialog's pages share: group boxes, labelled rows
// and tabs.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qr::OptionsLayout {

inline QGroupBox* Group(QWidget* parent, const char* caption)
{
    auto* group = new QGroupBox(QString::fromLatin1(caption), parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(8, 4, 8, 6);
    column->setSpacing(3);
    return group;
}

inline QVBoxLayout* Column(QWidget* box) { return static_cast<QVBoxLayout*>(box->layout()); }

// A label beside its control; the label names the control for assistive tools.
inline QHBoxLayout* Labelled(QLabel* label, QWidget* control, int labelWidth)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    label->setBuddy(control);
    label->setFixedWidth(labelWidth);
    control->setAccessibleName(label->text().remove(QLatin1Char(':')));
    row->addWidget(label);
    row->addWidget(control, 1);
    return row;
}

inline QWidget* Tab(QTabWidget* tabs, const char* name, const char* caption)
{
    auto* tab = new QWidget(tabs);
    tab->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    tabs->addTab(tab, QString::fromLatin1(caption));
    return tab;
}

}  // namespace qr::OptionsLayout
