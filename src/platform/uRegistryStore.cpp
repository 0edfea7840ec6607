/*
 * Converts typed values to and from their byte form. Strings are raw bytes with no terminator, and
 * DWORDs are four bytes, least significant first.
 */
#include "platform/uRegistryStore.h"

namespace qr {

TRegValue TRegValue::FromString(std::string_view text, TRegDataType type)
{
    return {type, std::vector<std::uint8_t>(text.begin(), text.end())};
}

TRegValue TRegValue::FromDWord(std::uint32_t value)
{
    // For example, 0x12345678 becomes the bytes 78 56 34 12.
    return {TRegDataType::DWord,
            {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
             static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)}};
}

std::uint32_t TRegValue::AsDWord() const
{
    // Any size other than exactly 4 bytes throws ERegistryError instead of reading a partial
    // value.
    if (Data.size() != 4)
        throw ERegistryError("a DWORD value holds 4 bytes, this one " + std::to_string(Data.size()));
    return std::uint32_t{Data[0]} | (std::uint32_t{Data[1]} << 8) | (std::uint32_t{Data[2]} << 16) |
           (std::uint32_t{Data[3]} << 24);
}

}  // namespace qr
