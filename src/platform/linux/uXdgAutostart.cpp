#include "platform/linux/uXdgAutostart.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/uRegistryStore.h"
#include "platform/uText.h"

namespace qr {

namespace {

// The key that keeps the Run value exactly as written, so reading it back
// gives the same text whatever Exec= had to quote.
constexpr std::string_view RunValueKey = "X-QuindleReri-RunValue";

// How an entry presents itself in the desktop's session settings. Entries of
// other programs are named by their value name alone.
struct TEntryLook {
    std::string_view Entry;  // the value name, letter case ignored
    std::string_view Name;
    std::string_view Comment;
    std::string_view Icon;
};

// The program's own entry (the Run value it writes for "Run at startup"). It
// puts an icon into the tray, so desktops that can are asked to start it once
// their panel and tray run: GNOME (and Cinnamon) after a delay in seconds,
// KDE after its panel, LXQt once a tray exists.
constexpr TEntryLook ProgramEntry{"qdllite", "Quindle Reri",
                                  "Changes the desktop wallpaper from your collection of pictures", "quindle-reri"};
constexpr std::string_view AfterTrayKeys = "X-GNOME-Autostart-Delay=5\n"
                                           "X-KDE-autostart-after=panel\n"
                                           "X-LXQt-Need-Tray=true\n";

// The general escapes of desktop-entry string values.
std::string EscapeValue(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    if (!out.empty() && out.front() == ' ')
        out.replace(0, 1, "\\s");
    return out;
}

std::string UnescapeValue(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += text[i];
        }
    }
    return out;
}

// Keys of the [Desktop Entry] group of a desktop file.
std::map<std::string, std::string> ReadEntry(const std::filesystem::path& file)
{
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inEntry || line.starts_with('#') || eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        std::size_t start = eq + 1;
        while (start < line.size() && line[start] == ' ')
            ++start;
        keys.emplace(std::move(key), UnescapeValue(std::string_view(line).substr(start)));
    }
    return keys;
}

}  // namespace

std::string TXdgAutostart::ExecLine(std::string_view commandLine)
{
    std::error_code ec;
    std::string out;
    if (!std::filesystem::is_regular_file(std::filesystem::path(commandLine), ec)) {
        for (char c : commandLine)
            out += c == '%' ? std::string("%%") : std::string(1, c);
        return out;
    }
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    if (commandLine.find_first_of(reserved) == std::string_view::npos) {
        for (char c : commandLine)
            out += c == '%' ? std::string("%%") : std::string(1, c);
        return out;
    }
    out = "\"";
    for (char c : commandLine) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c == '%' ? std::string("%%") : std::string(1, c);
    }
    return out + "\"";
}

std::filesystem::path TXdgAutostart::EntryFile(std::string_view name) const
{
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.front() == '.' ||
        name.find('\0') != std::string_view::npos)
        throw ERegistryError("\"" + std::string(name) + "\" cannot name an autostart entry");
    // Entry names, like the registry's value names, ignore letter case: an
    // existing file of another spelling is the entry.
    const std::string fileName = std::string(name) + ".desktop";
    std::error_code ec;
    if (!std::filesystem::exists(FFolder / fileName, ec))
        for (const auto& item : std::filesystem::directory_iterator(FFolder, ec))
            if (SameText(item.path().filename().string(), fileName))
                return item.path();
    return FFolder / fileName;
}

std::optional<std::string> TXdgAutostart::Read(std::string_view name)
{
    std::filesystem::path file;
    try {
        file = EntryFile(name);
    } catch (const ERegistryError&) {
        return std::nullopt;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    const auto keys = ReadEntry(file);
    if (const auto hidden = keys.find("Hidden"); hidden != keys.end() && hidden->second == "true")
        return std::nullopt;
    if (const auto raw = keys.find(std::string(RunValueKey)); raw != keys.end())
        return raw->second;
    const auto exec = keys.find("Exec");
    return exec != keys.end() ? exec->second : std::string();
}

void TXdgAutostart::Write(std::string_view name, std::string_view commandLine)
{
    const std::filesystem::path file = EntryFile(name);
    std::error_code ec;
    std::filesystem::create_directories(FFolder, ec);
    // The whole entry is written anew: an entry of an earlier form (named
    // by its value name) takes the present one.
    const bool own = SameText(name, ProgramEntry.Entry);
    std::ostringstream text;
    text << "[Desktop Entry]\n"
         << "Type=Application\n"
         << "Name=" << EscapeValue(own ? ProgramEntry.Name : name) << "\n";
    if (own)
        text << "Comment=" << ProgramEntry.Comment << "\n"
             << "Icon=" << ProgramEntry.Icon << "\n";
    text << "Exec=" << EscapeValue(ExecLine(commandLine)) << "\n"
         << "Terminal=false\n"
         << "X-GNOME-Autostart-enabled=true\n";
    if (own)
        text << AfterTrayKeys;
    text << RunValueKey << "=" << EscapeValue(commandLine) << "\n";
    // Written beside and renamed over, so the entry is never half there.
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text.str();
        out.close();
        if (!out)
            throw ERegistryError("cannot write the autostart entry " + file.string());
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw ERegistryError("cannot write the autostart entry " + file.string());
    }
}

bool TXdgAutostart::Remove(std::string_view name)
{
    const std::filesystem::path file = EntryFile(name);
    std::error_code ec;
    const bool removed = std::filesystem::remove(file, ec);
    if (ec)
        throw ERegistryError("cannot remove the autostart entry " + file.string() + ": " + ec.message());
    return removed;
}

std::vector<std::pair<std::string, std::string>> TXdgAutostart::List()
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(FFolder, ec)) {
        if (item.path().extension() != ".desktop")
            continue;
        const std::string name = item.path().stem().string();
        if (std::optional<std::string> command = Read(name))
            entries.emplace_back(name, std::move(*command));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace qr
