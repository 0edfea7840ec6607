#pragma once
// The picture files that paths dropped onto the list stand for.
#include <string>
#include <vector>

namespace qr {

// Each file stands for itself; each folder for the files below it, at any
// depth, whose extension a registered picture format reads. Within a folder
// the files and subfolders go in name order (byte order of the names), a
// subfolder's files in its place. Paths that do not exist, and folders that
// cannot be read, give nothing. Symbolic links to folders are not followed.
std::vector<std::string> ExpandPictureFiles(const std::vector<std::string>& paths);

}  // namespace qr
