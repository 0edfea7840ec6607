#pragma once
// An environment variable set (or, with a null value, removed) for one scope.
#include <cstdlib>
#include <optional>
#include <string>

namespace qr::test {

class TEnvironmentValue {
public:
    TEnvironmentValue(const char* name, const char* value) : FName(name)
    {
        if (const char* old = std::getenv(name))
            FOld = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~TEnvironmentValue()
    {
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }
    TEnvironmentValue(const TEnvironmentValue&) = delete;
    TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

}  // namespace qr::test
