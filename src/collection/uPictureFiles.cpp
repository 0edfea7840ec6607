/*
 * Expands dropped paths into picture files. A folder is walked recursively in name order, keeping
 * files whose extension a registered format reads, while a dropped file is kept as it is.
 */
#include "collection/uPictureFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "render/formats/uFormatRegistry.h"
#include "render/uImageLoader.h"

namespace qr {

namespace {

namespace fs = std::filesystem;

bool IsPictureName(const fs::path& path)
{
    return TFormatRegistry::Instance().FindByExtension(ExtractExtension(path.filename().string())) != nullptr;
}

void Walk(const fs::path& folder, std::vector<std::string>& files)
{
    std::error_code ec;
    std::vector<fs::path> children;
    // An error at any step ends this folder's listing but keeps the children already found.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        children.push_back(it->path());
    std::sort(children.begin(), children.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    for (const fs::path& child : children) {
        // symlink_status does not follow links, so a link to a folder is not walked; a link to a
        // picture file still passes the status test below, which follows it.
        const fs::file_status status = fs::symlink_status(child, ec);
        if (ec)
            continue;
        if (fs::is_directory(status))
            Walk(child, files);
        else if (IsPictureName(child) && fs::is_regular_file(fs::status(child, ec)))
            files.push_back(child.string());
    }
}

}  // namespace

std::vector<std::string> ExpandPictureFiles(const std::vector<std::string>& paths)
{
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (ec)
            continue;
        if (fs::is_directory(status))
            Walk(path, files);
        else if (fs::exists(status))
            files.push_back(path);
    }
    return files;
}

}  // namespace qr
