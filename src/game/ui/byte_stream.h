#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace com::kestrune::ui {

// Little-endian records; a string is its UTF-8 byte count as a variable-length integer of
// 7-bit groups (low group first, high bit set on all but the last byte), then the bytes.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(&out) {}
    void WriteByte(std::uint8_t b) { out_->push_back(b); }
    void WriteString(std::string_view s);

private:
    std::vector<std::uint8_t>* out_;
};

// Reads what ByteWriter writes; every read checks that the bytes are there.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ReadByte(std::uint8_t& out);
    // False on a length past the end or a count longer than five groups (over 2^31 - 1).
    bool ReadString(std::string& out);
    std::size_t Remaining() const { return bytes_.size() - position_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace com::kestrune::ui
