#pragma once
// File type names from shared-mime-info (through Qt's MIME database) and the
// user's decimal separator from the locale.
#include "platform/uShellInfo.h"

namespace qr {

class TQtShellInfo final : public IShellInfo {
public:
    // The comment of the MIME type the extension maps to, such as "JPEG
    // image"; empty for an extension the database does not know.
    std::string FileTypeName(const std::string& extension) override;
    char DecimalSeparator() override;
};

}  // namespace qr
