/*
 * Decides where the program's files live using plain string and flag tests. A folder counts as the
 * user's own only when it lies outside every system folder, exists, is writable, and is either
 * owned by the user or inside home. Prefix tests run on paths with a trailing slash, so "/usr"
 * matches "/usr/" but "/usrlocal" does not.
 */
#include "platform/uFolderLayout.h"

namespace qr {

namespace {

// Whether folder lies in parent (both with their trailing separator).
bool IsInside(std::string_view folder, std::string_view parent)
{
    // An empty parent matches nothing, which is how an unusable home is left out of the test
    // below.
    return !parent.empty() && folder.starts_with(parent);
}

std::string WithSeparator(std::string_view folder)
{
    std::string result(folder);
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

}  // namespace

bool IsUsersOwnFolder(std::string_view folder, const TFolderFacts& facts, std::string_view home)
{
    const std::string within = WithSeparator(folder);
    for (std::string_view system : SystemFolders)
        if (IsInside(within, system))
            return false;
    if (!facts.Exists || !facts.Writable)
        return false;
    // A home of "/" would take in every folder of the machine.
    const std::string homeFolder = home.empty() || home == "/" ? std::string() : WithSeparator(home);
    // Ownership alone is enough; otherwise, with home "/home/me", the folder "/home/me/app/"
    // qualifies by prefix.
    return facts.Owned || IsInside(within, homeFolder);
}

std::string ShippedPartsFolder(std::string_view executableFolder, std::string_view installedData,
                               bool installedDataExists)
{
    // An empty installedData falls back to the executable folder even when it is flagged as
    // existing.
    return WithSeparator(installedDataExists && !installedData.empty() ? installedData : executableFolder);
}

TWorkingLayout ChooseWorkingLayout(bool perUserFolderExists, bool programFolderIsOwn)
{
    if (perUserFolderExists || !programFolderIsOwn)
        return TWorkingLayout::PerUser;
    return TWorkingLayout::ProgramFolder;
}

}  // namespace qr
