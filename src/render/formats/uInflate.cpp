/*
 * Inflates a zlib stream into a buffer of fixed size, failing unless the buffer fills. Input and
 * output are handed to zlib in slices of at most UINT_MAX bytes, with running totals kept in
 * size_t, so errors carry srcOffset plus the bytes consumed so far.
 */
#include "render/formats/uInflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "render/uImageErrors.h"

namespace qr {

void InflateExactly(TBytes src, std::span<std::uint8_t> dst, std::string_view format, std::uint64_t srcOffset)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw EImageDamaged(format, srcOffset, "cannot start inflating");
    // Frees zlib's state on every exit, including the throws below.
    struct TEnd {
        z_stream* Stream;
        ~TEnd() { inflateEnd(Stream); }
    } end{&stream};
    // zlib counts in 32 bits: larger buffers are fed in pieces.
    std::size_t read = 0, written = 0;
    stream.next_in = const_cast<Bytef*>(src.data());
    stream.next_out = dst.data();
    while (written < dst.size()) {
        stream.avail_in = static_cast<uInt>(std::min<std::size_t>(src.size() - read, UINT_MAX));
        stream.avail_out = static_cast<uInt>(std::min<std::size_t>(dst.size() - written, UINT_MAX));
        const uInt availIn = stream.avail_in;
        const uInt availOut = stream.avail_out;
        const int rc = inflate(&stream, Z_NO_FLUSH);
        read += availIn - stream.avail_in;
        written += availOut - stream.avail_out;
        // Tested before rc, so a stream that fills dst exactly is accepted whatever rc reports,
        // for example Z_STREAM_END on the last byte.
        if (written == dst.size())
            break;
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR)
            throw EImageDamaged(format, srcOffset + read, "deflate data is corrupt");
        // Z_BUF_ERROR with all of src consumed means zlib needs more input than there is.
        if (rc == Z_STREAM_END || (rc == Z_BUF_ERROR && read == src.size()))
            throw EImageDamaged(format, srcOffset + read, "deflate data ends early");
    }
}

}  // namespace qr
