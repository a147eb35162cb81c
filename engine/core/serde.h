#pragma once
// Field serialisation: how a configured value is read from a scene or prefab file, written
// for the inspector, and re-pointed when a tree of objects is cloned.
//
// A record or component describes its configured fields once with a member template:
//
//   template <class V> void Visit(V& v) { v("Speed", Speed); v("Target", Target); }
//
// and that one description serves loading, cloning and the developer inspector.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/enum_values.h"
#include "engine/core/object.h"
#include "engine/math/curve.h"
#include "engine/math/mathx.h"

namespace sortie {

using Json = nlohmann::json;
class Component;
class GameObject;

// What a reader needs besides the value: where it is (for error messages) and how to find
// the objects and assets a value refers to.
struct LoadContext {
    std::string file;        // the file being read
    std::string objectPath;  // the object being read, "Root/Child"
    std::string field;       // the field being read
    std::vector<std::string> errors;
    // Resolves a reference value ({"ref": "Root/Child", "component": "Type"}); null if missing.
    std::function<Object*(const Json& ref)> resolveRef;
    // Loads an asset by path for a type name; null if missing.
    std::function<std::shared_ptr<void>(const std::string& type, const std::string& path)>
        loadAsset;

    void Error(const std::string& message);
};

// Old object to new object, filled while cloning a tree.
struct CloneMap {
    std::unordered_map<const Object*, Object*> map;
    Object* Find(const Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? nullptr : it->second;
    }
};

template <class T, class = void>
struct Serde;

// A JSON number that holds a whole value (3 or 3.0), widened so any range check is exact;
// nullopt for a fraction.
std::optional<long double> JsonInteger(const Json& j);

// A JSON number that a finite value of the floating type F holds (1e39 does not fit a float).
template <class F>
bool FitsFloat(const Json& j) {
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<F>::max());
}

template <class T, class = void>
struct HasVisit : std::false_type {};

// Visitors used by the generic record serde.
struct FieldReader {
    const Json& json;
    LoadContext& ctx;
    bool strict = true;  // unknown keys are errors
    std::vector<std::string> seen;
    template <class F>
    void operator()(const char* name, F& field);
};

struct FieldWriter {
    Json& json;
    template <class F>
    void operator()(const char* name, const F& field) {
        json[name] = Serde<F>::Write(field);
    }
};

struct FieldRemapper {
    const CloneMap& map;
    template <class F>
    void operator()(const char*, F& field) {
        Serde<F>::Remap(field, map);
    }
};

// Collects field addresses in visiting order (cloning pairs source and copy field by field).
struct FieldCollector {
    struct Entry {
        void* address;
        void (*copy)(const void* src, void* dst);
    };
    std::vector<Entry> entries;
    template <class F>
    void operator()(const char*, F& field) {
        entries.push_back({&field, [](const void* s, void* d) {
                               *static_cast<F*>(d) = *static_cast<const F*>(s);
                           }});
    }
};

template <class T>
struct HasVisit<T, std::void_t<decltype(std::declval<T&>().Visit(std::declval<FieldWriter&>()))>>
    : std::true_type {};

// --- scalar types ---

template <class T>
struct Serde<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& out, LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.Error("expected a number");
            return false;
        }
        if constexpr (std::is_integral_v<T>) {
            auto v = JsonInteger(j);
            if (!v || *v < static_cast<long double>(std::numeric_limits<T>::lowest()) ||
                *v > static_cast<long double>(std::numeric_limits<T>::max())) {
                ctx.Error("expected a whole number in " +
                          std::to_string(std::numeric_limits<T>::lowest()) + ".." +
                          std::to_string(std::numeric_limits<T>::max()) + ", got " + j.dump());
                return false;
            }
            out = static_cast<T>(*v);
        } else {
            if (!FitsFloat<T>(j)) {
                ctx.Error("number out of range: " + j.dump());
                return false;
            }
            out = j.get<T>();
        }
        return true;
    }
    static Json Write(const T& v) { return v; }
    static void Remap(T&, const CloneMap&) {}
};

