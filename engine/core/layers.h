#pragma once
// The project's layer table (32 named layers) and tag list, filled from the project settings.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sortie {

class Layers {
public:
    static constexpr int kCount = 32;
    // Index of the layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    // Name of a layer, empty for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    // Union of the bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static void Set(int layer, std::string name);
    // Back to the built-in table: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water",
    // 5 "UI"; every other layer unnamed.
    static void Reset();
};

class Tags {
public:
    static void SetAll(std::vector<std::string> tags);
    static bool Exists(std::string_view tag);
    static const std::vector<std::string>& All();
};

}  // namespace sortie
