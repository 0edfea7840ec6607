#pragma once
// Errors of the collection model and its files that are not refusals of the
// operating system (those are EOSError).
#include "platform/uQuindleError.h"

namespace qr {

class ECollectionError : public EQuindleError {
public:
    using EQuindleError::EQuindleError;
};

}  // namespace qr
