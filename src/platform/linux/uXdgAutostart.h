#pragma once
// Autostart entries as freedesktop.org desktop files in
// $XDG_CONFIG_HOME/autostart: the entry "name" is the file "name.desktop".
#include <filesystem>

#include "platform/uAutostart.h"

namespace qr {

class TXdgAutostart final : public IAutostart {
public:
    explicit TXdgAutostart(std::filesystem::path folder) : FFolder(std::move(folder)) {}

    std::optional<std::string> Read(std::string_view name) override;
    void Write(std::string_view name, std::string_view commandLine) override;
    bool Remove(std::string_view name) override;
    std::vector<std::pair<std::string, std::string>> List() override;

    // The Exec= form of a command line: a command naming an existing file is
    // quoted as one argument (paths with blanks stay whole), any other is taken
    // as a command line as it stands.
    static std::string ExecLine(std::string_view commandLine);

private:
    std::filesystem::path EntryFile(std::string_view name) const;

    std::filesystem::path FFolder;
};

}  // namespace qr
