/*
 * Keeps an ordered list of sound file paths plus a set of their upper-case forms, so every add
 * goes through the same filters in AddSound, whether it is direct or comes from a loaded file or
 * text. The play position is not stored here: FirstSound and NextSound read and write the
 * ActiveSound option through a fresh TOptions on each call.
 */
#include "render/uSoundCollectionManager.h"

#include <filesystem>

#include "platform/uFileBytes.h"
#include "platform/uText.h"
#include "platform/uTextFile.h"
#include "settings/uOptions.h"

namespace qr {

namespace {

bool IsRegularFile(const std::string& fileName)
{
    std::error_code ec;
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, ec);
}

}  // namespace

void TSoundCollectionManager::AddSound(const std::string& fileName)
{
    // The view has length 3 and so includes the NUL character: a name holding an embedded NUL is
    // rejected, as is one with a line break.
    if (fileName.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return;
    std::string folded = UpperCase(fileName);
    if (FFolded.contains(folded) || !IsRegularFile(fileName))
        return;
    FList.push_back(fileName);
    FFolded.insert(std::move(folded));
}

void TSoundCollectionManager::Clear()
{
    FList.clear();
    FFolded.clear();
}

void TSoundCollectionManager::LoadFromFile(const std::string& fileName)
{
    if (!TFileBytes::FileExists(fileName))
        return;
    for (const std::string& line : ReadTextLines(fileName))
        AddSound(line);
}

void TSoundCollectionManager::LoadFromText(std::span<const std::uint8_t> text)
{
    for (const std::string& line : SplitTextLines(text))
        AddSound(line);
}

void TSoundCollectionManager::SaveToFile(const std::string& fileName) const { WriteTextLines(fileName, FList); }

std::string TSoundCollectionManager::FirstSound()
{
    SetActiveSound(0);
    return FList.empty() ? std::string() : FList.front();
}

std::string TSoundCollectionManager::NextSound()
{
    if (FList.empty())
        return {};
    // An index below -1 can only come from an edit outside the program; like
    // one past the end, it starts the list again.
    const std::int32_t active = GetActiveSound();
    // With Count 3, active 0 gives 1 and active 2 gives 0, while active -1 gives 0 and active 7
    // also gives 0.
    const std::int32_t next = active >= -1 && active < Count() - 1 ? active + 1 : 0;
    SetActiveSound(next);
    return FList[static_cast<std::size_t>(next)];
}

std::int32_t TSoundCollectionManager::GetActiveSound() { return TOptions().ActiveSound(); }

void TSoundCollectionManager::SetActiveSound(std::int32_t index) { TOptions().SetActiveSound(index); }

}  // namespace qr
