/*
 * Turns Value trees and plain fields into bytes and back. Writer appends to a growing buffer and
 * Reader walks a given range of input, both within the same Limits. Failure is a state, not an
 * exception: Writer clears ok_ and Reader records an error that makes later reads fail, so a
 * caller can chain calls and check once at the end. A value is a tag byte followed by its body;
 * arrays and tables hold a count and then their entries, which is where both sides recurse.
 * SkipValue checks the same format without building anything.
 */
#include "nexo/codec.h"

#include <algorithm>
#include <cstring>

namespace nexo {

namespace {

// These numbers are the format itself, shared by Writer and both walks of Reader, so changing one
// breaks contact with peers that use the old one. Null and the two booleans are a tag with no
// body.
constexpr uint8_t kTagNull = 0, kTagFalse = 1, kTagTrue = 2, kTagInt = 3, kTagFloat = 4,
                  kTagDouble = 5, kTagString = 6, kTagVec3 = 7, kTagQuat = 8, kTagArray = 9,
                  kTagTable = 10;

// Hard ceiling on nesting whatever the limits say, so recursion depth stays small.
constexpr uint32_t kMaxDepthCeiling = 64;

// Used for writing and reading alike, so both sides stop at the same depth for the same limits.
uint32_t DepthLimit(const Limits& l) {
    return std::min(l.max_depth, kMaxDepthCeiling);
}

}  // namespace

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// an error is added. The final "?" is for a value outside the enum.
const char* DecodeErrorName(DecodeError e) {
    switch (e) {
        case DecodeError::None:
            return "none";
        case DecodeError::Truncated:
            return "truncated";
        case DecodeError::BadTag:
            return "bad tag";
        case DecodeError::BadVarInt:
            return "bad varint";
        case DecodeError::StringTooLong:
            return "string too long";
        case DecodeError::ArrayTooLong:
            return "array too long";
        case DecodeError::TooDeep:
            return "nested too deep";
        case DecodeError::TooManyKeys:
            return "too many keys";
        case DecodeError::TableTooLarge:
            return "table too large";
        case DecodeError::KeyOrder:
            return "keys out of order";
        case DecodeError::PacketTooLarge:
            return "packet too large";
        case DecodeError::BadField:
            return "bad field";
    }
    return "?";
}

// An empty result means that the limits are usable; otherwise it is the message for the first
// bound found wrong.
std::string ValidateLimits(const Limits& l) {
    if (l.max_packet_bytes < 4096 || l.max_packet_bytes > (1u << 24))
        return "max_packet_bytes must be within 4 KiB and 16 MiB";
    if (l.max_depth < 1 || l.max_depth > kMaxDepthCeiling) return "max_depth must be 1 to 64";
    if (l.max_string_bytes == 0 || l.max_array_length == 0 || l.max_table_keys == 0 ||
        l.max_table_bytes == 0 || l.max_key_bytes == 0)
        return "string, array and table bounds must be above 0";
    if (l.max_nickname_bytes == 0 || l.max_name_bytes == 0) return "name bounds must be above 0";
    return {};
}

// ---- Writer -------------------------------------------------------------------------------

void Writer::U16(uint16_t v) {
    buf_.push_back(static_cast<uint8_t>(v));
    buf_.push_back(static_cast<uint8_t>(v >> 8));
}

void Writer::U32(uint32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    buf_.insert(buf_.end(), b, b + 4);
}

void Writer::F32(float v) {
    uint32_t u;
    // Copies the bit pattern as it is, so the value comes back exactly; a cast would convert the
    // number instead.
    std::memcpy(&u, &v, 4);
    U32(u);
}

void Writer::F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    // Low half first, which keeps all eight bytes in low-to-high order.
    U32(static_cast<uint32_t>(u));
    U32(static_cast<uint32_t>(u >> 32));
}

