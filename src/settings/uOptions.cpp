/*
 * Computes the default paths of file options from the platform folders at each call, and keeps
 * start at log-in as the presence of a Run value rather than as an option.
 */
#include "settings/uOptions.h"

#include "platform/uPlatform.h"

namespace qr {

std::string TOptions::ProgramFile(const char* name)
{
    return Platform().Folders().ProgramFolder() + name;
}

std::string TOptions::WorkingFile(const char* name)
{
    return Platform().Folders().WorkingFolder() + name;
}

bool TOptions::RunAtStartup()
{
    TRegistry registry;
    // The key is opened with creation allowed, so even this query can create it.
    const bool result = registry.OpenKey(RunKey, true) && registry.ValueExists(RunValue);
    registry.CloseKey();
    return result;
}

void TOptions::SetRunAtStartup(bool enabled)
{
    TRegistry registry;
    if (!registry.OpenKey(RunKey, true))
        return;
    // A value that will not go away is replaced by the write anyway.
    if (registry.ValueExists(RunValue))
        registry.DeleteValue(RunValue);
    if (enabled)
        registry.WriteString(RunValue, Platform().System().ExecutablePath());
    registry.CloseKey();
}

}  // namespace qr
