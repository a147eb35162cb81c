/*
 * Converts rotations, curves and object references between JSON and engine types. The Read methods
 * here return false on bad input and leave their output unchanged. LoadContext::Error adds to a
 * list instead of throwing, so one load can report several errors.
 */
#include "engine/core/serde.h"

#include "engine/core/game_object.h"

namespace sortie {

void LoadContext::Error(const std::string& message) {
    std::string where = file;
    if (!objectPath.empty()) where += ": " + objectPath;
    // The full form is "file: path (field): message", with an empty path or field left out.
    if (!field.empty()) where += " (" + field + ")";
    errors.push_back(where + ": " + message);
}

std::optional<long double> JsonInteger(const Json& j) {
    // Tested first, because is_number_integer also holds for unsigned values, and one above
    // INT64_MAX does not fit the int64_t branch.
    if (j.is_number_unsigned()) return static_cast<long double>(j.get<uint64_t>());
    if (j.is_number_integer()) return static_cast<long double>(j.get<int64_t>());
    if (!j.is_number_float()) return std::nullopt;
    const double d = j.get<double>();
    // 3.0 passes as 3 and 3.5 does not. Infinity needs its own test, since floor leaves it equal
    // to itself.
    if (!std::isfinite(d) || std::floor(d) != d) return std::nullopt;
    return static_cast<long double>(d);
}

bool Serde<Quat>::Read(const Json& j, Quat& o, LoadContext& c) {
    if (j.is_object() && j.contains("quat")) {
        float q[4];
        if (!ReadFloats<4>(j["quat"], q, c)) return false;
        // The JSON order is x, y, z, w but the constructor takes w first: [0, 0, 0, 1] becomes
        // Quat(1, 0, 0, 0).
        o = glm::normalize(Quat(q[3], q[0], q[1], q[2]));
        return true;
    }
    Vec3 e;
    if (!Serde<Vec3>::Read(j, e, c)) return false;
    o = mathx::Euler(e);
    return true;
}

bool Serde<AnimationCurve>::Read(const Json& j, AnimationCurve& o, LoadContext& c) {
    if (!j.is_array()) {
        c.Error("expected a curve: [[time, value, inTangent, outTangent], ...]");
        return false;
    }
    std::vector<CurveKey> keys;
    for (const auto& k : j) {
        if (!k.is_array() || k.size() < 2 || k.size() > 4) {
            c.Error("a curve key is [time, value] or [time, value, inTangent, outTangent]");
            return false;
        }
        for (const auto& x : k)
            if (!x.is_number()) {
                c.Error("a curve key holds numbers only");
                return false;
            }
        CurveKey key{k[0].get<float>(), k[1].get<float>()};
        if (k.size() > 2) key.inTangent = k[2].get<float>();
        // A missing out tangent copies the in tangent, so the three-number key [0, 1, 2] gets 2
        // for both.
        key.outTangent = k.size() > 3 ? k[3].get<float>() : key.inTangent;
        keys.push_back(key);
    }
    o = AnimationCurve(std::move(keys));
    return true;
}

Json Serde<AnimationCurve>::Write(const AnimationCurve& curve) {
    Json a = Json::array();
    for (const auto& k : curve.keys()) a.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return a;
}

std::string ReferencePath(const Object* o) {
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go->transform().Path();
    if (auto* c = dynamic_cast<const Component*>(o)) return c->transform().Path();
    return {};
}

Json ReferenceJson(const Object* o) {
    // A null object matches neither cast in ReferencePath and is written with an empty path.
    Json j = {{"ref", ReferencePath(o)}};
    // A Transform gets no component name, so it is written just like a reference to its game
    // object.
    if (auto* c = dynamic_cast<const Component*>(o))
        if (c->type() && !dynamic_cast<const Transform*>(c)) j["component"] = c->type()->name;
    return j;
}

}  // namespace sortie