// Seven bits a byte, lowest group first, with the top bit set while more follow. 300 leaves AC,
// then 2 remains and is written as 02. Values below 128 take one byte and the largest take five.
void Writer::VarU32(uint32_t v) {
    while (v >= 0x80) {
        buf_.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    buf_.push_back(static_cast<uint8_t>(v));
}

void Writer::Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    buf_.insert(buf_.end(), p, p + n);
}

void Writer::Str(std::string_view s, uint32_t max_bytes) {
    // A string over the bound marks the whole output as failed. It is still cut, so that the
    // length and the bytes after it agree.
    if (s.size() > max_bytes) {
        ok_ = false;
        s = s.substr(0, max_bytes);
    }
    VarU32(static_cast<uint32_t>(s.size()));
    Bytes(s.data(), s.size());
}

void Writer::Vec3(const Vector3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
}

void Writer::Quat(const Quaternion& q) {
    F32(q.x);
    F32(q.y);
    F32(q.z);
    F32(q.w);
}

void Writer::WriteValueAt(const Value& v, uint32_t depth) {
    if (!ok_) return;
    switch (v.type()) {
        case Type::Null:
            U8(kTagNull);
            return;
        case Type::Bool:
            U8(*v.If<bool>() ? kTagTrue : kTagFalse);
            return;
        case Type::Int:
            U8(kTagInt);
            I32(*v.If<int32_t>());
            return;
        case Type::Float:
            U8(kTagFloat);
            F32(*v.If<float>());
            return;
        case Type::Double:
            U8(kTagDouble);
            F64(*v.If<double>());
            return;
        case Type::String:
            U8(kTagString);
            Str(*v.If<std::string>(), limits_.max_string_bytes);
            return;
        case Type::Vector3:
            U8(kTagVec3);
            Vec3(*v.If<Vector3>());
            return;
        case Type::Quaternion:
            U8(kTagQuat);
            Quat(*v.If<Quaternion>());
            return;
        case Type::Array: {
            const Array& a = *v.If<Array>();
            // The outermost value has depth 0, so with max_depth 1 an array of numbers passes,
            // while an array inside it gives 1 + 1 > 1 and fails.
            if (depth + 1 > DepthLimit(limits_) || a.size() > limits_.max_array_length) {
                ok_ = false;
                return;
            }
            U8(kTagArray);
            VarU32(static_cast<uint32_t>(a.size()));
            for (const Value& e : a) {
                WriteValueAt(e, depth + 1);
                // Tested after each element, so that a huge array stops early instead of filling
                // memory first.
                if (!ok_ || buf_.size() > limits_.max_packet_bytes) {
                    ok_ = false;
                    return;
                }
            }
            return;
        }
        case Type::Table:
            WriteTableAt(*v.If<Table>(), depth);
            return;
    }
}

void Writer::WriteTableAt(const Table& t, uint32_t depth) {
    if (!ok_) return;
    if (depth + 1 > DepthLimit(limits_) || t.size() > limits_.max_table_keys) {
        ok_ = false;
        return;
    }
    // The table's size counts from its tag and includes everything nested in it; Reader measures
    // from the same point.
    size_t start = buf_.size();
    U8(kTagTable);
    VarU32(static_cast<uint32_t>(t.size()));
    // ReadTableBody refuses keys that don't rise, so the output depends on Table handing them out
    // in order.
    for (const auto& [k, e] : t) {
        Str(k, limits_.max_key_bytes);
        WriteValueAt(e, depth + 1);
        if (!ok_ || buf_.size() - start > limits_.max_table_bytes) {
            ok_ = false;
            return;
        }
    }
}

// ---- Reader -------------------------------------------------------------------------------

Reader::Reader(const uint8_t* data, size_t size, const Limits& limits)
    : p_(data), end_(data + size), limits_(limits) {
    // A null buffer reads as an empty one, whatever size says, though size is still held against
    // the packet bound below.
    if (data == nullptr) p_ = end_ = nullptr;
    // An oversized packet fails at once, and Need then refuses every read before a byte is looked
    // at.
    if (size > limits_.max_packet_bytes) Fail(DecodeError::PacketTooLarge);
}

