#pragma once
// The line conventions of the program's text files: a NUL ends the text, and
// CR LF, CR alone or LF alone end a line. The last line needs no end.
#include <cstddef>
#include <string_view>

namespace qr {

// The text before its first NUL; the whole text when it holds none.
inline std::string_view TextBeforeNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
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

}  // namespace qr
