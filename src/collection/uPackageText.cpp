/*
 * Writes and parses the lines of the package file. Headers and entry lines are appended to an
 * output string, and entry lines are split on "|" with strict number parsing. Times go into the
 * file as integer stamps through StampOfTime and come back through ParseStamp. ReadCollectionFile
 * bounds how many bytes are read.
 */
#include "collection/uPackageText.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "collection/uCollectionError.h"

namespace qr {

namespace {

constexpr char Bar = '|';
constexpr double StampScale = 1e10;
// Stamps up to 2^51 come back exactly through a division by 10^10 and a
// multiplication; the reader takes one less so its rounding stays inside.
constexpr std::int64_t MaxStamp = (std::int64_t{1} << 51) - 1;

bool HasLineBreak(std::string_view text)
{
    // A NUL is refused as well as CR and LF; the length 3 keeps the NUL in the set.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

template <class T>
void AppendNumber(std::string& out, T value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
    out += Bar;
}

// The text before the next "|", which is then consumed with it.
bool NextField(std::string_view& rest, std::string_view& field)
{
    const std::size_t bar = rest.find(Bar);
    if (bar == std::string_view::npos)
        return false;
    field = rest.substr(0, bar);
    rest.remove_prefix(bar + 1);
    return true;
}

bool ParseInt32(std::string_view field, std::int32_t& value)
{
    const char* end = field.data() + field.size();
    const auto result = std::from_chars(field.data(), end, value);
    // Rejects an empty field, a "+" sign, spaces, out-of-range values and trailing text, so "12a"
    // and "3000000000" both fail.
    return !field.empty() && result.ec == std::errc() && result.ptr == end;
}

ECollectionError TooLarge(const std::string& path)
{
    return ECollectionError(path + " is larger than " + std::to_string(MaxPackageBytes >> 20) + " MB and is not read");
}

}  // namespace

std::unique_ptr<TFileBytes> ReadCollectionFile(const std::string& path)
{
    std::error_code ec;
    // When the size cannot be read, ec is set and this test is skipped; the bounded read below
    // still catches an oversize file.
    if (std::filesystem::file_size(path, ec) > MaxPackageBytes && !ec)
        throw TooLarge(path);
    auto file = std::make_unique<TFileBytes>(path, MaxPackageBytes);
    if (file->Truncated())
        throw TooLarge(path);
    return file;
}

std::string_view AsText(const TFileBytes& file)
{
    // The view points into the file's bytes and is valid only while file lives.
    return {reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size()};
}

bool CanStoreName(std::string_view collectionName) { return !HasLineBreak(collectionName); }

bool CanStoreFileName(std::string_view fileName)
{
    // A leading "*" would read back as a collection header.
    return !HasLineBreak(fileName) && fileName.find(Bar) == std::string_view::npos && !fileName.starts_with('*');
}

void AppendHeaderLine(std::string& out, std::string_view collectionName)
{
    out += '*';
    out += collectionName;
    out += LineEnd;
}

void AppendEntryLine(std::string& out, const TImageData& entry)
{
    out += entry.FileName;
    out += Bar;
    AppendNumber(out, entry.FileSize);
    AppendNumber(out, entry.Width);
    AppendNumber(out, entry.Height);
    AppendNumber(out, entry.BitCount);
    AppendNumber(out, StampOfTime(entry.Modified));
    out += LineEnd;
}

bool ParseEntryLine(std::string_view line, TImageData& entry, bool& trailing)
{
    std::string_view fields[6];
    for (std::string_view& field : fields)
        if (!NextField(line, field))
            return false;
    // Parsed into a local first, so entry is untouched when any field fails.
    TImageData parsed;
    if (!ParseInt32(fields[1], parsed.FileSize) || !ParseInt32(fields[2], parsed.Width) ||
        !ParseInt32(fields[3], parsed.Height) || !ParseInt32(fields[4], parsed.BitCount) ||
        !ParseStamp(fields[5], parsed.Modified))
        return false;
    parsed.FileName = fields[0];
    entry = std::move(parsed);
    trailing = !line.empty();
    return true;
}

std::int64_t StampOfTime(double modified)
{
    const double stamp = modified * StampScale;
    // Also false for NaN.
    if (!(std::fabs(stamp) <= static_cast<double>(MaxStamp)))
        return 0;
    return std::llround(stamp);
}

// The first character must be "-" or a digit, which also rejects "+5", ".5" and "e5".
bool ParseStamp(std::string_view field, double& modified)
{
    // Digits with an optional sign, point and exponent; from_chars alone
    // would also take "inf" and "nan".
    if (field.empty() || field.find_first_not_of("0123456789.eE+-") != std::string_view::npos ||
        !(field[0] == '-' || (field[0] >= '0' && field[0] <= '9')))
        return false;
    double stamp = 0;
    const char* end = field.data() + field.size();
    const auto result = std::from_chars(field.data(), end, stamp);
    // A result_out_of_range value such as "1e400" still passes here; it is zeroed below.
    if (result.ptr != end || (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
        return false;
    // A number, but no time the file can hold (a hand-edited or foreign
    // file): the entry stays, without a time, as the writer would write it.
    if (result.ec != std::errc() || !(std::fabs(stamp) <= static_cast<double>(MaxStamp - 1)))
        stamp = 0;
    // A stamp of -0 gives 0.0, so no negative zero is stored; "1.23456789012345E15" gives
    // 123456.789012345.
    modified = stamp == 0 ? 0.0 : stamp / StampScale;
    return true;
}

double StoredTime(double modified)
{
    const std::int64_t stamp = StampOfTime(modified);
    // Rounds a time to the file's steps of 10^-10 day by the same division ParseStamp uses.
    return stamp == 0 ? 0.0 : static_cast<double>(stamp) / StampScale;
}

}  // namespace qr