// The gate before any move of p_: it holds back reads after an earlier error as well as those past
// the end. It compares counts, so no pointer beyond the end is ever formed.
bool Reader::Need(size_t n) {
    if (!ok()) return false;
    if (remaining() < n) {
        Fail(DecodeError::Truncated);
        return false;
    }
    return true;
}

bool Reader::U8(uint8_t& v) {
    // Set first, so a caller that checks for errors just at the end sees 0 and not leftovers. U16
    // and U32 do the same.
    v = 0;
    if (!Need(1)) return false;
    v = *p_++;
    return true;
}

bool Reader::U16(uint16_t& v) {
    v = 0;
    if (!Need(2)) return false;
    v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
    p_ += 2;
    return true;
}

bool Reader::U32(uint32_t& v) {
    v = 0;
    if (!Need(4)) return false;
    v = static_cast<uint32_t>(p_[0]) | (static_cast<uint32_t>(p_[1]) << 8) |
        (static_cast<uint32_t>(p_[2]) << 16) | (static_cast<uint32_t>(p_[3]) << 24);
    p_ += 4;
    return true;
}

bool Reader::I32(int32_t& v) {
    uint32_t u;
    bool r = U32(u);
    // U32 sets u even when it fails, so v is then 0.
    v = static_cast<int32_t>(u);
    return r;
}

bool Reader::F32(float& v) {
    uint32_t u;
    bool r = U32(u);
    std::memcpy(&v, &u, 4);
    return r;
}

bool Reader::F64(double& v) {
    uint32_t lo, hi;
    bool r = U32(lo) && U32(hi);
    uint64_t u = (static_cast<uint64_t>(hi) << 32) | lo;
    std::memcpy(&v, &u, 8);
    return r;
}

// Undoes Writer::VarU32: AC 02 gives 0x2C plus 2 << 7, which is 44 + 256 = 300. v stays 0 unless
// the whole number is good.
bool Reader::VarU32(uint32_t& v) {
    v = 0;
    uint32_t result = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t b;
        if (!U8(b)) return false;
        // Four groups fill 28 bits, which leaves four for the fifth byte. The test also catches a
        // fifth byte that claims another follows.
        if (i == 4 && b > 0x0F) {  // more than 32 bits
            Fail(DecodeError::BadVarInt);
            return false;
        }
        result |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) {
            // 80 00 would be a second way to write 0. Refusing it leaves a single encoding for
            // each number.
            if (b == 0 && i > 0) {  // overlong: a trailing zero group
                Fail(DecodeError::BadVarInt);
                return false;
            }
            v = result;
            return true;
        }
    }
    Fail(DecodeError::BadVarInt);
    return false;
}

bool Reader::Str(std::string& s, uint32_t max_bytes) {
    s.clear();
    uint32_t n;
    if (!VarU32(n)) return false;
    // The bound is tested before the bytes are asked for, so an overlong claim is reported as such
    // even when the input is also cut short.
    if (n > max_bytes) {
        Fail(DecodeError::StringTooLong);
        return false;
    }
    if (!Need(n)) return false;
    s.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return true;
}

bool Reader::Vec3(Vector3& v) {
    return F32(v.x) && F32(v.y) && F32(v.z);
}

bool Reader::Quat(Quaternion& q) {
    return F32(q.x) && F32(q.y) && F32(q.z) && F32(q.w);
}

