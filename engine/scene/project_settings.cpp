/*
 * Parses the project settings text into a ProjectSettings record and puts its layers and tags into
 * effect. Loading reads the file into memory and hands the text to the parser, which fills one
 * section after another, skips entries it cannot use and collects an error for them. Parsing
 * changes nothing outside the result: a caller has to store the settings in Current() and call
 * Apply(). The scene manager looks scenes up in Current() when a load is asked for.
 */
#include "engine/scene/project_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/layers.h"

namespace sortie {
namespace {

void ReadLayers(const Json& j, ProjectSettings& s, std::vector<std::string>& errors,
                const std::string& file) {
    auto set = [&](int index, const Json& name) {
        if (index < 0 || index >= 32) {
            errors.push_back(file +
                             ": layers: layer number out of range 0..31: " + std::to_string(index));
        } else if (!name.is_string()) {
            errors.push_back(file + ": layers: layer " + std::to_string(index) +
                             " needs a name string");
        } else {
            s.layers[index] = name.get<std::string>();
        }
    };
    // In an array the position is the layer number and null leaves a gap: ["Default", null,
    // "Water"] names layers 0 and 2.
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            if (!j[i].is_null()) set(static_cast<int>(i), j[i]);
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            char* end = nullptr;
            long index = std::strtol(it.key().c_str(), &end, 10);
            // strtol must have consumed the whole key: "8" gives 8, while "8a" stops at the a and
            // is refused. The empty key needs its own test, as end would point at the terminator
            // there too.
            if (it.key().empty() || *end != '\0') {
                errors.push_back(file + ": layers: \"" + it.key() + "\" is not a layer number");
                continue;
            }
            set(static_cast<int>(index), it.value());
        }
    } else {
        errors.push_back(file + ": layers: expected an array or an object of numbered names");
    }
}

}  // namespace

// The reference points into raw or to a shared null value. It stays valid as long as raw is
// neither changed nor destroyed.
const Json& ProjectSettings::Section(const std::string& name) const {
    static const Json kNull;
    auto it = raw.find(name);
    return it == raw.end() ? kNull : *it;
}

// The first match in list order wins, so with "a/menu.json" before "b/menu.json" the name "menu"
// means the former; the latter needs its path.
int ProjectSettings::SceneIndex(const std::string& nameOrPath) const {
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == nameOrPath || scenes[i].path == nameOrPath)
            return static_cast<int>(i);
    return -1;
}

void ProjectSettings::Apply() const {
    // Blank entries are not written below, so clearing what earlier settings left is up to this
    // Reset, which has to come first.
    Layers::Reset();
    for (int i = 0; i < 32; ++i)
        if (!layers[i].empty()) Layers::Set(i, layers[i]);
    Tags::SetAll(tags);
}

ProjectSettings& ProjectSettings::Current() {
    static ProjectSettings current;
    return current;
}

SettingsLoadResult ParseProjectSettings(const std::string& text, const std::string& file) {
    SettingsLoadResult r;
    // With exceptions off, malformed text gives a discarded value instead of a throw.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        r.errors.push_back(file + ": not a JSON object");
        return r;
    }
    ProjectSettings& s = r.settings;
    s.raw = j;
    if (auto it = j.find("layers"); it != j.end()) ReadLayers(*it, s, r.errors, file);
    if (auto it = j.find("tags"); it != j.end()) {
        if (!it->is_array())
            r.errors.push_back(file + ": tags: expected an array of strings");
        else
            for (const Json& t : *it) {
                if (t.is_string())
                    s.tags.push_back(t.get<std::string>());
                else
                    r.errors.push_back(file + ": tags: " + t.dump() + " is not a string");
            }
    }
    if (auto it = j.find("scenes"); it != j.end()) {
        if (!it->is_array())
            r.errors.push_back(file + ": scenes: expected an array of paths");
        else
            for (const Json& p : *it) {
                if (!p.is_string()) {
                    r.errors.push_back(file + ": scenes: " + p.dump() + " is not a path");
                    continue;
                }
                std::string path = p.get<std::string>();
                // Refused entries take no place, so build indices count accepted paths: ["a.json",
                // 5, "b.json"] gives b index 1.
                s.scenes.push_back({std::filesystem::path(path).stem().string(), path});
            }
    }
    if (auto it = j.find("qualityLevels"); it != j.end()) {
        if (!it->is_array())
            r.errors.push_back(file + ": qualityLevels: expected an array");
        else
            for (const Json& q : *it) {
                if (!q.is_object() || !q.contains("name") || !q["name"].is_string()) {
                    r.errors.push_back(file + ": qualityLevels: each level needs a \"name\"");
                    continue;
                }
                s.qualityLevels.push_back({q["name"].get<std::string>(), q});
            }
    }
    // Must follow qualityLevels, whose count sets the range. With two levels 0 and 1 pass and 2 is
    // an error; max keeps 0 valid when there are no levels.
    if (auto it = j.find("defaultQuality"); it != j.end()) {
        if (it->is_number_integer() && it->get<int>() >= 0 &&
            it->get<int>() < static_cast<int>(std::max<size_t>(1, s.qualityLevels.size())))
            s.defaultQuality = it->get<int>();
        else
            r.errors.push_back(file + ": defaultQuality: not the index of a quality level");
    }
    return r;
}

SettingsLoadResult LoadProjectSettings(const std::string& file, const std::string& displayName) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SettingsLoadResult r;
        r.errors.push_back(displayName + ": cannot open " + file);
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseProjectSettings(ss.str(), displayName);
}

}  // namespace sortie
