#pragma once
// The legacy list "wallp.sl": one picture path per line; a line holding "|"
// names the path before its first "|", the rest is ignored.
#include <string>
#include <string_view>
#include <vector>

namespace qr {

class TFormatOneReader {
public:
    std::vector<std::string> Files;

    // Fills Files with the paths of the list that name an existing file
    // (FileSizeOf not -1), in order; others are skipped without a word. No
    // list file: Files stays empty. Raises EOSError when the list exists but
    // cannot be read, ECollectionError when it is larger than MaxPackageBytes.
    void Read(const std::string& path);
};

// The candidate paths of a legacy list's text, in order, before the test
// that they exist. Empty candidates are left out: they can name no file.
std::vector<std::string> LegacyListCandidates(std::string_view text);

}  // namespace qr
