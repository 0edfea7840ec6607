#include "platform/uQuindleError.h"

#include <cstring>

namespace qr {

// The message reads as what, a colon, then the system text for errorNumber.
EOSError::EOSError(const std::string& what, int errorNumber)
    : EQuindleError(what + ": " + std::strerror(errorNumber)), FErrorNumber(errorNumber)
{
}

}  // namespace qr
