/*
 * Converts a clip's playback data to JSON, and JSON to and from tinygltf values. clipExtras builds
 * the document from the clip, rounding its fractional numbers. The two converters know nothing of
 * clips: they walk any nested value recursively, choosing the target type from the type stored at
 * each level.
 */
#include "tools/humangen/clip_extras.h"

#include <cmath>

namespace sortie::humangen {
namespace {

// Six decimals: microseconds and far below any audible or visible difference, and the file
// reads 0.9 rather than 0.89999997615814209.
double tidy(double v) {
    // A float 0.9 widens to about 0.89999998; scaled it is 899999.976, which rounds to 900000 and
    // divides back to 0.9.
    return std::round(v * 1e6) / 1e6;
}

}  // namespace

nlohmann::json clipExtras(const Clip& clip) {
    nlohmann::json events = nlohmann::json::array();
    for (const ClipEvent& e : clip.events) {
        events.push_back({{"time", tidy(e.time)},
                          {"function", e.function},
                          {"float", tidy(e.floatArg)},
                          {"int", e.intArg},
                          {"string", e.stringArg}});
    }
    nlohmann::json curves = nlohmann::json::object();
    for (Side side : kSides) {
        nlohmann::json keys = nlohmann::json::array();
        for (const CurveKey& k : clip.footContact[sideIndex(side)]) {
            // The order time, value, in, out is the format itself, since the numbers carry no
            // names.
            keys.push_back({tidy(k.time), tidy(k.value), tidy(k.inTangent), tidy(k.outTangent)});
        }
        curves[side == Side::Left ? "LeftFoot" : "RightFoot"] = std::move(keys);
    }
    return {
        {"loop", clip.loop}, {"speed", tidy(clip.speed)}, {"events", events}, {"curves", curves}};
}

tinygltf::Value toGltfValue(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::boolean:
            return tinygltf::Value(json.get<bool>());
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            // Integers pass through int, so a value outside its range does not survive the
            // conversion.
            return tinygltf::Value(json.get<int>());
        // Whole-valued floats stay real: a speed of 0.0 does not turn into an integer here.
        case nlohmann::json::value_t::number_float:
            return tinygltf::Value(json.get<double>());
        case nlohmann::json::value_t::string:
            return tinygltf::Value(json.get<std::string>());
        case nlohmann::json::value_t::array: {
            tinygltf::Value::Array items;
            for (const auto& item : json) items.push_back(toGltfValue(item));
            return tinygltf::Value(std::move(items));
        }
        case nlohmann::json::value_t::object: {
            tinygltf::Value::Object members;
            for (const auto& [key, item] : json.items()) members[key] = toGltfValue(item);
            return tinygltf::Value(std::move(members));
        }
        // JSON null ends up here as an empty value, which fromGltfValue turns back into null.
        default:
            return tinygltf::Value();
    }
}

nlohmann::json fromGltfValue(const tinygltf::Value& value) {
    if (value.IsBool()) return value.Get<bool>();
    if (value.IsInt()) return value.Get<int>();
    if (value.IsReal()) return value.Get<double>();
    if (value.IsString()) return value.Get<std::string>();
    if (value.IsArray()) {
        nlohmann::json items = nlohmann::json::array();
        for (size_t i = 0; i < value.ArrayLen(); ++i)
            items.push_back(fromGltfValue(value.Get(int(i))));
        return items;
    }
    if (value.IsObject()) {
        nlohmann::json members = nlohmann::json::object();
        for (const std::string& key : value.Keys()) members[key] = fromGltfValue(value.Get(key));
        return members;
    }
    // Reached by an empty value and by kinds not tested above, such as binary data, whose content
    // is dropped.
    return nullptr;
}

}  // namespace sortie::humangen
