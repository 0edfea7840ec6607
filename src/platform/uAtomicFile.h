#pragma once
// Replacing a file whole, so that a crash, a killed process or a full disk at
// any moment leaves either the old content or the new one, never a mixture or
// a truncated file.
#include <functional>
#include <string>
#include <string_view>

namespace qr {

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
// its process ended in the middle of a write. Only safe while no other
// process writes fileName. Returns how many were removed.
int RemoveLeftoverTemporaries(const std::string& fileName);

// Removes the regular files of this user in folder (ending in a separator)
// named prefix followed by letters characters, except those a write in
// progress holds locked: what killed writes left behind. Returns how many.
int RemoveUnlockedLeftovers(const std::string& folder, std::string_view prefix, std::size_t letters);

}  // namespace qr
