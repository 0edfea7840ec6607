#pragma once
// The file filters of the open-picture dialog: every registered format.
#include <string>
#include <vector>

namespace qr {

// "All pictures (*.bmp *.jpg ...)" first, then one filter per format of the
// format table in its order ("JPEG (*.jpg *.jpeg *.jpe *.jif)"), then
// "All files (*)". Extensions in lower case; each once.
std::vector<std::string> PictureFileFilters();

}  // namespace qr