template <>
struct Serde<bool> {
    static bool Read(const Json& j, bool& out, LoadContext& ctx) {
        if (j.is_boolean())
            out = j.get<bool>();
        else if (j.is_number_integer())
            out = *JsonInteger(j) != 0;
        else {
            ctx.Error("expected true or false");
            return false;
        }
        return true;
    }
    static Json Write(const bool& v) { return v; }
    static void Remap(bool&, const CloneMap&) {}
};

template <class T>
struct Serde<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(const Json& j, T& out, LoadContext& ctx) {
        auto v = j.is_number() ? JsonInteger(j) : std::nullopt;
        if (!v || !IsEnumValue<T>(static_cast<long long>(*v))) {
            ctx.Error("expected a value of the enumeration, got " + j.dump());
            return false;
        }
        out = static_cast<T>(static_cast<long long>(*v));
        return true;
    }
    static Json Write(const T& v) { return static_cast<int>(v); }
    static void Remap(T&, const CloneMap&) {}
};

template <>
struct Serde<std::string> {
    static bool Read(const Json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) {
            ctx.Error("expected a string");
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
    static void Remap(std::string&, const CloneMap&) {}
};

template <int N>
bool ReadFloats(const Json& j, float* out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) {
        ctx.Error("expected an array of " + std::to_string(N) + " numbers");
        return false;
    }
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) {
            ctx.Error("expected an array of " + std::to_string(N) + " numbers");
            return false;
        }
        if (!FitsFloat<float>(j[i])) {
            ctx.Error("number out of range: " + j[i].dump());
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

template <>
struct Serde<Vec2> {
    static bool Read(const Json& j, Vec2& o, LoadContext& c) { return ReadFloats<2>(j, &o.x, c); }
    static Json Write(const Vec2& v) { return {v.x, v.y}; }
    static void Remap(Vec2&, const CloneMap&) {}
};
template <>
struct Serde<Vec3> {
    static bool Read(const Json& j, Vec3& o, LoadContext& c) { return ReadFloats<3>(j, &o.x, c); }
    static Json Write(const Vec3& v) { return {v.x, v.y, v.z}; }
    static void Remap(Vec3&, const CloneMap&) {}
};
// Colours are Vec4 (r, g, b, a) in 0..1.
template <>
struct Serde<Vec4> {
    static bool Read(const Json& j, Vec4& o, LoadContext& c) {
        if (j.is_array() && j.size() == 3) {
            o.w = 1;
            return ReadFloats<3>(j, &o.x, c);
        }
        return ReadFloats<4>(j, &o.x, c);
    }
    static Json Write(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
    static void Remap(Vec4&, const CloneMap&) {}
};
// A rotation is written as Euler degrees [x, y, z] or a quaternion {"quat": [x, y, z, w]}.
template <>
struct Serde<Quat> {
    static bool Read(const Json& j, Quat& o, LoadContext& c);
    static Json Write(const Quat& q) { return Serde<Vec3>::Write(mathx::EulerAngles(q)); }
    static void Remap(Quat&, const CloneMap&) {}
};

// A curve is [[time, value, inTangent, outTangent], ...].
template <>
struct Serde<AnimationCurve> {
    static bool Read(const Json& j, AnimationCurve& o, LoadContext& c);
    static Json Write(const AnimationCurve& curve);
    static void Remap(AnimationCurve&, const CloneMap&) {}
};

// --- containers ---

template <class T>
struct Serde<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected an array");
            return false;
        }
        out.clear();
        out.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) ok &= Serde<T>::Read(j[i], out[i], ctx);
        return ok;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& x : v) a.push_back(Serde<T>::Write(x));
        return a;
    }
    static void Remap(std::vector<T>& v, const CloneMap& m) {
        for (auto& x : v) Serde<T>::Remap(x, m);
    }
};

