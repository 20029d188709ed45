/*
 * Writes strings behind a variable-length byte count and reads them back, the reader's position
 * advancing as bytes are consumed.
 */
#include "game/ui/byte_stream.h"

namespace com::kestrune::ui {

void ByteWriter::WriteString(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // A size of 300 goes out as 0xAC 0x02: the low seven bits, 0x2C, with the high bit set, then
    // 2.
    while (n >= 0x80) {
        out_->push_back(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    out_->push_back(static_cast<std::uint8_t>(n));
    out_->insert(out_->end(), s.begin(), s.end());
}

bool ByteReader::ReadByte(std::uint8_t& out) {
    if (position_ >= bytes_.size())
        return false;
    out = bytes_[position_++];
    return true;
}

bool ByteReader::ReadString(std::string& out) {
    std::uint32_t length = 0;
    for (int group = 0;; ++group) {
        std::uint8_t b = 0;
        if (group == 5 || !ReadByte(b))
            return false;
        // The mask includes the continuation bit, so a fifth byte must also be the last.
        if (group == 4 && (b & 0xF8) != 0)
            return false;  // more than 31 bits
        length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * group);
        if ((b & 0x80) == 0)
            break;
    }
    // On failure out is untouched, but the bytes of the count stay consumed.
    if (length > Remaining())
        return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    position_ += length;
    return true;
}

}  // namespace com::kestrune::ui
