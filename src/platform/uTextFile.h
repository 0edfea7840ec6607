#pragma once
// The program's line-oriented text files (UTF-8): read with CR, LF or CR LF
// line ends, within fixed bounds whatever the file holds; written whole with
// CR LF after every line, never leaving a half-written file behind.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

// The text before its first NUL; the whole text when it holds none.
inline std::string_view TextBeforeNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// The text after a UTF-8 byte-order mark; the whole text when it starts with none.
inline std::string_view SkipByteOrderMark(std::string_view text)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    return text.starts_with(ByteOrderMark) ? text.substr(ByteOrderMark.size()) : text;
}

// Calls lineFound(line) for each line in order while it returns true.
template <class F>
void ForEachLine(std::string_view text, F&& lineFound)
{
    std::size_t start = 0;
    const std::size_t size = text.size();
    while (start < size) {
        std::size_t end = start;
        while (end < size && text[end] != '\n' && text[end] != '\r')
            ++end;
        if (!lineFound(text.substr(start, end - start)))
            return;
        if (end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

struct TTextLimits {
    // Bytes read from the start of a file; a line cut by this limit is dropped.
    std::size_t MaxBytes = 4u << 20;
    // Longer lines are dropped whole (no path on this system is that long).
    std::size_t MaxLineLength = 4096;
    // Lines after this many are not read.
    std::size_t MaxLines = 65536;
};

// Splits text into lines. CR, LF and CR LF each end a line; a last line
// without an end counts; a NUL ends the text; a UTF-8 byte-order mark at the
// start is skipped. Empty lines are kept.
std::vector<std::string> SplitTextLines(std::span<const std::uint8_t> text, const TTextLimits& limits = {});

// The lines of a file, as SplitTextLines gives them. Raises EOSError when the
// file cannot be opened or read, or is not a regular file.
std::vector<std::string> ReadTextLines(const std::string& fileName, const TTextLimits& limits = {});

// Replaces the file with the lines, each followed by CR LF (no lines: an empty
// file). The text goes to a new file in the same folder, which is flushed to
// the disk and then renamed over fileName, so a reader sees the old file or
// the new one whole. Raises EOSError when any step fails; fileName is then
// untouched and no temporary file is left.
void WriteTextLines(const std::string& fileName, const std::vector<std::string>& lines);

}  // namespace qr
