#pragma once
// The sound list: full paths of sound files, played one after another at the
// wallpaper changes, kept in a text file of the working folder. The position
// in the list is the ActiveSound option, so it survives restarts.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qr {

class TSoundCollectionManager {
public:
    // The list played at the changes, and a copy written once at the first start.
    static constexpr std::string_view SoundListName = "sounds.slt";
    static constexpr std::string_view EffectSoundListName = "efsnd.slt";

    // Appends fileName when it names an existing regular file, the list holds
    // no name equal to it without regard to letter case, and it holds no line
    // break (it could not be stored in the list file). Otherwise nothing.
    void AddSound(const std::string& fileName);
    void Clear();
    int Count() const { return static_cast<int>(FList.size()); }
    // The names in list order.
    const std::vector<std::string>& List() const { return FList; }

    // Merges the file's lines into the list through AddSound; a missing file
    // adds nothing. Raises EOSError when the file exists but cannot be read.
    void LoadFromFile(const std::string& fileName);
    // The same for the bytes of a list file.
    void LoadFromText(std::span<const std::uint8_t> text);
    // Replaces the file with the list, one name per line. Raises EOSError.
    void SaveToFile(const std::string& fileName) const;

    // Stores 0 as the active sound (also for an empty list) and returns the
    // first name, or "" when the list is empty.
    std::string FirstSound();
    // The name after the active sound, wrapping to the first after the last
    // (or when the stored index is outside the list), and stores its index.
    // An empty list gives "" and changes nothing.
    std::string NextSound();

    // The ActiveSound option: the index of the sound played last, -1 none.
    static std::int32_t GetActiveSound();
    static void SetActiveSound(std::int32_t index);

private:
    std::vector<std::string> FList;
    std::unordered_set<std::string> FFolded;  // the names in upper case, for AddSound
};

}  // namespace qr
