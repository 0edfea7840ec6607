/*
 * A temporary folder is created in the constructor and deleted with its contents in the
 * destructor.
 */
#include "platform/fake/uFakeProgramFolders.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>

#include "platform/uQuindleError.h"

namespace qr {

TFakeProgramFolders::TFakeProgramFolders()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quindle-folders-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the string's own buffer must be writable.
    if (!::mkdtemp(pattern.data()))
        throw EOSError("cannot make a temporary folder", errno);
    FTemporary = pattern;
    Use(FTemporary + "/");
}

TFakeProgramFolders::~TFakeProgramFolders()
{
    std::error_code ec;
    // The error_code form keeps the destructor from throwing.
    std::filesystem::remove_all(FTemporary, ec);
}

}  // namespace qr
