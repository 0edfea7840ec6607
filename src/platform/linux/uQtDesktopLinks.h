#pragma once
// Links opened through the desktop's URL handler (xdg-open and its kin).
#include "platform/uDesktopLinks.h"

namespace qr {

class TQtDesktopLinks final : public IDesktopLinks {
public:
    void OpenUrl(const std::string& url) override;
};

}  // namespace qr
