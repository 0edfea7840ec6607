#pragma once
// The desktop's system colours on this platform: the application palette's
// roles, and the desktop background from the settings store.
#include <QColor>

#include "ui/rules/uColorValues.h"

namespace qr {

// The current value of system colour index (see SystemColorTable).
TRgbValue SystemColorValue(int index);
// The colour a platform colour value stands for now.
QColor ResolvedColor(TColor color);

inline QColor ToQColor(TRgbValue rgb) { return QColor(rgb.Red, rgb.Green, rgb.Blue); }
inline TRgbValue FromQColor(const QColor& color)
{
    return {static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
            static_cast<std::uint8_t>(color.blue())};
}

}  // namespace qr
