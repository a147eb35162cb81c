#pragma once
// The project settings file (content/project.json): the layer table, tags, the build's scene
// list (scene 0 is the first), quality levels, and sections other modules read by name
// ("inputAxes", "physics", "navigation", ...).
//
//   {"layers": {"8": "LayerCamera", "11": "Character"}, "tags": ["Player", "Enemy"],
//    "scenes": ["scenes/menu.json", "scenes/demo.json"],
//    "qualityLevels": [{"name": "Low"}, {"name": "High", "shadows": true}], "defaultQuality": 1,
//    "inputAxes": [...]}
#include <array>
#include <string>
#include <vector>

#include "engine/core/serde.h"

namespace sortie {

struct SceneEntry {
    std::string name;  // the file name without folder and extension: "scenes/menu.json" is "menu"
    std::string path;  // content-relative
};

struct QualityLevel {
    std::string name;
    Json settings;  // the level's entry as written
};

struct ProjectSettings {
    std::array<std::string, 32> layers;  // index = layer number; empty = unnamed
    std::vector<std::string> tags;
    std::vector<SceneEntry> scenes;
    std::vector<QualityLevel> qualityLevels;
    int defaultQuality = 0;
    Json raw = Json::object();  // the whole file, for module sections

    // A module's section, or null when the file has none.
    const Json& Section(const std::string& name) const;
    // Reads a module's section into its record (a type with Visit). Absent keys keep their
    // defaults; unknown keys and mistyped values keep them too and come back as errors, each
    // naming the section and key. A file without the section leaves `out` as it was.
    template <class T>
    std::vector<std::string> ReadSection(const std::string& name, T& out) const {
        LoadContext ctx;
        ctx.file = "project.json";
        ctx.field = name;
        if (const Json& j = Section(name); !j.is_null()) Serde<T>::Read(j, out, ctx);
        return std::move(ctx.errors);
    }
    // Index in the scene list of a scene by name or path, or -1.
    int SceneIndex(const std::string& nameOrPath) const;

    // Puts the layer table and tags into effect (Layers, Tags).
    void Apply() const;

    // The settings in effect (defaults until an application loads a file).
    static ProjectSettings& Current();
};

struct SettingsLoadResult {
    ProjectSettings settings;
    std::vector<std::string> errors;  // each names the file and the entry
    bool ok() const { return errors.empty(); }
};

// Reads a settings file. Errors leave the defaults for the entries they name.
SettingsLoadResult LoadProjectSettings(const std::string& file, const std::string& displayName);
SettingsLoadResult ParseProjectSettings(const std::string& text, const std::string& displayName);

}  // namespace sortie
