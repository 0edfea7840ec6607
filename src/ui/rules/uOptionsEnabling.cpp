/*
 * Computes each Options dialog control's enabled state straight from the states that govern it,
 * keeping nothing between calls.
 */
#include "ui/rules/uOptionsEnabling.h"

namespace qr {

TOptionsEnabling OptionsEnabling(const TOptionsControlStates& s)
{
    TOptionsEnabling e;
    e.Frequency = s.ChangeOnTimer;
    e.OnlyOncePerDay = s.ChangeWallpaperOnStartup;
    e.SoundList = s.EnableSound;
    e.AddSound = s.EnableSound;
    // Play and delete also need at least one sound in the list and one of them selected.
    e.PlayOrDelete = s.EnableSound && s.SoundCount > 0 && s.SoundSelected;
    e.Opacity = s.OpacityWorks;
    e.Autohide = s.AutohideWorks;
    return e;
}

}  // namespace qr
