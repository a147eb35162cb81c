/*
 * Keeps the layer names and the tag list in two function-local statics, which the static methods
 * of Layers and Tags read and replace. A layer is an index from 0 to 31, and its bit in a mask is
 * 1 shifted by that index. An empty string in the table marks an unnamed layer.
 */
#include "engine/core/layers.h"

#include <algorithm>

namespace sortie {
namespace {

std::array<std::string, Layers::kCount>& Table() {
    static std::array<std::string, Layers::kCount> table = [] {
        std::array<std::string, Layers::kCount> t;
        t[0] = "Default";
        t[1] = "TransparentFX";
        t[2] = "Ignore Raycast";
        t[4] = "Water";
        t[5] = "UI";
        return t;
    }();
    return table;
}

std::vector<std::string>& TagList() {
    static std::vector<std::string> tags = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                            "MainCamera", "Player",  "GameController"};
    return tags;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this an empty name would match layer 3 in the
    // built-in table.
    if (name.empty()) return -1;
    const auto& t = Table();
    for (int i = 0; i < kCount; ++i)
        if (t[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return Table()[layer];
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    // "Water" and "UI" give 1 << 4 | 1 << 5, that is 16 + 32 = 48.
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

void Layers::Set(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Table()[layer] = std::move(name);
}

void Layers::Reset() {
    auto& t = Table();
    // Drops the names given through Set; the built-in ones below must match those in Table().
    std::fill(t.begin(), t.end(), std::string());
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
}

void Tags::SetAll(std::vector<std::string> tags) {
    // Keeps "Untagged" in the list whatever the caller passes; a list that has it keeps its order.
    if (std::find(tags.begin(), tags.end(), "Untagged") == tags.end())
        tags.insert(tags.begin(), "Untagged");
    TagList() = std::move(tags);
}

bool Tags::Exists(std::string_view tag) {
    const auto& t = TagList();
    return std::find(t.begin(), t.end(), tag) != t.end();
}

const std::vector<std::string>& Tags::All() {
    return TagList();
}

}  // namespace sortie
