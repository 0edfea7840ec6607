#pragma once
// One running copy per user.
#include <string_view>

#include "platform/uInstanceLock.h"

namespace qr {

inline constexpr std::string_view OneInstanceName = "QuindleReri_OneInstance32.Default";

// True when this process now holds the single-instance lock; false exactly
// when another process holds it. A lock that cannot be created or tested
// counts as held by this process: the program then runs as the first copy.
bool IsFirstInstance();

// The same test with its three outcomes: taken, held by another process, or
// failed (the lock could not be created or tested).
TLockResult TryOneInstance();

// Releases the lock if this process holds it.
void ReleaseOneInstance();

}  // namespace qr
