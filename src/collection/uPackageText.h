#pragma once
// The lines of the package file. A collection header is "*" and the name to
// the end of the line. An entry line is six fields each followed by "|":
// FileName|FileSize|Width|Height|BitCount|Modified|, where Modified is the
// date-time times 10^10 as a plain integer (0: no time). Nothing is escaped,
// so a file name cannot hold "|" or a line break, nor start with "*".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "collection/uWallpaperImageList.h"
#include "platform/uFileBytes.h"

namespace qr {

// What reading a package file will take at most: beyond these the rest is
// left unread, so a damaged or hostile file cannot exhaust the memory.
inline constexpr std::size_t MaxPackageBytes = std::size_t{128} << 20;
inline constexpr int MaxPackageItems = 1 << 21;  // collections and entries together

inline constexpr std::string_view LineEnd = "\r\n";

// A text file of the collection (the package or the legacy list), read
// whole. Raises EOSError when it cannot be read, ECollectionError when it is
// larger than MaxPackageBytes (known before it is read, where possible).
std::unique_ptr<TFileBytes> ReadCollectionFile(const std::string& path);
std::string_view AsText(const TFileBytes& file);

bool CanStoreName(std::string_view collectionName);
bool CanStoreFileName(std::string_view fileName);

void AppendHeaderLine(std::string& out, std::string_view collectionName);
void AppendEntryLine(std::string& out, const TImageData& entry);

// Fills entry from an entry line. False when the line is not one: fewer than
// six fields, or a number that is not a decimal 32-bit integer or, for the
// sixth field, not a number. A sixth field outside the times the file can
// hold gives Modified 0. trailing is set when text follows the sixth "|" (it
// is not kept).
bool ParseEntryLine(std::string_view line, TImageData& entry, bool& trailing);

// The sixth field of a date-time, and back. Times are kept to 10^-10 day
// from the year 1283 to 2516; a time outside that range is written and read
// as 0 (no time). The reader also takes the decimal and exponent forms of older
// writers ("99999999999999.9", "1.23456789012345E15").
std::int64_t StampOfTime(double modified);
bool ParseStamp(std::string_view field, double& modified);
// A time as the file keeps it: StampOfTime read back.
double StoredTime(double modified);

}  // namespace qr
