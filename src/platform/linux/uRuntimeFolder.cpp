/*
 * Picks per-user folders for the lock, the channel and the settings. XDG_RUNTIME_DIR is used when
 * it is a private folder of the effective user. Otherwise a folder named by uid under tmpBase is
 * made and checked with lstat. InstanceFolder also needs the lock file's path to be free or a
 * regular file of the user, and it turns every failure into an empty answer.
 */
#include "platform/linux/uRuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/uQuindleError.h"

namespace qr {

namespace {

// A directory of this user that only the user can use, and fully.
bool IsPrivateFolder(const struct stat& st)
{
    // No group or other bits and all three owner bits: 0700 passes, 0750 and 0600 fail.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 && (st.st_mode & 0700) == 0700;
}

std::optional<std::string> XdgRuntimeFolder()
{
    // After su, for example, it names the other user's folder.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime && *runtime == '/' && ::stat(runtime, &st) == 0 && IsPrivateFolder(st))
        return runtime;
    return std::nullopt;
}

std::string TmpFolder(const std::string& tmpBase)
{
    const std::string folder = tmpBase + "/QuindleReri-" + std::to_string(::geteuid());
    // EEXIST is accepted because the folder is checked next, whoever made it.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw EOSError("cannot create " + folder, errno);
    struct stat st {};
    // lstat rather than stat, so a link at this name is seen as a link and refused below.
    if (::lstat(folder.c_str(), &st) != 0)
        throw EOSError("cannot use " + folder, errno);
    // Another user's folder, or a link planted in /tmp, must not be used.
    if (!IsPrivateFolder(st))
        throw EOSError("cannot use " + folder + " (not a private folder of this user)", EPERM);
    return folder;
}

bool LockPathUsable(const std::string& path)
{
    struct stat st {};
    // A missing lock file is usable because it will be created; any other lstat failure is not.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

std::string RuntimeFolder(const std::string& tmpBase)
{
    if (const auto runtime = XdgRuntimeFolder())
        return *runtime;
    return TmpFolder(tmpBase);
}

std::string InstanceFolder(const std::string& lockName, const std::string& tmpBase)
{
    if (const auto runtime = XdgRuntimeFolder(); runtime && LockPathUsable(*runtime + "/" + lockName))
        return *runtime;
    try {
        const std::string folder = TmpFolder(tmpBase);
        if (LockPathUsable(folder + "/" + lockName))
            return folder;
    } catch (const EOSError&) {
    }
    return {};
}

std::string ConfigHome()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    const char* home = std::getenv("HOME");
    // With HOME unset or empty, this gives "/tmp/.config".
    return std::string(home && *home ? home : "/tmp") + "/.config";
}

}  // namespace qr
