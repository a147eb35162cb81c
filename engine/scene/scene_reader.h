#pragma once
// Reads scene and prefab files: JSON lists of objects with their transforms, components,
// configured values and children, references to objects of the same file and assets by path.
//
//   {"objects": [
//     {"name": "Floor", "tag": "Untagged", "layer": "Default", "active": true,
//      "position": [0, 0, 0], "rotation": [0, 45, 0], "scale": [1, 1, 1],
//      "components": [{"type": "BoxCollider", "size": [10, 0.2, 10]}],
//      "children": [ ... ]},
//     {"name": "Enemy 1", "prefab": "prefabs/enemy.json", "position": [3, 0, 5]}
//   ]}
//
// "rotation" is Euler degrees (or {"quat": [x, y, z, w]}); "layer" a name of the layer table or
// a number 0..31. A reference is {"ref": "Root/Child"} or {"ref": ..., "component": "Type"};
// paths start at a root object of the same file. A prefab entry instantiates the prefab's
// single root and then applies this entry's name, transform, tag, layer and active flag;
// its "components" and "children" are added to the instance; a component entry with
// "modify": true instead sets fields of the instance's own component of that type. A child entry with
// "extend": "Path/Below/Parent" adds its components, children and transform to an object that
// the parent's model or prefab already made, instead of creating one.
//
// Errors name the file and the object path. A file that is not JSON (the error gives the line
// and column) or has no "objects" list loads nothing; an unknown component type, unknown
// field, value of the wrong type or out of range, missing reference or missing asset is
// reported and that piece is skipped, the rest loads. Objects nested deeper than
// kMaxObjectDepth, and components past kMaxComponentsPerObject, are left out with an error. A
// prefab that contains itself, directly or through other prefabs, is a cycle: the error lists the
// chain of files and every prefab of the cycle fails to load.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/serde.h"

namespace sortie {

class GameObject;
class Transform;
class World;

inline constexpr int kMaxObjectDepth = 256;   // levels of "children" below a root object
inline constexpr int kMaxJsonDepth = 1024;    // nesting of JSON arrays and objects in a file
inline constexpr int kMaxPrefabNesting = 32;  // files being read inside one another
// Components on one object. Far above what an object needs, and low enough that what grows
// with the square of a count (colliders in one place entering the broadphase, lookups by type)
// stays cheap.
inline constexpr int kMaxComponentsPerObject = 1024;

struct SceneLoadResult {
    std::vector<GameObject*> roots;   // the file's root objects, in file order
    std::vector<std::string> errors;  // each names the file and the object path
    bool parsed = false;              // false: nothing was created
    bool inPrefabCycle = false;       // the file instantiates itself through prefabs
    bool ok() const { return parsed && errors.empty(); }
};

// The text of a scene or prefab file parsed as JSON; `error` (empty on success) says why it is
// not, with the line and column of a syntax error.
struct ParsedDocument {
    Json doc;
    std::string error;
    bool ok() const { return error.empty(); }
};
ParsedDocument ParseSceneDocument(const std::string& text);

class SceneReader {
public:
    // An extra way to make an object from an entry key, e.g. "model" for a glTF model; the
    // source creates the object tree under `parent` and returns its root (null on error).
    using ObjectSource = std::function<GameObject*(World& world, const Json& value,
                                                   Transform* parent, LoadContext& ctx)>;
    static void RegisterObjectSource(const std::string& key, ObjectSource source);

    // Reads `file` (a file-system path); `displayName` names it in errors.
    static SceneLoadResult ReadFile(World& world, const std::string& file,
                                    const std::string& displayName, Transform* parent = nullptr);
    // Reads a parsed document. New objects get Awake and OnEnable together at the end, before
    // any gets Start; errors are also logged.
    static SceneLoadResult ReadJson(World& world, const Json& doc, const std::string& fileName,
                                    Transform* parent = nullptr);
    // Reads a document parsed with ParseSceneDocument; one that failed to parse is an error.
    static SceneLoadResult ReadParsed(World& world, const ParsedDocument& parsed,
                                      const std::string& fileName, Transform* parent = nullptr);
    static SceneLoadResult ReadText(World& world, const std::string& text,
                                    const std::string& fileName, Transform* parent = nullptr);
};

}  // namespace sortie
