#pragma once
// What the desktop shell knows about files and the user's locale.
#include <string>

namespace qr {

class IShellInfo {
public:
    virtual ~IShellInfo() = default;
    // The shell's name of the file type of an extension (no dot), such as
    // "JPEG image"; empty when the shell has none.
    virtual std::string FileTypeName(const std::string& extension) = 0;
    // The user's decimal separator for numbers shown in the interface.
    virtual char DecimalSeparator() = 0;
};

}  // namespace qr
