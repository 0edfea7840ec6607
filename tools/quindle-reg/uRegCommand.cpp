#include "tools/quindle-reg/uRegCommand.h"

#include <charconv>
#include <cstdio>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "platform/uRegistry.h"
#include "platform/uText.h"

namespace qr {

namespace {

constexpr std::string_view RootName = "HKEY_CURRENT_USER";
constexpr std::string_view Success = "The operation completed successfully.";
constexpr const char* NotFound = "The system was unable to find the specified registry key or value.";

const std::map<std::string, TRegDataType> TypeNames = {
    {"REG_SZ", TRegDataType::String},
    {"REG_EXPAND_SZ", TRegDataType::ExpandString},
    {"REG_BINARY", TRegDataType::Binary},
    {"REG_DWORD", TRegDataType::DWord},
};

// A refusal of the command line or of the store, shown as "ERROR: ...".
struct ECommandError {
    std::string Text;
};

std::string TypeName(TRegDataType type)
{
    for (const auto& [name, value] : TypeNames)
        if (value == type)
            return name;
    return "REG_UNKNOWN(" + std::to_string(static_cast<unsigned>(type)) + ")";
}

std::string DataText(const TRegValue& value)
{
    switch (value.Type) {
    case TRegDataType::String:
    case TRegDataType::ExpandString:
        return value.AsString();
    case TRegDataType::DWord:
        if (value.Data.size() == 4) {
            char text[16];
            std::snprintf(text, sizeof text, "0x%x", value.AsDWord());
            return text;
        }
        [[fallthrough]];
    default: {
        std::string hex;
        for (std::uint8_t byte : value.Data) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", byte);
            hex += pair;
        }
        return hex;
    }
    }
}

// The store path of a KEY argument: HKCU\..., HKEY_CURRENT_USER\... or bare.
std::string KeyPath(std::string_view key)
{
    for (std::string_view root : {std::string_view("HKCU"), RootName}) {
        if (SameText(key, root))
            return {};
        if (key.size() > root.size() && key[root.size()] == '\\' && SameText(key.substr(0, root.size()), root)) {
            key.remove_prefix(root.size() + 1);
            break;
        }
    }
    const size_t colon = key.find(':');
    const size_t slash = key.find('\\');
    if (SameText(key.substr(0, std::min(slash, key.size())), "HKLM") || key.starts_with("HKEY_") ||
        (colon != std::string_view::npos && colon < slash))
        throw ECommandError{"Invalid key name. Only HKEY_CURRENT_USER (HKCU) keys are kept here."};
    const std::optional<std::string> path = TRegistry::ResolvePath("", key);
    if (!path)
        throw ECommandError{"Invalid key name."};
    return *path;
}

std::string ShownKey(const std::string& path)
{
    return path.empty() ? std::string(RootName) : std::string(RootName) + "\\" + path;
}

TRegValue ParseData(TRegDataType type, const std::string& data)
{
    switch (type) {
    case TRegDataType::DWord: {
        std::string_view text = data;
        bool negative = false;
        if (text.starts_with('-')) {
            negative = true;
            text.remove_prefix(1);
        }
        int base = 10;
        if (text.starts_with("0x") || text.starts_with("0X")) {
            base = 16;
            text.remove_prefix(2);
        }
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        const std::uint64_t limit = negative ? 0x80000000u : 0xFFFFFFFFu;
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > limit)
            throw ECommandError{"Invalid DWORD data \"" + data + "\": give 0 to 4294967295, 0x0 to 0xffffffff, or a negative 32-bit number."};
        return TRegValue::FromDWord(static_cast<std::uint32_t>(negative ? (0 - value) : value));
    }
    case TRegDataType::Binary: {
        if (data.size() % 2 != 0)
            throw ECommandError{"Invalid REG_BINARY data: give pairs of hexadecimal digits."};
        TRegValue value{TRegDataType::Binary, {}};
        for (std::size_t i = 0; i < data.size(); i += 2) {
            std::uint8_t byte = 0;
            const auto [end, error] = std::from_chars(data.data() + i, data.data() + i + 2, byte, 16);
            if (error != std::errc() || end != data.data() + i + 2)
                throw ECommandError{"Invalid REG_BINARY data: give pairs of hexadecimal digits."};
            value.Data.push_back(byte);
        }
        return value;
    }
    default:
        return TRegValue::FromString(data, type);
    }
}

