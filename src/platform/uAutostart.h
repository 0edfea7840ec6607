#pragma once
// Programs the desktop starts at log-in, by entry name (the per-user "Run"
// list of the registry).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qr {

class IAutostart {
public:
    virtual ~IAutostart() = default;
    // The command line of the entry; empty when there is none.
    virtual std::optional<std::string> Read(std::string_view name) = 0;
    // Creates or replaces the entry. Raises ERegistryError when refused.
    virtual void Write(std::string_view name, std::string_view commandLine) = 0;
    // False when there was no such entry. Raises ERegistryError when refused.
    virtual bool Remove(std::string_view name) = 0;
    virtual std::vector<std::pair<std::string, std::string>> List() = 0;
};

}  // namespace qr
