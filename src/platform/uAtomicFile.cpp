#include "platform/uAtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/uFd.h"
#include "platform/uQuindleError.h"

namespace qr {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view TempMark = ".tmp-";
constexpr int TempLetters = 8;

// The file that a name finally designates: symbolic links followed, so that
// the link stays a link and its target gets the new content.
fs::path Resolve(const std::string& fileName)
{
    fs::path path = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0)
            return path;
        target.resize(static_cast<std::size_t>(n));
        path = fs::path(target).is_absolute() ? fs::path(target) : path.parent_path() / target;
    }
    return path;
}

fs::path Folder(const fs::path& path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

std::string TempPrefix(const fs::path& target)
{
    return "." + target.filename().string() + std::string(TempMark);
}

std::string RandomLetters(std::size_t count)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random(static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^
        std::hash<std::thread::id>()(std::this_thread::get_id())));
    std::string letters;
    for (std::size_t i = 0; i < count; ++i)
        letters += Letters[random() % (sizeof Letters - 1)];
    return letters;
}

std::function<void(const std::string&)>& TemporaryNamedHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

void TemporaryNamed(const std::string& path)
{
    if (const auto& hook = TemporaryNamedHook())
        hook(path);
}

// Tries names until one is free: create(name) returns 0, or an errno (EEXIST:
// taken, try another).
template <class TCreate>
std::string FirstFreeName(const std::string& folder, std::string_view prefix, std::size_t letters,
                          const std::string& what, TCreate create)
{
    for (int attempt = 0;; ++attempt) {
        std::string path = folder + std::string(prefix) + RandomLetters(letters);
        const int error = create(path);
        if (error == 0)
            return path;
        if (error != EEXIST || attempt == 100)
            throw EOSError(what, error);
    }
}

bool NoUnnamedFiles(int error)
{
    // The file system cannot make unnamed files, or the kernel does not know
    // them; ENOENT: no /proc to give one a name through.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT || error == ENOSYS;
}

// False with errno set when a write fails.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Flushes the folder's entries; some file systems cannot, and the rename
// has happened by then, so this is a best effort.
void FlushFolder(const fs::path& folder)
{
    const TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

// False with errno set when a read or a write fails.
bool CopyInto(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (!WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(n))))
            return false;
    }
}

}  // namespace

TLockedTemporary CreateLockedTemporary(const std::string& folder, std::string_view prefix, std::size_t letters,
                                       mode_t mode, const std::string& what)
{
    TLockedTemporary temporary;
    temporary.Fd.Reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    int error = temporary.Fd.Get() < 0 ? errno : 0;
    if (error == 0) {
        // Locked while it has no name yet, so it never has one unlocked.
        ::flock(temporary.Fd.Get(), LOCK_EX);
        const std::string self = "/proc/self/fd/" + std::to_string(temporary.Fd.Get());
        try {
            temporary.Path = FirstFreeName(folder, prefix, letters, what, [&](const std::string& path) {
                return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
            });
        } catch (const EOSError& e) {
            if (!NoUnnamedFiles(e.ErrorNumber()))
                throw;
            error = e.ErrorNumber();
            temporary.Fd.Reset();
        }
    }
    if (error != 0) {
        if (!NoUnnamedFiles(error))
            throw EOSError(what, error);
        return CreateLockedTemporaryByRename(folder, prefix, letters, mode, what);
    }
    TemporaryNamed(temporary.Path);
    return temporary;
}

TLockedTemporary CreateLockedTemporaryByRename(const std::string& folder, std::string_view prefix, std::size_t letters,
                                               mode_t mode, const std::string& what)
{
    // Made under a name with one letter more, which no cleaner matches, and
    // given its own name once locked. A write killed in between leaves a
    // file that stays.
    TLockedTemporary temporary;
    const std::string staging = FirstFreeName(folder, prefix, letters + 1, what, [&](const std::string& path) {
        temporary.Fd.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
        return temporary.Fd.Get() < 0 ? errno : 0;
    });
    ::flock(temporary.Fd.Get(), LOCK_EX);
    try {
        temporary.Path = FirstFreeName(folder, prefix, letters, what, [&](const std::string& path) {
            try {
                RenameNoReplace(staging, path);
                return 0;
            } catch (const EOSError& e) {
                return e.ErrorNumber();
            }
        });
    } catch (...) {
        ::unlink(staging.c_str());
        throw;
    }
    TemporaryNamed(temporary.Path);
    return temporary;
}

