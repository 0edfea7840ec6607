/*
 * Writes paths, colours and strings in the literal forms the desktops' tools read (file URIs, GLib
 * variant text, JavaScript). It also decodes printed variant strings and Qt INI values back into
 * plain strings. Each function is a pure conversion of its argument; QtIniString relies on
 * AppendUtf8 to turn UTF-16 units from \xHHHH escapes into UTF-8.
 */
#include "platform/linux/desktop/uDesktopText.h"

#include <cstdio>

#include "platform/uText.h"

namespace qr {

namespace {

constexpr char Hex[] = "0123456789abcdef";

// '/' counts as unreserved here, so the path's separators stay unescaped.
bool Unreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

// A code point is written as one to four bytes: U+00E9 gives C3 A9 (0xc0 | 0x3, then 0x80 | 0x29).
void AppendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xc0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xe0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        text += static_cast<char>(0xf0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    }
}

}  // namespace

std::string FileUri(std::string_view path)
{
    std::string uri = "file://";
    // Each byte is escaped on its own, so a UTF-8 "é" (C3 A9) becomes "%c3%a9" and a space becomes
    // "%20".
    for (const unsigned char c : path) {
        if (Unreserved(c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += Hex[c >> 4];
            uri += Hex[c & 15];
        }
    }
    return uri;
}

std::string HexColour(TRgb colour)
{
    char text[8];
    // Eight bytes hold '#', six hex digits and the terminator, since each 8-bit channel takes
    // exactly two digits: {255, 128, 0} gives "#ff8000".
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.R, colour.G, colour.B);
    return text;
}

std::string VariantString(std::string_view text)
{
    std::string literal = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'')
            literal += '\\';
        literal += c;
    }
    return literal + "'";
}

std::optional<std::string> ParseVariantString(std::string_view text)
{
    // Trailing newlines and spaces are dropped first. The literal must then open and close with
    // the same quote, so "'a'" passes and "'a\"" does not.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    if (text.size() < 2 || (text.front() != '\'' && text.front() != '"') || text.back() != text.front())
        return std::nullopt;
    text = text.substr(1, text.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end is kept as a plain character.
        if (text[i] != '\\' || i + 1 == text.size()) {
            value += text[i];
            continue;
        }
        const char next = text[++i];
        switch (next) {
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'r': value += '\r'; break;
        default: value += next; break;  // \\, \', \" stand for themselves
        }
    }
    return value;
}

std::string QtIniString(std::string_view raw)
{
    const std::size_t first = raw.find_first_not_of(" \t");
    // Leading blanks, and trailing blanks or carriage returns, are cut before decoding. An
    // all-blank value becomes empty.
    raw = first == std::string_view::npos ? std::string_view() : raw.substr(first, raw.find_last_not_of(" \t\r") - first + 1);
    std::string text;
    char16_t high = 0;  // the first half of a surrogate pair, waiting for its second
    auto unit = [&](char16_t u) {
        // A low surrogate right after a high one joins it: \xd83d\xde00 gives 0x10000 + (0x3d <<
        // 10) + 0x200 = 0x1f600. A high surrogate is held back until the next unit arrives.
        if (high && u >= 0xdc00 && u <= 0xdfff)
            AppendUtf8(text, 0x10000 + ((char32_t(high) - 0xd800) << 10) + (u - 0xdc00));
        else if (u >= 0xd800 && u <= 0xdbff)
            high = u;
        else
            AppendUtf8(text, u);
        if (!(u >= 0xd800 && u <= 0xdbff))
            high = 0;
    };
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"')
            continue;  // quotes enclose the parts that hold ',', ';', '=' or outer blanks
        if (c != '\\' || i + 1 == raw.size()) {
            high = 0;
            text += c;
            continue;
        }
        const char next = raw[++i];
        if (next == 'x') {
            char32_t value = 0;
            // Every hex digit that follows is taken, with no fixed count, so "\x41" gives unit
            // 0x41. The value is cut to 16 bits when it is passed on.
            while (i + 1 < raw.size() && HexDigitValue(static_cast<unsigned char>(raw[i + 1])) >= 0)
                value = (value << 4) | static_cast<char32_t>(HexDigitValue(static_cast<unsigned char>(raw[++i])));
            unit(static_cast<char16_t>(value));
            continue;
        }
        // Any other escape, like a plain character, ends a waiting surrogate pair.
        high = 0;
        switch (next) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case 'a': text += '\a'; break;
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'v': text += '\v'; break;
        case '0': text += '\0'; break;
        default: text += next; break;  // \\, \", \', \? stand for themselves
        }
    }
    return text;
}

std::string ScriptString(std::string_view text)
{
    std::string literal = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            literal += escape;
        } else {
            literal += static_cast<char>(c);
        }
    }
    return literal + "\"";
}

}  // namespace qr
