#pragma once
// The one base of every error the program raises. Errors that reach an entry
// point from the toolkit are discarded there (see TApplicationEvents).
#include <stdexcept>
#include <string>

namespace qr {

class EQuindleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A refused operating-system call; carries its error number.
class EOSError : public EQuindleError {
public:
    EOSError(const std::string& what, int errorNumber);
    int ErrorNumber() const { return FErrorNumber; }

private:
    int FErrorNumber;
};

}  // namespace qr