template <class T, size_t N>
struct Serde<std::array<T, N>> {
    static bool Read(const Json& j, std::array<T, N>& out, LoadContext& ctx) {
        if (!j.is_array() || j.size() > N) {
            ctx.Error("expected an array of at most " + std::to_string(N) + " items");
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) ok &= Serde<T>::Read(j[i], out[i], ctx);
        return ok;
    }
    static Json Write(const std::array<T, N>& v) {
        Json a = Json::array();
        for (const auto& x : v) a.push_back(Serde<T>::Write(x));
        return a;
    }
    static void Remap(std::array<T, N>& v, const CloneMap& m) {
        for (auto& x : v) Serde<T>::Remap(x, m);
    }
};

// --- references to objects and components ---

// {"ref": "Root/Child"} names an object of the same file by path; {"ref": ..., "component":
// "Type"} names a component on it. null is an empty reference.
template <class T>
struct Serde<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_object() || !j.contains("ref")) {
            ctx.Error("expected a reference {\"ref\": \"path\"} or null");
            return false;
        }
        Object* o = ctx.resolveRef ? ctx.resolveRef(j) : nullptr;
        T* t = dynamic_cast<T*>(o);
        if (!t) {
            ctx.Error("reference to a missing object or component: " + j.dump());
            out.reset();
            return false;
        }
        out = Ref<T>(t);
        return true;
    }
    static Json Write(const Ref<T>& r);
    static void Remap(Ref<T>& r, const CloneMap& m) {
        if (T* t = r.get())
            if (Object* n = m.Find(t)) r = Ref<T>(static_cast<T*>(n));
    }
};

// Shared assets (meshes, clips, controllers) are loaded by path through the context.
// An asset type declares `static constexpr const char* kAssetType = "Mesh";`.
template <class T>
struct Serde<std::shared_ptr<T>, std::void_t<decltype(T::kAssetType)>> {
    static bool Read(const Json& j, std::shared_ptr<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_string()) {
            ctx.Error("expected an asset path");
            return false;
        }
        auto p = ctx.loadAsset ? ctx.loadAsset(T::kAssetType, j.get<std::string>()) : nullptr;
        if (!p) {
            ctx.Error(std::string("missing ") + T::kAssetType + " asset: " + j.get<std::string>());
            return false;
        }
        out = std::static_pointer_cast<T>(p);
        return true;
    }
    static Json Write(const std::shared_ptr<T>& p) {
        return p ? Json(p->assetPath) : Json(nullptr);
    }
    static void Remap(std::shared_ptr<T>&, const CloneMap&) {}
};

// --- records with Visit ---

template <class T>
struct Serde<T, std::enable_if_t<HasVisit<T>::value && !std::is_base_of_v<Object, T>>> {
    static bool Read(const Json& j, T& out, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Error("expected an object of fields");
            return false;
        }
        FieldReader r{j, ctx};
        out.Visit(r);
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::find(r.seen.begin(), r.seen.end(), it.key()) == r.seen.end())
                ctx.Error("unknown field \"" + it.key() + "\"");
        return true;
    }
    static Json Write(const T& v) {
        Json j = Json::object();
        FieldWriter w{j};
        const_cast<T&>(v).Visit(w);
        return j;
    }
    static void Remap(T& v, const CloneMap& m) {
        FieldRemapper r{m};
        v.Visit(r);
    }
};

template <class F>
void FieldReader::operator()(const char* name, F& field) {
    seen.emplace_back(name);
    auto it = json.find(name);
    if (it == json.end()) return;  // absent fields keep their defaults
    const std::string outer = ctx.field;
    ctx.field = outer.empty() ? name : outer + "." + name;
    Serde<F>::Read(*it, field, ctx);
    ctx.field = outer;
}

// Path of an object or component for writing references (defined in world.cpp).
std::string ReferencePath(const Object* o);
Json ReferenceJson(const Object* o);

template <class T>
Json Serde<Ref<T>>::Write(const Ref<T>& r) {
    return r ? ReferenceJson(r.get()) : Json(nullptr);
}

}  // namespace sortie
