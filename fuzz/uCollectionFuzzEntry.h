#pragma once
// What one fuzz input of the collection's readers exercises. Shared by the
// libFuzzer targets and by the test that replays their corpora and findings.
#include <cstdint>
#include <span>

namespace qr::fuzz {

// The package reader over the bytes; what it read must write and read back
// whole and the same. Raises std::logic_error when it does not.
void RunPackage(std::span<const std::uint8_t> data);

// The legacy list's candidate paths; none may hold a "|", a line end or a NUL.
void RunLegacyList(std::span<const std::uint8_t> data);

}  // namespace qr::fuzz