// Strings and containers are built in a local and moved into out when complete, so when one fails
// out stays null rather than half filled.
bool Reader::ReadValueAt(Value& out, uint32_t depth) {
    out = Value();
    // Kept from before the tag, because a table's byte limit includes it.
    const uint8_t* start = p_;
    uint8_t tag;
    if (!U8(tag)) return false;
    switch (tag) {
        case kTagNull:
            return true;
        case kTagFalse:
            out = Value(false);
            return true;
        case kTagTrue:
            out = Value(true);
            return true;
        case kTagInt:
            return ReadAs(out, &Reader::I32);
        case kTagFloat:
            return ReadAs(out, &Reader::F32);
        case kTagDouble:
            return ReadAs(out, &Reader::F64);
        case kTagString: {
            std::string s;
            if (!Str(s, limits_.max_string_bytes)) return false;
            out = Value(std::move(s));
            return true;
        }
        case kTagVec3:
            return ReadAs(out, &Reader::Vec3);
        case kTagQuat:
            return ReadAs(out, &Reader::Quat);
        case kTagArray: {
            uint32_t n;
            if (!ContainerCount(depth, limits_.max_array_length, DecodeError::ArrayTooLong, n))
                return false;
            // Comes before the resize, so a packet of ten bytes that claims thousands of elements
            // is refused without allocating room for them.
            if (n > remaining()) {  // every element takes at least one byte
                Fail(DecodeError::Truncated);
                return false;
            }
            Array a;
            a.resize(n);
            for (uint32_t i = 0; i < n; ++i)
                if (!ReadValueAt(a[i], depth + 1)) return false;
            out = Value(std::move(a));
            return true;
        }
        case kTagTable: {
            Table t;
            if (!ReadTableBody(t, depth, start)) return false;
            out = Value(std::move(t));
            return true;
        }
        default:
            Fail(DecodeError::BadTag);
            return false;
    }
}

// The common start of arrays and tables. Depth is tested before the count is read, with the same
// rule as in Writer; the caller supplies the bound and the error to report for it.
bool Reader::ContainerCount(uint32_t depth, uint32_t maxCount, DecodeError tooMany, uint32_t& n) {
    if (depth + 1 > DepthLimit(limits_)) {
        Fail(DecodeError::TooDeep);
        return false;
    }
    if (!VarU32(n)) return false;
    if (n > maxCount) {
        Fail(tooMany);
        return false;
    }
    return true;
}

bool Reader::ReadTableBody(Table& t, uint32_t depth, const uint8_t* start) {
    uint32_t n;
    if (!ContainerCount(depth, limits_.max_table_keys, DecodeError::TooManyKeys, n)) return false;
    // With 9 bytes left, at most 4 entries can fit, so a count of 5 is refused before any is read.
    if (n > remaining() / 2) {  // a key length byte and a value tag at least
        Fail(DecodeError::Truncated);
        return false;
    }
    std::string key;
    const std::string* prev = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        if (!Str(key, limits_.max_key_bytes)) return false;
        // Strictly rising, so "a" followed by "a" fails just like "b" followed by "a". With no
        // duplicates, each new entry belongs at the end of t, which makes the hint below right.
        if (prev && !(*prev < key)) {
            Fail(DecodeError::KeyOrder);
            return false;
        }
        auto it = t.emplace_hint(t.end(), key, Value());
        if (!ReadValueAt(it->second, depth + 1)) return false;
        // Measured after each entry, so an oversized table stops soon after it crosses the limit.
        if (static_cast<size_t>(p_ - start) > limits_.max_table_bytes) {
            Fail(DecodeError::TableTooLarge);
            return false;
        }
        // Points at the key stored in t, since the local key is overwritten in the next round.
        prev = &it->first;
    }
    return true;
}

// For places where nothing but a table will do: any other tag is an error. After a failure t may
// hold the entries read so far, so callers must go by the result.
bool Reader::ReadTable(Table& t) {
    t.clear();
    const uint8_t* start = p_;
    uint8_t tag;
    if (!U8(tag)) return false;
    if (tag != kTagTable) {
        Fail(DecodeError::BadTag);
        return false;
    }
    return ReadTableBody(t, 0, start);
}

