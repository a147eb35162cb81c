/*
 * Gives scene tests a component with fields of several kinds and a throwaway content folder.
 * Building a TempContent empties the folder, makes it the only content root, registers Door and
 * clears the log that Awake and Start append to, so it must exist before a test writes or loads
 * content.
 */
#pragma once
// Components and a temporary content folder for scene tests.
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/content_paths.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace sortie::test {

enum class Swing { None = -1, Inward = 0, Outward = 1, Sliding = 4 };

struct Door : Behaviour {
    static constexpr const char* kTypeName = "Door";
    float openAngle = 90;
    int16_t hinges = 2;
    Swing swing = Swing::Inward;
    std::string label;
    Ref<GameObject> hinge;
    Ref<Door> partner;
    std::vector<std::string> awakeOrder;  // filled by everyone's Awake through `log`
    static inline std::vector<std::string> log;
    void Awake() override { log.push_back("awake " + gameObject().name()); }
    void Start() override { log.push_back("start " + gameObject().name()); }
    template <class V>
    void Visit(V& v) {
        // Fields go to the visitor by reference under these names, so it can read or change them.
        v("openAngle", openAngle);
        v("hinges", hinges);
        v("swing", swing);
        v("label", label);
        v("hinge", hinge);
        v("partner", partner);
    }
};

// A content folder under the temp directory, used as the only content root.
struct TempContent {
    std::filesystem::path root;
    TempContent() {
        root =
            std::filesystem::temp_directory_path() / ("sortie-scene-" + std::to_string(::getpid()));
        // The name depends on the process id alone, so two TempContent objects alive at once would
        // delete each other's files.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        ContentPaths::SetRoots({root});
        TypeRegistry::Global().Register<Door>("Door");
        Door::log.clear();
    }
    ~TempContent() {
        std::filesystem::remove_all(root);
        ContentPaths::SetRoots({});
    }
    void Write(const std::string& relative, const std::string& text) const {
        auto p = root / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
};

}  // namespace sortie::test