bool Confirm(std::istream& in, std::ostream& out, const std::string& question)
{
    out << question << " (Yes/No)? " << std::flush;
    std::string answer;
    std::getline(in, answer);
    answer = UpperCase(Trim(answer));
    return answer == "Y" || answer == "YES";
}

// The switches of one command: /v NAME, /ve, /t TYPE, /d DATA, /f, /s, /va.
struct TSwitches {
    std::optional<std::string> Value;
    std::optional<std::string> Type;
    std::optional<std::string> Data;
    bool Force = false;
    bool Recurse = false;
    bool AllValues = false;
};

TSwitches ParseSwitches(const std::vector<std::string>& args, std::size_t from, std::string_view allowed)
{
    TSwitches s;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string flag = LowerCase(args[i]);
        const auto next = [&]() -> std::string {
            if (i + 1 >= args.size())
                throw ECommandError{"Invalid syntax. " + args[i] + " needs a value."};
            return args[++i];
        };
        const auto allow = [&](std::string_view name) {
            if (allowed.find(name) == std::string_view::npos)
                throw ECommandError{"Invalid syntax. " + args[i] + " does not belong to this command."};
        };
        if (flag == "/v") {
            allow("v");
            s.Value = next();
        } else if (flag == "/ve") {
            allow("v");
            s.Value = "";
        } else if (flag == "/t") {
            allow("t");
            s.Type = UpperCase(next());
        } else if (flag == "/d") {
            allow("d");
            s.Data = next();
        } else if (flag == "/f") {
            allow("f");
            s.Force = true;
        } else if (flag == "/s") {
            allow("s");
            s.Recurse = true;
        } else if (flag == "/va") {
            allow("a");
            s.AllValues = true;
        } else {
            throw ECommandError{"Invalid syntax. Unknown switch " + args[i] + "."};
        }
    }
    return s;
}

std::string ValueName(const std::string& name) { return name.empty() ? "(Default)" : name; }

void PrintValue(std::ostream& out, const std::string& name, const TRegValue& value)
{
    out << "    " << ValueName(name) << "    " << TypeName(value.Type) << "    " << DataText(value) << "\n";
}

// Prints one key as reg query does; with recurse, every key below it too.
// Returns how many values (or, for /v, matching values) were shown.
int QueryKey(IRegistryStore& store, const std::string& path, const std::optional<std::string>& valueName,
             bool recurse, std::ostream& out)
{
    int shown = 0;
    std::vector<std::pair<std::string, TRegValue>> values;
    for (auto& item : store.Values(path))
        if (!valueName || SameText(item.first, *valueName))
            values.push_back(std::move(item));
    if (!values.empty() || !valueName) {
        out << ShownKey(path) << "\n";
        for (const auto& [name, value] : values)
            PrintValue(out, name, value);
        out << "\n";
        shown += static_cast<int>(values.size());
    }
    for (const std::string& sub : store.SubKeys(path)) {
        const std::string subPath = path.empty() ? sub : path + "\\" + sub;
        if (recurse)
            shown += QueryKey(store, subPath, valueName, true, out);
        else if (!valueName)
            out << ShownKey(subPath) << "\n";
    }
    return shown;
}

int Query(const std::vector<std::string>& args, IRegistryStore& store, std::ostream& out)
{
    const std::string path = KeyPath(args.at(1));
    const TSwitches s = ParseSwitches(args, 2, "vs");
    if (!store.KeyExists(path))
        throw ECommandError{NotFound};
    // Shown only when the query succeeds: a missing value prints nothing but the error.
    std::ostringstream text;
    text << "\n";
    const int shown = QueryKey(store, path, s.Value, s.Recurse, text);
    if (s.Recurse)
        text << "End of search: " << shown << " match(es) found.\n";
    else if (s.Value && shown == 0)
        throw ECommandError{NotFound};
    out << text.str();
    return 0;
}

