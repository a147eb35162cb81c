/*
 * Names, measures, prints and edits the tagged values that properties are made of. Everything
 * branches on the type derived from the variant's active alternative, and arrays and tables
 * recurse into their elements. The size functions only count bytes and write nothing. Changes to a
 * table are themselves a table, in which a null stands for removal.
 */
#include "nexo/value.h"

#include <cstdio>

namespace nexo {

namespace {

// Bytes of a length prefix at seven bits per byte. For 300: it is at least 128, 300 >> 7 is 2, so
// two bytes; zero still takes one.
size_t VarIntSize(size_t n) {
    size_t s = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++s;
    }
    return s;
}

}  // namespace

const char* TypeName(Type t) {
    switch (t) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "bool";
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
        case Type::Double:
            return "double";
        case Type::String:
            return "string";
        case Type::Vector3:
            return "vector3";
        case Type::Quaternion:
            return "quaternion";
        case Type::Array:
            return "array";
        case Type::Table:
            return "table";
    }
    return "?";
}

Type Value::type() const {
    // Must list the types in the order of the variant's alternatives. If the two differ, values
    // are mislabelled and the std::get calls below throw.
    static constexpr Type kByIndex[] = {Type::Null,   Type::Bool,   Type::Int,     Type::Float,
                                        Type::Double, Type::String, Type::Vector3, Type::Quaternion,
                                        Type::Array,  Type::Table};
    return kByIndex[v_.index()];
}

// One tag byte plus the payload, so an int is 1 + 4 and a vector 1 + 3 * 4. The string "abc" takes
// 1 + 1 + 3 = 5.
size_t Value::EncodedSize() const {
    switch (type()) {
        case Type::Null:
        case Type::Bool:
            return 1;
        case Type::Int:
        case Type::Float:
            return 5;
        case Type::Double:
            return 9;
        case Type::Vector3:
            return 13;
        case Type::Quaternion:
            return 17;
        case Type::String: {
            size_t n = std::get<std::string>(v_).size();
            return 1 + VarIntSize(n) + n;
        }
        case Type::Array: {
            const Array& a = std::get<Array>(v_);
            size_t s = 1 + VarIntSize(a.size());
            for (const Value& v : a) s += v.EncodedSize();
            return s;
        }
        case Type::Table: {
            const Table& t = std::get<Table>(v_);
            size_t s = 1 + VarIntSize(t.size());
            // Keys carry no tag byte. A table holding only "hp" with an int takes 2 for its
            // header, 1 + 2 for the key and 5 for the value: 10 in all.
            for (const auto& [k, v] : t) s += VarIntSize(k.size()) + k.size() + v.EncodedSize();
            return s;
        }
    }
    return 1;
}

// For people to read, not to parse back: quotes inside strings are not escaped.
std::string Value::ToString() const {
    // The longest use is a quaternion: four floats of up to 12 characters and 8 of punctuation, 56
    // in all.
    char buf[96];
    switch (type()) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return std::get<bool>(v_) ? "true" : "false";
        case Type::Int:
            return std::to_string(std::get<int32_t>(v_));
        case Type::Float:
            std::snprintf(buf, sizeof buf, "%gf", static_cast<double>(std::get<float>(v_)));
            return buf;
        case Type::Double:
            std::snprintf(buf, sizeof buf, "%g", std::get<double>(v_));
            return buf;
        case Type::String:
            return "\"" + std::get<std::string>(v_) + "\"";
        case Type::Vector3: {
            const auto& v = std::get<Vector3>(v_);
            std::snprintf(buf, sizeof buf, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
            return buf;
        }
        case Type::Quaternion: {
            const auto& q = std::get<Quaternion>(v_);
            std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", double(q.x), double(q.y),
                          double(q.z), double(q.w));
            return buf;
        }
        case Type::Array: {
            std::string s = "[";
            const Array& a = std::get<Array>(v_);
            for (size_t i = 0; i < a.size(); ++i) s += (i ? ", " : "") + a[i].ToString();
            return s + "]";
        }
        case Type::Table: {
            std::string s = "{";
            bool first = true;
            for (const auto& [k, v] : std::get<Table>(v_)) {
                s += (first ? "" : ", ") + k + ": " + v.ToString();
                first = false;
            }
            return s + "}";
        }
    }
    return "?";
}

// The pointer leads into the table, so it must not be kept past the entry's removal. A stored null
// gives a valid pointer; only a missing key gives nullptr.
const Value* Find(const Table& t, std::string_view key) {
    auto it = t.find(key);
    return it == t.end() ? nullptr : &it->second;
}

// Applying {a: null, c: 3} to {a: 1, b: 2} leaves {b: 2, c: 3}. Nested tables are replaced whole,
// not merged. The two arguments must be different tables, since entries are erased during the
// loop.
void ApplyChanges(Table& target, const Table& changes) {
    for (const auto& [k, v] : changes) {
        if (v.IsNull()) {
            auto it = target.find(k);
            // Removing a key that is not there is no error.
            if (it != target.end()) target.erase(it);
        } else {
            target.insert_or_assign(k, v);
        }
    }
}

}  // namespace nexo
