#pragma once
// Which controls of the Options dialog are enabled, as one function of the
// states that govern them.
namespace qr {

struct TOptionsControlStates {
    bool ChangeOnTimer = false;
    bool ChangeWallpaperOnStartup = false;
    bool EnableSound = false;
    int SoundCount = 0;
    bool SoundSelected = false;
    // What the running desktop can do.
    bool OpacityWorks = false;
    bool AutohideWorks = false;
};

struct TOptionsEnabling {
    bool Frequency = false;       // "Change every:", edtFrequency, cbxTimeMeasure
    bool OnlyOncePerDay = false;  // chkOnlyOncePerDay
    bool SoundList = false;       // lbxSounds
    bool AddSound = false;        // btnBrowse
    bool PlayOrDelete = false;    // btnPlay, btnDeleteSound
    bool Opacity = false;         // trbOpacity with its three labels
    bool Autohide = false;        // chkAutohide; unchecked where it does not work
    bool operator==(const TOptionsEnabling&) const = default;
};

TOptionsEnabling OptionsEnabling(const TOptionsControlStates& states);

}  // namespace qr
