#pragma once
// Records every address handed to the desktop, in order.
#include <string>
#include <vector>

#include "platform/uDesktopLinks.h"

namespace qr {

class TFakeDesktopLinks final : public IDesktopLinks {
public:
    std::vector<std::string> Opened;
    void OpenUrl(const std::string& url) override { Opened.push_back(url); }
};

}  // namespace qr
