#pragma once
// The desktop's handler of links: a web or file address opens in the user's
// browser, a "mailto:" address in the user's mail program.
#include <string>

namespace qr {

class IDesktopLinks {
public:
    virtual ~IDesktopLinks() = default;
    // Hands the address to the desktop and returns at once; an address the
    // desktop cannot open is ignored.
    virtual void OpenUrl(const std::string& url) = 0;
};

}  // namespace qr