int Add(const std::vector<std::string>& args, IRegistryStore& store, std::istream& in, std::ostream& out)
{
    const std::string path = KeyPath(args.at(1));
    const TSwitches s = ParseSwitches(args, 2, "vtdf");
    if (!s.Value) {
        if (s.Type || s.Data)
            throw ECommandError{"Invalid syntax. /t and /d need /v NAME or /ve."};
        store.CreateKey(path);
        out << Success << "\n";
        return 0;
    }
    const std::string typeName = s.Type.value_or("REG_SZ");
    const auto type = TypeNames.find(typeName);
    if (type == TypeNames.end())
        throw ECommandError{"Invalid type " + typeName + ". Use REG_SZ, REG_EXPAND_SZ, REG_DWORD or REG_BINARY."};
    const TRegValue value = ParseData(type->second, s.Data.value_or(type->second == TRegDataType::DWord ? "0" : ""));
    if (!s.Force && store.ReadValue(path, *s.Value) &&
        !Confirm(in, out, "Value " + ValueName(*s.Value) + " exists, overwrite")) {
        out << "The operation was canceled by the user.\n";
        return 1;
    }
    store.WriteValue(path, *s.Value, value);
    out << Success << "\n";
    return 0;
}

int Delete(const std::vector<std::string>& args, IRegistryStore& store, std::istream& in, std::ostream& out)
{
    const std::string path = KeyPath(args.at(1));
    const TSwitches s = ParseSwitches(args, 2, "vaf");
    if (!store.KeyExists(path))
        throw ECommandError{NotFound};
    std::string question;
    if (s.Value) {
        if (!store.ReadValue(path, *s.Value))
            throw ECommandError{NotFound};
        question = "Delete the registry value " + ValueName(*s.Value);
    } else if (s.AllValues) {
        question = "Delete all values under the registry key " + ShownKey(path);
    } else {
        if (path.empty())
            throw ECommandError{"The root key cannot be deleted."};
        question = "Permanently delete the registry key " + ShownKey(path);
    }
    if (!s.Force && !Confirm(in, out, question)) {
        out << "The operation was canceled by the user.\n";
        return 1;
    }
    if (s.Value)
        store.DeleteValue(path, *s.Value);
    else if (s.AllValues)
        for (const auto& [name, value] : store.Values(path))
            store.DeleteValue(path, name);
    else
        store.DeleteKey(path);
    out << Success << "\n";
    return 0;
}

void PrintUsage(std::ostream& out)
{
    out << "Usage:\n"
           "  quindle-reg query  KEY [/v NAME | /ve] [/s]\n"
           "  quindle-reg add    KEY [/v NAME | /ve] [/t TYPE] [/d DATA] [/f]\n"
           "  quindle-reg delete KEY [/v NAME | /ve | /va] [/f]\n"
           "  quindle-reg /?       shows this text (so do -h and --help)\n"
           "KEY is a key of HKEY_CURRENT_USER, written with or without a leading HKCU\\ or\n"
           "HKEY_CURRENT_USER\\, for example HKCU\\Software\\Brackwell Software\\QuindleReri\\Options.\n"
           "TYPE is REG_SZ (the default), REG_EXPAND_SZ, REG_DWORD (decimal, or hexadecimal with 0x)\n"
           "or REG_BINARY (pairs of hexadecimal digits). /f overwrites or deletes without asking.\n";
}

}  // namespace

int RunRegCommand(const std::vector<std::string>& args, IRegistryStore& store, std::istream& in,
                  std::ostream& out, std::ostream& err)
{
    if (args.empty() || args[0] == "/?" || args[0] == "-h" || args[0] == "--help") {
        PrintUsage(args.empty() ? err : out);
        return args.empty() ? 1 : 0;
    }
    const std::string command = LowerCase(args[0]);
    try {
        if (args.size() < 2)
            throw ECommandError{"Invalid syntax. " + args[0] + " needs a KEY. Type \"quindle-reg /?\" for usage."};
        if (command == "query")
            return Query(args, store, out);
        if (command == "add")
            return Add(args, store, in, out);
        if (command == "delete")
            return Delete(args, store, in, out);
        throw ECommandError{"Invalid syntax. Unknown operation " + args[0] + ". Type \"quindle-reg /?\" for usage."};
    } catch (const ECommandError& e) {
        err << "ERROR: " << e.Text << "\n";
    } catch (const ERegistryError& e) {
        err << "ERROR: " << e.what() << "\n";
    }
    return 1;
}

}  // namespace qr