// Applies the same bounds, depth and key order as ReadValueAt, so the two must change together;
// otherwise a value could be skipped as good here and refused when it is decoded later.
bool Reader::SkipValueAt(uint32_t depth) {
    const uint8_t* start = p_;
    uint8_t tag;
    if (!U8(tag)) return false;
    switch (tag) {
        case kTagNull:
        case kTagFalse:
        case kTagTrue:
            return true;
        case kTagInt:
        case kTagFloat:
            if (!Need(4)) return false;
            p_ += 4;
            return true;
        case kTagDouble:
            if (!Need(8)) return false;
            p_ += 8;
            return true;
        case kTagVec3:
            if (!Need(12)) return false;
            p_ += 12;
            return true;
        case kTagQuat:
            if (!Need(16)) return false;
            p_ += 16;
            return true;
        case kTagString: {
            uint32_t n;
            if (!VarU32(n)) return false;
            if (n > limits_.max_string_bytes) {
                Fail(DecodeError::StringTooLong);
                return false;
            }
            if (!Need(n)) return false;
            p_ += n;
            return true;
        }
        case kTagArray: {
            uint32_t n;
            if (!ContainerCount(depth, limits_.max_array_length, DecodeError::ArrayTooLong, n))
                return false;
            // No test of the count against the input is needed here, as nothing is allocated; a
            // false count runs into Truncated at the first missing tag.
            for (uint32_t i = 0; i < n; ++i)
                if (!SkipValueAt(depth + 1)) return false;
            return true;
        }
        case kTagTable: {
            uint32_t n;
            if (!ContainerCount(depth, limits_.max_table_keys, DecodeError::TooManyKeys, n))
                return false;
            // A view into the input, so keys are compared without being copied.
            std::string_view prev;
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t klen;
                if (!VarU32(klen)) return false;
                if (klen > limits_.max_key_bytes) {
                    Fail(DecodeError::StringTooLong);
                    return false;
                }
                if (!Need(klen)) return false;
                std::string_view key(reinterpret_cast<const char*>(p_), klen);
                p_ += klen;
                // Tests i rather than an empty prev, because an empty key is itself allowed in
                // first place.
                if (i > 0 && !(prev < key)) {
                    Fail(DecodeError::KeyOrder);
                    return false;
                }
                prev = key;
                if (!SkipValueAt(depth + 1)) return false;
                if (static_cast<size_t>(p_ - start) > limits_.max_table_bytes) {
                    Fail(DecodeError::TableTooLarge);
                    return false;
                }
            }
            return true;
        }
        default:
            Fail(DecodeError::BadTag);
            return false;
    }
}

// On success begin and size mark the encoded value within the input, so they hold only as long as
// that buffer does. On failure they are null and 0. Either pointer may be null if not wanted.
bool Reader::SkipValue(const uint8_t** begin, size_t* size) {
    const uint8_t* start = p_;
    bool r = SkipValueAt(0);
    if (begin) *begin = r ? start : nullptr;
    if (size) *size = r ? static_cast<size_t>(p_ - start) : 0;
    return r;
}

// ---- helpers ------------------------------------------------------------------------------

std::vector<uint8_t> EncodeValue(const Value& v, const Limits& limits) {
    Writer w(limits);
    w.WriteValue(v);
    // Empty can stand for failure because even a null value takes one byte.
    if (!w.ok()) return {};
    return std::move(w.data());
}

bool DecodeValue(const uint8_t* data, size_t size, Value& out, const Limits& limits,
                 DecodeError* error) {
    Reader r(data, size, limits);
    r.ReadValue(out);
    // The value must fill the input exactly; bytes left over are an error even if the value itself
    // was good.
    if (r.ok() && !r.AtEnd()) r.Fail(DecodeError::BadField);
    if (error) *error = r.error();
    // Clears a value that decoded well but had bytes after it, so out never holds a result that
    // was refused.
    if (!r.ok()) out = Value();
    return r.ok();
}

// Does the full encoding and throws the bytes away, so it costs as much as EncodeValue; in return
// it can't disagree with what Writer accepts.
bool WithinLimits(const Value& v, const Limits& limits) {
    Writer w(limits);
    w.WriteValue(v);
    return w.ok();
}

}  // namespace nexo
