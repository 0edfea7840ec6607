#pragma once
// Sets the zone of local times for the life of the object.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace qr::test {

class TZone {
public:
    explicit TZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            FOld = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TZone()
    {
        FOld ? ::setenv("TZ", FOld->c_str(), 1) : ::unsetenv("TZ");
        ::tzset();
    }
    TZone(const TZone&) = delete;
    TZone& operator=(const TZone&) = delete;

private:
    std::optional<std::string> FOld;
};

}  // namespace qr::test
