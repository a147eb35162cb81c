// Bounded binary encoder and decoder for nexo values and messages.
//
// Encoding (little-endian):
//   value   := tag payload
//   tag 0   null            tag 1 false        tag 2 true
//   tag 3   int32 (4 bytes) tag 4 float (4)    tag 5 double (8)
//   tag 6   string: varint byte length, UTF-8 bytes
//   tag 7   vector3: 3 floats                  tag 8 quaternion: 4 floats (x, y, z, w)
//   tag 9   array: varint count, values
//   tag 10  table: varint count, then per entry a key (varint length, bytes) and a value;
//           keys strictly ascending (byte order), so a table has exactly one encoding
//   varint  := unsigned LEB128, at most 5 bytes, shortest form only
//
// The decoder never reads outside its buffer; every length is checked against the bytes left
// and against Limits before anything is allocated. A failed read leaves the reader failed: all
// later reads fail too, so a caller may check ok() once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nexo/value.h"

namespace nexo {

struct Limits {
    uint32_t max_packet_bytes = 64 * 1024;  // one message on the wire
    uint32_t max_string_bytes = 4096;       // any string value
    uint32_t max_key_bytes = 64;            // a table key
    uint32_t max_array_length = 1024;       // elements of one array
    uint32_t max_depth = 8;                 // arrays and tables nested inside each other
    uint32_t max_table_keys = 128;          // entries of one table
    uint32_t max_table_bytes = 16 * 1024;   // encoded bytes of one table, nested values included
    uint32_t max_nickname_bytes = 32;       // a player's nickname
    uint32_t max_name_bytes = 64;           // room, prefab, application and region names
};

// Empty when the limits are usable, else what is wrong with them.
std::string ValidateLimits(const Limits& limits);

enum class DecodeError : uint8_t {
    None = 0,
    Truncated,  // the buffer ended inside an item
    BadTag,     // unknown value tag
    BadVarInt,  // overlong or over 32 bits
    StringTooLong,
    ArrayTooLong,
    TooDeep,
    TooManyKeys,
    TableTooLarge,
    KeyOrder,  // keys not strictly ascending (includes duplicates)
    PacketTooLarge,
    BadField,  // a field with a value outside its range
};

const char* DecodeErrorName(DecodeError e);

class Writer {
public:
    explicit Writer(const Limits& limits = Limits{}) : limits_(limits) {}

    void Clear() {
        buf_.clear();
        ok_ = true;
    }
    void U8(uint8_t v) { buf_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void F64(double v);
    void VarU32(uint32_t v);
    void Bytes(const void* data, size_t n);
    // A length-prefixed string; fails the writer when longer than max_bytes.
    void Str(std::string_view s, uint32_t max_bytes);
    void Vec3(const Vector3& v);
    void Quat(const Quaternion& q);
    // A tagged value; fails the writer when it breaks a limit.
    void WriteValue(const Value& v) { WriteValueAt(v, 0); }
    void WriteTable(const Table& t) { WriteTableAt(t, 0); }

    // False once anything written broke a limit, or the whole buffer is over the packet limit.
    bool ok() const { return ok_ && buf_.size() <= limits_.max_packet_bytes; }
    void Fail() { ok_ = false; }
    const std::vector<uint8_t>& data() const { return buf_; }
    std::vector<uint8_t>& data() { return buf_; }
    size_t size() const { return buf_.size(); }
    const Limits& limits() const { return limits_; }

private:
    void WriteValueAt(const Value& v, uint32_t depth);
    void WriteTableAt(const Table& t, uint32_t depth);

    std::vector<uint8_t> buf_;
    Limits limits_;
    bool ok_ = true;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size, const Limits& limits = Limits{});

    bool U8(uint8_t& v);
    bool U16(uint16_t& v);
    bool U32(uint32_t& v);
    bool I32(int32_t& v);
    bool F32(float& v);
    bool F64(double& v);
    bool VarU32(uint32_t& v);
    bool Str(std::string& s, uint32_t max_bytes);
    bool Vec3(Vector3& v);
    bool Quat(Quaternion& q);
    bool ReadValue(Value& v) { return ReadValueAt(v, 0); }
    // A value that must be a table (a property change, for example).
    bool ReadTable(Table& t);
    // Checks one value against the encoding and the limits without building it; on success
    // *begin and *size give the bytes it spans (for relaying it untouched).
    bool SkipValue(const uint8_t** begin = nullptr, size_t* size = nullptr);

    bool ok() const { return error_ == DecodeError::None; }
    DecodeError error() const { return error_; }
    void Fail(DecodeError e) {
        if (error_ == DecodeError::None) error_ = e;
        p_ = end_;
    }
    size_t remaining() const { return static_cast<size_t>(end_ - p_); }
    bool AtEnd() const { return p_ == end_; }
    const uint8_t* cursor() const { return p_; }
    const Limits& limits() const { return limits_; }

private:
    bool Need(size_t n);
    // A fixed-size value payload: reads a T with read and, on success, stores it in out.
    template <class T>
    bool ReadAs(Value& out, bool (Reader::*read)(T&)) {
        T x{};
        if (!(this->*read)(x)) return false;
        out = Value(x);
        return true;
    }
    // The element count of an array or table one level below `depth`: fails with TooDeep past
    // the nesting limit, or with `tooMany` when the count exceeds `maxCount`.
    bool ContainerCount(uint32_t depth, uint32_t maxCount, DecodeError tooMany, uint32_t& n);
    bool ReadValueAt(Value& v, uint32_t depth);
    bool ReadTableBody(Table& t, uint32_t depth, const uint8_t* start);
    bool SkipValueAt(uint32_t depth);

    const uint8_t* p_;
    const uint8_t* end_;
    Limits limits_;
    DecodeError error_ = DecodeError::None;
};

// Whole-buffer helpers: one value and nothing after it.
std::vector<uint8_t> EncodeValue(const Value& v, const Limits& limits = Limits{});
bool DecodeValue(const uint8_t* data, size_t size, Value& out, const Limits& limits = Limits{},
                 DecodeError* error = nullptr);

// Checks a value against the limits the encoder enforces (without encoding it).
bool WithinLimits(const Value& v, const Limits& limits);

}  // namespace nexo