void SetTemporaryNamedHook(std::function<void(const std::string& path)> hook)
{
    TemporaryNamedHook() = std::move(hook);
}

void WriteFileAtomically(const std::string& fileName, std::string_view bytes)
{
    const fs::path target = Resolve(fileName);
    const fs::path folder = Folder(target);
    const std::string what = "cannot save " + fileName;

    // Created with the plain mode so that the kernel applies the umask.
    TLockedTemporary created =
        CreateLockedTemporary(folder.string() + "/", TempPrefix(target), TempLetters, 0666, what);
    TFd& fd = created.Fd;
    const fs::path temp = created.Path;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd.Get(), old.st_mode & 07777);
    if (!WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0 || fd.Close() != 0 ||
        ::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        fd.Close();
        ::unlink(temp.c_str());
        throw EOSError(what, error);
    }
    FlushFolder(folder);
}

void KeepFileAs(const std::string& fileName, const std::string& backup)
{
    const std::string what = "cannot keep " + fileName + " as " + backup;
    if (::linkat(AT_FDCWD, fileName.c_str(), AT_FDCWD, backup.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    if (errno == EEXIST || errno == ENOENT || errno == ENOSPC || errno == EDQUOT || errno == EROFS)
        throw EOSError(what, errno);
    // A file system without second names: a copy, flushed before the
    // original may be replaced.
    const TFd from(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (from.Get() < 0)
        throw EOSError(what, errno);
    TFd to(::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
    if (to.Get() < 0)
        throw EOSError(what, errno);
    if (!CopyInto(from.Get(), to.Get()) || ::fsync(to.Get()) != 0 || to.Close() != 0) {
        const int error = errno;
        to.Close();
        ::unlink(backup.c_str());
        throw EOSError(what, error);
    }
    FlushFolder(Folder(backup));
}

void RenameNoReplace(const std::string& fileName, const std::string& newName)
{
    const std::string what = "cannot move " + fileName + " to " + newName;
    if (::renameat2(AT_FDCWD, fileName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        throw EOSError(what, errno);
    // A file system without the no-replace rename: a second name, which
    // refuses an existing one, then the old name goes.
    if (::link(fileName.c_str(), newName.c_str()) != 0)
        throw EOSError(what, errno);
    if (::unlink(fileName.c_str()) != 0) {
        const int error = errno;
        ::unlink(newName.c_str());
        throw EOSError(what, error);
    }
}

std::string KeepAsideUnderDatedName(const std::string& fileName, std::string_view mark,
                                    const std::function<void(const std::string& candidate)>& keep)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = fileName + std::string(mark) + stamp;
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
        try {
            keep(candidate);
            return candidate;
        } catch (const EOSError& e) {
            if (e.ErrorNumber() != EEXIST || n == 1000)
                throw;
        }
    }
}

int RemoveLeftoverTemporaries(const std::string& fileName)
{
    const fs::path target = Resolve(fileName);
    return RemoveUnlockedLeftovers(Folder(target).string() + "/", TempPrefix(target), TempLetters);
}

int RemoveUnlockedLeftovers(const std::string& folder, std::string_view prefix, std::size_t letters)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name = item->d_name;
        if (name.size() != prefix.size() + letters || !name.starts_with(prefix))
            continue;
        const std::string path = folder + std::string(name);
        TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat st {};
        // A write in progress holds its file locked; one that was killed does
        // not. Once locked, the name must still be that file's: another
        // cleaner may have removed it and a new write taken the name since.
        struct stat now {};
        if (fd.Get() >= 0 && ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace qr
