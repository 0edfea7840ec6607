#include "platform/uFailureNotes.h"

#include <iostream>
#include <mutex>
#include <set>

namespace qr {

namespace {

// Enough to tell the kinds of failure apart; past it, nothing more is told.
constexpr std::size_t MaxTexts = 200;

std::mutex NotesLock;
std::set<std::string> Told;
std::function<void(const std::string&)> Sink;

}  // namespace

void ReportFailure(const std::string& text)
{
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(NotesLock);
        if (Told.size() >= MaxTexts || !Told.insert(text).second)
            return;
        sink = Sink;
    }
    if (sink)
        sink(text);
    else
        std::cerr << "quindle: " << text << "\n";
}

void SetFailureSink(std::function<void(const std::string& text)> sink)
{
    std::lock_guard lock(NotesLock);
    Sink = std::move(sink);
}

}  // namespace qr
