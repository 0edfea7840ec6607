/*
 * Finds the program's folders on Linux, and makes the per-user working folder when it is needed.
 * ProcessPlaces gathers the executable's folder, the install data path, the home folder and the
 * XDG data home. ProgramFolder and WorkingFolder each settle their answer once under their own
 * once_flag, and WorkingFolder asks ProgramFolder first. When the layout rules pick the per-user
 * folder and it is absent, WorkingFolder calls MakeSeededFolder to build it from the program
 * folder's working files.
 */
#include "platform/linux/uLinuxProgramFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/linux/uLinuxSystemInfo.h"

namespace qr {

namespace fs = std::filesystem;

namespace {

// Follows links and dot parts; on any error, such as a path that does not exist, the path comes
// back as given, so the caller always gets a string.
std::string Resolved(const std::string& path)
{
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    return ec ? path : resolved.string();
}

// Adds a slash only when one is missing: "a/b" gives "a/b/", "a/" stays as it is, and "" gives
// "/".
std::string WithSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// True only for a directory as stat sees it, links followed; a missing path or a plain file gives
// false.
bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// HOME counts only when it is absolute, else the password entry of the effective user's home, else
// "/", so the result is never empty.
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

}  // namespace

// Walks the path one part at a time, so "/a/b" tries "/", "/a" and "/a/b" in turn. An existing
// part makes mkdir fail, which leaves it untouched. Only a folder this call made gets chmod 0700,
// because mkdir's mode is narrowed by the umask. Failures are not reported here; a later write
// into the folder shows them.
void MakePrivateFolders(const std::string& path)
{
    fs::path made;
    for (const fs::path& part : fs::path(path)) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) == 0)
            ::chmod(made.c_str(), 0700);  // whatever the umask
    }
}

// For "/opt/q/bin/prog" the executable folder is "/opt/q/bin/", slash kept; an empty path gives
// "", since npos + 1 is 0.
TLinuxProgramFolders::TPlaces TLinuxProgramFolders::ProcessPlaces()
{
    TPlaces places;
    const std::string exe = TLinuxSystemInfo().ExecutablePath();
    places.ExecutableFolder = exe.substr(0, exe.find_last_of('/') + 1);
    places.InstalledData = QR_INSTALLED_DATA_FOLDER;
    places.Home = HomeFolder();
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is used only when it is absolute; when unset, empty or relative, the fallback
    // is Home + "/.local/share".
    places.DataHome = dataHome && *dataHome == '/' ? std::string(dataHome) : places.Home + "/.local/share";
    return places;
}

// Owned compares against the effective uid. Writable needs both write and search permission, as
// creating files in a folder does. A missing path or a non-folder gives all three false.
TFolderFacts FolderFactsOf(const std::string& folder)
{
    TFolderFacts facts;
    struct stat st {};
    facts.Exists = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    facts.Owned = facts.Exists && st.st_uid == ::geteuid();
    facts.Writable = facts.Exists && ::access(folder.c_str(), W_OK | X_OK) == 0;
    return facts;
}

void MakeSeededFolder(const std::string& folder, const std::string& seedFrom)
{
    const fs::path target = fs::path(folder).lexically_normal();
    const fs::path parent = target.parent_path();
    MakePrivateFolders(parent);
    // The copies are made in a private folder beside the target and renamed
    // into place, so a half-seeded folder is never seen.
    std::string temporary = (parent / ("." + target.filename().string() + "-XXXXXX")).string();
    // mkdtemp fills in the XXXXXX and makes the folder 0700. If it cannot, a bare target is made
    // instead, so the folder exists but holds no seed files.
    if (!::mkdtemp(temporary.data())) {
        ::mkdir(target.c_str(), 0700);
        return;
    }
    // Only seed files that exist as regular files are copied, and absent ones are skipped. A copy
    // that fails leaves that file out. Each copy gets owner read and write only.
    for (std::string_view name : SeededWorkingFiles) {
        const std::string from = WithSeparator(seedFrom) + std::string(name);
        const fs::path to = fs::path(temporary) / name;
        std::error_code ec;
        if (fs::is_regular_file(from, ec) && fs::copy_file(from, to, ec))
            fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, ec);
    }
    // Never over a folder made meanwhile, even an empty one.
    int renamed = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && errno == EINVAL)  // a file system without the flag
        renamed = ::access(target.c_str(), F_OK) == 0 ? -1 : ::rename(temporary.c_str(), target.c_str());
    // The temporary copies are removed and the target is made bare. If another process made the
    // target first, this mkdir fails and that folder stays as it is.
    if (renamed != 0) {
        std::error_code ec;
        fs::remove_all(temporary, ec);
        ::mkdir(target.c_str(), 0700);
    }
}

// The installed data folder is a candidate only when it is configured, and it counts as present
// only if it is a folder. ShippedPartsFolder gets both candidates and that fact, and its choice is
// kept for every later call.
std::string TLinuxProgramFolders::ProgramFolder()
{
    std::call_once(FProgramSettled, [this] {
        const std::string executableFolder = WithSeparator(FPlaces.ExecutableFolder);
        const std::string installed =
            FPlaces.InstalledData.empty() ? std::string() : Resolved(executableFolder + FPlaces.InstalledData);
        FProgramFolder = ShippedPartsFolder(executableFolder, installed, !installed.empty() && IsFolder(installed));
    });
    return FProgramFolder;
}

// ProgramFolder runs under a different once_flag, so calling it from inside this once does not
// block. The layout choice rests on whether the per-user folder exists and on whether the program
// folder is the user's own under the resolved home.
std::string TLinuxProgramFolders::WorkingFolder()
{
    std::call_once(FWorkingSettled, [this] {
        const std::string programFolder = ProgramFolder();
        const std::string perUser = WithSeparator(FPlaces.DataHome) + std::string(PerUserFolderName);
        const bool own = IsUsersOwnFolder(programFolder, FolderFactsOf(programFolder), Resolved(FPlaces.Home));
        if (ChooseWorkingLayout(IsFolder(perUser), own) == TWorkingLayout::ProgramFolder) {
            FWorkingFolder = programFolder;
            return;
        }
        // Seeding only happens when the per-user folder is still absent; an existing one, even an
        // empty one, is used as it is.
        if (!IsFolder(perUser))
            MakeSeededFolder(perUser, programFolder);
        FWorkingFolder = WithSeparator(perUser);
    });
    return FWorkingFolder;
}

}  // namespace qr
