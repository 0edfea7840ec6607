#pragma once
// The forms in which the backends write paths, colours and strings for the
// desktops' own languages.
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/desktop/uDesktopBackend.h"

namespace qr {

// "file:///..." with every byte but the unreserved ones and '/' escaped as %XX.
std::string FileUri(std::string_view path);
// "#rrggbb".
std::string HexColour(TRgb colour);
// A string literal in the text form of GLib's variants: 'text', with
// backslash and quote escaped.
std::string VariantString(std::string_view text);
// The string a printed variant string literal ('...' or "...") stands for;
// nothing when text is no such literal.
std::optional<std::string> ParseVariantString(std::string_view text);
// The string a value of a Qt settings (INI) file stands for, in UTF-8: its
// quotes dropped, its escapes (\\, \", \n, ..., \xHHHH for a UTF-16 unit)
// resolved. Qt 5 writes every character past ASCII that way.
std::string QtIniString(std::string_view raw);
// A JavaScript string literal: "text" with quotes, backslashes and control
// characters escaped.
std::string ScriptString(std::string_view text);

}  // namespace qr
