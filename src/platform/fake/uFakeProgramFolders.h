#pragma once
// The program's folders for tests: a temporary folder made with the fake and
// removed with it. It answers both questions until the test sets them apart.
#include <string>

#include "platform/uProgramFolders.h"

namespace qr {

class TFakeProgramFolders final : public IProgramFolders {
public:
    TFakeProgramFolders();
    ~TFakeProgramFolders() override;
    TFakeProgramFolders(const TFakeProgramFolders&) = delete;
    TFakeProgramFolders& operator=(const TFakeProgramFolders&) = delete;

    std::string Program;  // with its trailing separator
    std::string Working;  // with its trailing separator

    // One folder for both, as where the program folder is the user's own.
    void Use(const std::string& folder) { Program = Working = folder; }

    std::string ProgramFolder() override { return Program; }
    std::string WorkingFolder() override { return Working; }

private:
    std::string FTemporary;
};

}  // namespace qr
