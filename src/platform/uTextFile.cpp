/*
 * Reads and writes a file as a list of lines. Bytes are cut at the first NUL, stripped of a UTF-8
 * byte-order mark and split within the limits. A read cut short by MaxBytes first drops its
 * partial last line. Writing joins the lines with CR LF and hands the whole text to one atomic
 * file write.
 */
#include "platform/uTextFile.h"

#include <string_view>

#include "platform/uAtomicFile.h"
#include "platform/uFileBytes.h"
#include "platform/uQuindleError.h"

namespace qr {

std::vector<std::string> SplitTextLines(std::span<const std::uint8_t> bytes, const TTextLimits& limits)
{
    const std::string_view text =
        SkipByteOrderMark(TextBeforeNul({reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
    std::vector<std::string> lines;
    // A line that is too long is skipped without stopping the walk. Once MaxLines lines are kept
    // the callback returns false, so with MaxLines 2 the text "a\nb\nc" gives "a" and "b".
    ForEachLine(text, [&](std::string_view line) {
        if (line.size() <= limits.MaxLineLength)
            lines.emplace_back(line);
        return lines.size() < limits.MaxLines;
    });
    return lines;
}

std::vector<std::string> ReadTextLines(const std::string& fileName, const TTextLimits& limits)
{
    const TFileBytes file(fileName, limits.MaxBytes);
    auto bytes = file.Bytes();
    if (file.Truncated()) {
        // The last line may be cut short, and a shortened path may name
        // another file: keep only whole lines.
        std::size_t keep = bytes.size();
        // Backs up to the last CR or LF; a truncated read holding no line end at all keeps
        // nothing, and the result is then an empty list.
        while (keep > 0 && bytes[keep - 1] != '\n' && bytes[keep - 1] != '\r')
            --keep;
        bytes = bytes.first(keep);
    }
    return SplitTextLines(bytes, limits);
}

void WriteTextLines(const std::string& fileName, const std::vector<std::string>& lines)
{
    std::string text;
    // The last line also gets CR LF, so one empty line writes the two bytes CR LF.
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    WriteFileAtomically(fileName, text);
}

}  // namespace qr
