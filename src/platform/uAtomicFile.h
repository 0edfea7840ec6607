#pragma once
// Replacing a file whole, so that a crash, a killed process or a full disk at
// any moment leaves either the old content or the new one, never a mixture or
// a truncated file.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/uFd.h"

namespace qr {

// A new, empty file for a write in progress, open for writing and holding an
// exclusive lock (flock) that it took before the file had its name: no
// RemoveUnlockedLeftovers, in this process or another, can take it for a
// leftover at any moment. The lock lasts until Fd is closed.
struct TLockedTemporary {
    TFd Fd;
    std::string Path;
};

// Creates it in folder (ending in a separator) as prefix followed by letters
// random letters, with mode less the umask: unnamed first, then linked under
// its name (or, where the file system has no unnamed files, created under a
// name no cleaner matches and renamed once locked). Raises EOSError naming
// what when it cannot.
TLockedTemporary CreateLockedTemporary(const std::string& folder, std::string_view prefix, std::size_t letters,
                                       mode_t mode, const std::string& what);

// What CreateLockedTemporary falls back to where the file system has no
// unnamed files (and what tests of that path call).
TLockedTemporary CreateLockedTemporaryByRename(const std::string& folder, std::string_view prefix, std::size_t letters,
                                               mode_t mode, const std::string& what);

// For tests: called with a temporary's path as soon as it has its name in
// its folder; nullptr: nothing. Set it while no temporary is being created.
void SetTemporaryNamedHook(std::function<void(const std::string& path)> hook);

// Writes bytes to a new file beside fileName, flushes it to the disk, renames
// it over fileName and flushes the folder. A symbolic link is followed: its
// target is replaced and the link stays. An existing file keeps its
// permissions; a new one gets those of a plain create (0666 less the umask).
// Raises EOSError naming fileName when any step fails; fileName is then as it
// was, and the new file is removed.
void WriteFileAtomically(const std::string& fileName, std::string_view bytes);

// Makes backup hold what fileName holds now, without touching fileName: a
// second name for the same file where the file system allows it, else a copy
// flushed to the disk. Never replaces an existing backup: raises EOSError
// (EEXIST among others) instead.
void KeepFileAs(const std::string& fileName, const std::string& backup);

// Moves fileName to newName unless newName exists: raises EOSError (EEXIST
// when it does) and leaves both as they were.
void RenameNoReplace(const std::string& fileName, const std::string& newName);

// Keeps a file aside under the first free dated name "<fileName><mark><date>-
// <time>", then "...-2", "-3" and so on: keep(candidate) moves or copies the
// file there and raises EOSError with EEXIST when candidate is taken (as
// KeepFileAs and RenameNoReplace do), so two processes never pick one name.
// Returns the name used; other errors propagate.
std::string KeepAsideUnderDatedName(const std::string& fileName, std::string_view mark,
                                    const std::function<void(const std::string& candidate)>& keep);

// Removes the new files that WriteFileAtomically left beside fileName when
// its process ended in the middle of a write; those of writes still going on
// are locked and stay. Returns how many were removed.
int RemoveLeftoverTemporaries(const std::string& fileName);

// Removes the regular files of this user in folder (ending in a separator)
// named prefix followed by letters characters, except those a write in
// progress holds locked: what killed writes left behind. Returns how many.
int RemoveUnlockedLeftovers(const std::string& folder, std::string_view prefix, std::size_t letters);

}  // namespace qr
