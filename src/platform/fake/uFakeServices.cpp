/*
 * Recording doubles that answer from fields the test sets. Wallpaper and sound calls go into a
 * journal shared with the other fakes. Locks made on one table see each other's holds, and the
 * channel consults that table when nobody answers.
 */
#include "platform/fake/uFakeServices.h"

#include <cctype>

#include "platform/uQuindleError.h"
#include "platform/uRegistryStore.h"

namespace qr {

TLockResult TFakeInstanceLock::TryAcquire(const std::string& name)
{
    if (FTable->Fail)
        return TLockResult::Failed;
    // The same lock asking again for a name it holds succeeds; another lock's hold gives Held.
    auto [it, inserted] = FTable->Holders.try_emplace(name, this);
    if (!inserted && it->second != this)
        return TLockResult::Held;
    // Only the latest name is remembered, and Release drops that name alone.
    FHeld = name;
    return TLockResult::Acquired;
}

void TFakeInstanceLock::Release()
{
    if (!FHeld.empty())
        FTable->Holders.erase(FHeld);
    FHeld.clear();
}

TSendResult TFakeInstanceChannel::Send(std::string_view message)
{
    // Every message is recorded before delivery is decided. Answer takes precedence, then
    // Receiver, and only without either does the lock table decide between Failed and NoCopy.
    Sent.emplace_back(message);
    if (Answer)
        return Answer(message);
    if (Receiver) {
        Receiver(message);
        return {TSendResult::Handled, {}};
    }
    if (Locks && !Locks->Holders.empty())
        return {TSendResult::Failed, "the running copy does not answer"};
    return {TSendResult::NoCopy, "no running copy"};
}

std::optional<std::string> TFakeAutostart::Read(std::string_view name)
{
    const auto it = Entries.find(std::string(name));
    return it == Entries.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void TFakeAutostart::Write(std::string_view name, std::string_view commandLine)
{
    // A refused write raises before anything is stored.
    if (Refuse)
        throw ERegistryError("autostart refused");
    Entries[std::string(name)] = commandLine;
}

bool TFakeAutostart::Remove(std::string_view name)
{
    if (Refuse)
        throw ERegistryError("autostart refused");
    return Entries.erase(std::string(name)) > 0;
}

std::vector<std::pair<std::string, std::string>> TFakeAutostart::List()
{
    return {Entries.begin(), Entries.end()};
}

int TFakeSystemInfo::Random(int range)
{
    RandomRanges.push_back(range);
    // A range of zero or less consumes no queued value.
    if (range <= 0)
        return 0;
    const int value = FNextRandom < RandomValues.size() ? RandomValues[FNextRandom++] : 0;
    // Negative values are brought into range too: -1 with range 3 gives ((-1 % 3) + 3) % 3 = 2.
    return ((value % range) + range) % range;
}

void TFakeDesktopWallpaper::SetDeskWallpaper(const std::string& path, unsigned updateFlags)
{
    // The call is noted before Refuse is checked, so a refused call still shows in the journal and
    // in Paths.
    FJournal.push_back("SetDeskWallpaper " + path + " " + std::to_string(updateFlags));
    Paths.push_back(path);
    if (Refuse)
        throw EQuindleError("the desktop refused the wallpaper");
}

std::string TFakeShellInfo::FileTypeName(const std::string& extension)
{
    std::string key;
    // Lower-casing lets "JPG" find "jpg"; an unknown extension yields an empty name.
    for (char c : extension)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto it = TypeNames.find(key);
    return it == TypeNames.end() ? std::string() : it->second;
}

void TFakeSoundPlayer::PlayAsync(const std::string& fileName)
{
    FJournal.push_back("PlayAsync " + fileName);
    Played.push_back(fileName);
}

}  // namespace qr
