#pragma once
// The rules that place the program's files, as pure functions of facts that
// the platform gathers: which folder holds the shipped parts, whether that
// folder is the user's own, and so which layout the working files follow.
#include <array>
#include <string>
#include <string_view>

namespace qr {

// A folder as the running user sees it (links followed).
struct TFolderFacts {
    bool Exists = false;    // it is a folder
    bool Owned = false;     // the user owns it
    bool Writable = false;  // the user may create and replace files in it
};

// Folders of installed software: a program folder below them is never the
// user's own, whoever owns it and whoever may write it.
inline constexpr std::array<std::string_view, 2> SystemFolders = {"/usr/", "/opt/"};

// Whether folder (absolute, links resolved, with its trailing separator) is
// the user's own: not below a system folder, writable by the user, and either
// owned by the user or inside home (the user's home folder, resolved).
bool IsUsersOwnFolder(std::string_view folder, const TFolderFacts& facts, std::string_view home);

// The folder of the shipped parts: the installed data folder (installedData,
// the data folder of an install as seen from its programs' folder, e.g.
// "<prefix>/bin/../share/quindle-reri/", resolved) when it exists, else the
// executable's own folder (a build, or a copied program folder).
std::string ShippedPartsFolder(std::string_view executableFolder, std::string_view installedData,
                               bool installedDataExists);

enum class TWorkingLayout {
    ProgramFolder,  // the working files beside the shipped parts
    PerUser,        // the working files in the user's own data folder
};

// An existing per-user folder always wins, so the two layouts are never
// mixed; else the program folder serves when it is the user's own; else the
// per-user folder does (and is made).
TWorkingLayout ChooseWorkingLayout(bool perUserFolderExists, bool programFolderIsOwn);

// The name of the per-user folder below the user's data home ($XDG_DATA_HOME).
inline constexpr std::string_view PerUserFolderName = "QuindleReri";

// The working files a new per-user folder is seeded with, when the program
// folder holds them: the package file, the two sound lists and a legacy list
// not yet imported. The wallpaper bitmap is not carried over: the next change
// writes it anew.
inline constexpr std::array<std::string_view, 4> SeededWorkingFiles = {"collect.qdl", "sounds.slt", "efsnd.slt",
                                                                       "wallp.sl"};

}  // namespace qr
