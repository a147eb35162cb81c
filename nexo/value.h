// The value type that travels through the room service: room and player properties, event
// payloads and the per-view stream are all made of these.
//
// A Value is one of: null, bool, int32, float, double, string, vector3, quaternion, an array of
// values, or a table of values keyed by string. Tables keep their keys sorted, so the same table
// always encodes to the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace nexo {

struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quaternion&) const = default;
};

class Value;
using Array = std::vector<Value>;
using Table = std::map<std::string, Value, std::less<>>;

// Wire tags double as the type enumeration (see codec.h for the encoding).
enum class Type : uint8_t {
    Null = 0,
    Bool = 1,  // encoded as tag 1 (false) or 2 (true)
    Int = 3,
    Float = 4,
    Double = 5,
    String = 6,
    Vector3 = 7,
    Quaternion = 8,
    Array = 9,
    Table = 10,
};

const char* TypeName(Type t);

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int32_t i) : v_(i) {}
    Value(float f) : v_(f) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Vector3 v) : v_(v) {}
    Value(Quaternion q) : v_(q) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Table t) : v_(std::move(t)) {}
    // Other integer types would silently change width on the wire: say int32_t explicitly.
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                            !std::is_same_v<T, int32_t>,
                                        int> = 0>
    Value(T) = delete;

    Type type() const;
    bool IsNull() const { return v_.index() == 0; }

    // Typed access without failure paths: a pointer to the held value, or nullptr when the value
    // holds another type.
    template <class T>
    const T* If() const {
        return std::get_if<T>(&v_);
    }
    template <class T>
    T* If() {
        return std::get_if<T>(&v_);
    }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(v_);
    }

    // Typed reads with a fallback for a value of another type.
    bool AsBool(bool fallback = false) const { return Or<bool>(fallback); }
    int32_t AsInt(int32_t fallback = 0) const { return Or<int32_t>(fallback); }
    float AsFloat(float fallback = 0) const { return Or<float>(fallback); }
    double AsDouble(double fallback = 0) const { return Or<double>(fallback); }
    std::string AsString(std::string fallback = {}) const {
        auto* s = If<std::string>();
        return s ? *s : fallback;
    }

    // Number of bytes this value takes in the wire encoding; the limits on tables and packets
    // are counted in these bytes.
    size_t EncodedSize() const;

    // Equal types and equal contents. Floats compare by value (so NaN never equals NaN).
    bool operator==(const Value& o) const { return v_ == o.v_; }

    // Short human-readable form for logs and test failures.
    std::string ToString() const;

private:
    template <class T>
    T Or(T fallback) const {
        auto* p = std::get_if<T>(&v_);
        return p ? *p : fallback;
    }

    std::variant<std::monostate, bool, int32_t, float, double, std::string, Vector3, Quaternion,
                 Array, Table>
        v_;
};

// Looks a key up in a table: the value, or nullptr when absent.
const Value* Find(const Table& t, std::string_view key);

// Applies a change table onto a table: a null value removes the key, any other value sets it.
void ApplyChanges(Table& target, const Table& changes);

}  // namespace nexo
