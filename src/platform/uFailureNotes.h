#pragma once
// Failures the user should know of that nothing else shows (a wallpaper or a
// package file that cannot be written or read): each distinct text is told
// once per run, on standard error until a window takes them over.
#include <functional>
#include <string>

namespace qr {

// Tells text unless it was told before in this run. Any thread.
void ReportFailure(const std::string& text);

// Where the texts go from now on; an empty sink is standard error.
void SetFailureSink(std::function<void(const std::string& text)> sink);

}  // namespace qr
