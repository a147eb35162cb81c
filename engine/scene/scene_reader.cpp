/*
 * Builds world objects from scene JSON. ReadFile, ReadText, ReadParsed and ReadJson feed one
 * another in that order, so a caller enters at the stage it has data for; a background load enters
 * at ReadParsed. ReadJson runs a Reading, which first makes objects and queues their components'
 * JSON, then reads those fields once the paths are known. A "prefab" entry can start a nested
 * Reading through the asset database, and the openFiles stack links such reads for cycle and depth
 * checks. Errors gather in the LoadContext and are logged at the end.
 */
#include "engine/scene/scene_reader.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/prefab.h"

namespace sortie {
namespace {

std::map<std::string, SceneReader::ObjectSource>& Sources() {
    static std::map<std::string, SceneReader::ObjectSource> sources;
    return sources;
}

// A key that MakeObject learns to read must be listed here too, or files using it load with an
// unknown-key error. Keys of registered sources need no entry.
const char* const kObjectKeys[] = {"name",     "tag",      "layer", "active",
                                   "position", "rotation", "scale", "components",
                                   "children", "prefab",   "extend"};

// The files being read, outermost first: a prefab that is already open is a cycle.
struct OpenFile {
    std::string key;  // the path, lexically normalised
    bool inCycle = false;
};
// Loading a prefab starts one Reading inside another on the same thread, and this stack is how the
// inner one sees the outer ones.
thread_local std::vector<OpenFile> openFiles;

// Two spellings of a path must compare equal: "prefabs/./a.json" and "prefabs/x/../a.json" both
// become "prefabs/a.json". The disk is not consulted, so links to one file stay different.
std::string FileKey(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}

// A component from pass 1 whose fields wait for pass 2. json points into the document given to
// Run, which must stay unchanged until Run returns.
struct PendingFields {
    Component* component;
    const TypeInfo* type;
    const Json* json;
    std::string objectPath;
};

// One read of one file: pass 1 makes objects and components, pass 2 reads configured fields
// (so references may point forward in the file).
class Reading {
public:
    // self_ takes the size before the push, which is the index this file is about to get. A
    // pointer would not do, because nested reads grow the vector and may move its elements.
    Reading(World& world, const std::string& file) : world_(world), self_(openFiles.size()) {
        openFiles.push_back({FileKey(file)});
        ctx_.file = file;
        ctx_.resolveRef = [this](const Json& ref) { return Resolve(ref); };
        ctx_.loadAsset = [](const std::string& type, const std::string& path) {
            return AssetDatabase::Global().Load(type, path);
        };
    }
    ~Reading() { openFiles.pop_back(); }
    // A copy would pop openFiles a second time, and the resolveRef lambda holds this object's
    // address.
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    SceneLoadResult Run(const Json& doc, Transform* parent) {
        SceneLoadResult result;
        // Here parsed keeps its default and nothing is created. Past this point errors concern
        // single entries and the rest still loads.
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
            ctx_.Error("expected an object with an \"objects\" array");
            result.errors = ctx_.errors;
            return result;
        }
        result.parsed = true;
        // The batch spans both passes, so it closes only when configured fields and references are
        // in place.
        world_.BeginActivationBatch();
        for (const Json& entry : doc["objects"])
            if (GameObject* go = MakeObject(entry, parent, "", 0)) result.roots.push_back(go);
        for (const auto& p : pending_) {
            ctx_.objectPath = p.objectPath;
            ctx_.field.clear();
            // Type and modify instruct the reader and are not fields. Without them {"type": "X"}
            // is empty and fine for a type that has no read, while {"type": "X", "speed": 2} is an
            // error.
            Json fields = *p.json;
            fields.erase("type");
            fields.erase("modify");
            if (p.type->read)
                p.type->read(*p.component, fields, ctx_);
            else if (!fields.empty())
                ctx_.Error(p.type->name + " has no configurable fields");
        }
        world_.EndActivationBatch();
        result.errors = ctx_.errors;
        result.inPrefabCycle = openFiles[self_].inCycle;
        return result;
    }

private:
    // `depth` counts the levels of "children" above this entry in the file.
    GameObject* MakeObject(const Json& entry, Transform* parent, const std::string& parentPath,
                           int depth) {
        // A null result drops the entry with its children; after other errors the object is still
        // made. Its origin is chosen in a fixed order: extend, prefab, a registered source, then a
        // plain object, so an entry with two of these uses the first.
        ctx_.field.clear();
        if (!entry.is_object()) {
            ctx_.objectPath = parentPath;
            ctx_.Error("an object entry must be a JSON object");
            return nullptr;
        }
        const bool hasName = entry.contains("name") && entry["name"].is_string();
        std::string name = hasName ? entry["name"].get<std::string>() : "GameObject";
        ctx_.objectPath = parentPath.empty() ? name : parentPath + "/" + name;
        if (entry.contains("name") && !hasName) FieldError("name", "expected a string");
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            bool known = Sources().count(it.key()) != 0;
            for (const char* k : kObjectKeys) known = known || it.key() == k;
            if (it.key() == "static")
                ctx_.Error(
                    "unknown object key \"static\": a collider without a Rigidbody on its "
                    "object or above is static");
            else if (!known)
                ctx_.Error("unknown object key \"" + it.key() + "\"");
        }

        GameObject* go = nullptr;
        if (entry.contains("extend")) {
            // An object the parent's model or prefab already made: this entry adds to it.
            const Json& target = entry["extend"];
            Transform* found =
                target.is_string() && parent ? parent->Find(target.get<std::string>()) : nullptr;
            if (!found) {
                FieldError("extend", "no object " + target.dump() + " below the parent to extend");
                return nullptr;
            }
            go = &found->gameObject();
            // The target serves as the name in the path; a "name" in the same entry does not
            // rename the object.
            name = target.get<std::string>();
        } else if (entry.contains("prefab")) {
            go = InstantiatePrefab(entry["prefab"], parent);
            if (!go) return nullptr;
            // For "Crate(Clone)" rfind gives 5 and the name becomes "Crate"; without the suffix it
            // gives npos and substr keeps the whole name.
            if (!hasName) name = go->name().substr(0, go->name().rfind("(Clone)"));
        } else {
            // Of several source keys the first in sorted order is used, as the loop stops after
            // one. ctx_.field holds the key while the source runs, so its errors point there.
            for (auto& [key, source] : Sources()) {
                if (!entry.contains(key)) continue;
                ctx_.field = key;
                go = source(world_, entry[key], parent, ctx_);
                ctx_.field.clear();
                if (!go) return nullptr;
                if (!hasName) name = go->name();
                break;
            }
            if (!go) go = world_.CreateObject(name, parent);
        }
        if (!entry.contains("extend")) go->SetName(name);
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx_.objectPath = path;
        byPath_.emplace(path, go);
        // A prefab or model arrives with children that references in this file may name. They are
        // indexed before the entry's own children are made, so they win a shared path.
        if (go->transform().childCount() > 0 && !entry.contains("extend"))
            IndexChildren(go->transform(), path);

        ReadTransform(entry, go->transform());
        if (auto it = entry.find("tag"); it != entry.end()) {
            if (it->is_string())
                go->SetTag(it->get<std::string>());
            else
                FieldError("tag", "expected a string");
        }
        if (auto it = entry.find("layer"); it != entry.end()) ReadLayer(*it, *go);
        if (auto it = entry.find("components"); it != entry.end()) {
            if (!it->is_array())
                FieldError("components", "expected an array");
            else
                for (const Json& c : *it) {
                    if (go->components().size() >= size_t(kMaxComponentsPerObject)) {
                        FieldError("components",
                                   "more than " + std::to_string(kMaxComponentsPerObject) +
                                       " components on one object; the rest are left out");
                        break;
                    }
                    AddComponent(c, *go, path);
                }
        }
        // An entry of the "objects" list has depth 0. With a limit of 3, an entry at depth 2 has
        // its children refused because 2 + 1 >= 3, which also bounds the recursion. An empty list
        // passes at that depth.
        if (auto it = entry.find("children"); it != entry.end()) {
            if (!it->is_array())
                FieldError("children", "expected an array");
            else if (depth + 1 >= kMaxObjectDepth && !it->empty())
                FieldError("children", "objects nested deeper than " +
                                           std::to_string(kMaxObjectDepth) +
                                           " levels; the deeper ones are left out");
            else
                for (const Json& child : *it) MakeObject(child, &go->transform(), path, depth + 1);
            // The children moved objectPath to themselves; errors below belong to this object
            // again.
            ctx_.objectPath = path;
        }
        if (auto it = entry.find("active"); it != entry.end()) {
            if (it->is_boolean())
                go->SetActive(it->get<bool>());
            else
                FieldError("active", "expected true or false");
        }
        return go;
    }

    GameObject* InstantiatePrefab(const Json& value, Transform* parent) {
        if (!value.is_string()) {
            FieldError("prefab", "expected a prefab path");
            return nullptr;
        }
        const std::string path = value.get<std::string>();
        const std::string key = FileKey(path);
        // The current file is on the stack too, so a prefab naming itself is caught. If a opens b
        // and b names a, the search stops at a, marks both and reports "a -> b -> a"; a scene that
        // opened a is not marked and keeps its other objects.
        for (size_t i = 0; i < openFiles.size(); ++i) {
            if (openFiles[i].key != key) continue;
            std::string chain;
            for (size_t k = i; k < openFiles.size(); ++k) {
                openFiles[k].inCycle = true;
                chain += openFiles[k].key + " -> ";
            }
            FieldError("prefab", "prefab cycle: " + chain + key + "; none of it is loaded");
            return nullptr;
        }
        // The file being read counts as well: with a limit of 4, a prefab is refused once four
        // files are open. The cycle test comes first so that a loop is reported as one.
        if (openFiles.size() >= kMaxPrefabNesting) {
            FieldError("prefab", "prefabs nested more than " + std::to_string(kMaxPrefabNesting) +
                                     " files deep: " + path);
            return nullptr;
        }
        // If the database has to read the file, LoadPrefabFile runs a whole nested Reading before
        // this returns.
        auto prefab = AssetDatabase::Global().Load<Prefab>(path);
        if (!prefab || !prefab->root) {
            // Inside a cycle the chain was reported where it closed.
            if (!openFiles[self_].inCycle) FieldError("prefab", "missing Prefab asset: " + path);
            return nullptr;
        }
        return world_.Instantiate(*prefab->root, parent, false);
    }

    // Goes depth first: "Barrel" below "Gun" of "Hero" is filed as "Hero/Gun/Barrel". Siblings of
    // one name share a path, which the lower index keeps.
    void IndexChildren(Transform& t, const std::string& path) {
        for (int i = 0; i < t.childCount(); ++i) {
            Transform* c = t.GetChild(i);
            std::string p = path + "/" + c->gameObject().name();
            byPath_.emplace(p, &c->gameObject());
            IndexChildren(*c, p);
        }
    }

    void ReadTransform(const Json& entry, Transform& t) {
        Vec3 v;
        Quat q;
        if (auto it = entry.find("position"); it != entry.end()) {
            ctx_.field = "position";
            if (Serde<Vec3>::Read(*it, v, ctx_)) t.SetLocalPosition(v);
        }
        if (auto it = entry.find("rotation"); it != entry.end()) {
            ctx_.field = "rotation";
            if (Serde<Quat>::Read(*it, q, ctx_)) t.SetLocalRotation(q);
        }
        if (auto it = entry.find("scale"); it != entry.end()) {
            ctx_.field = "scale";
            if (Serde<Vec3>::Read(*it, v, ctx_)) t.SetLocalScale(v);
        }
        ctx_.field.clear();
    }

    void ReadLayer(const Json& value, GameObject& go) {
        if (value.is_number()) {
            auto layer = JsonInteger(value);
            if (layer && *layer >= 0 && *layer < Layers::kCount)
                go.SetLayer(static_cast<int>(*layer));
            else
                FieldError("layer", "layer number out of range 0..31: " + value.dump());
        } else if (value.is_string()) {
            // Looks up the names in effect, so ProjectSettings::Apply has to run before scenes
            // that use the project's layer names are read.
            int layer = Layers::NameToLayer(value.get<std::string>());
            if (layer >= 0)
                go.SetLayer(layer);
            else
                FieldError("layer", "unknown layer \"" + value.get<std::string>() + "\"");
        } else {
            FieldError("layer", "expected a layer name or number");
        }
    }

    void AddComponent(const Json& c, GameObject& go, const std::string& path) {
        ctx_.objectPath = path;
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            FieldError("components", "a component entry needs a \"type\" name");
            return;
        }
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Global().Find(typeName);
        // A registered type without create cannot be added from a file and gets the same message
        // as an unknown one.
        if (!type || !type->create) {
            FieldError("components", "unknown component type \"" + typeName + "\"");
            return;
        }
        // "modify": true sets fields of the object's own component of that type (one its
        // prefab or model made) instead of adding another.
        Component* component = nullptr;
        if (auto m = c.find("modify"); m != c.end()) {
            if (!m->is_boolean()) {
                FieldError("modify", "expected true or false");
                return;
            }
            if (m->get<bool>()) {
                // Compares type records, so a derived type with its own record does not match, and
                // the first of several is taken.
                for (const auto& existing : go.components())
                    if (existing->type() == type) {
                        component = existing.get();
                        break;
                    }
                if (!component) {
                    FieldError("components", "no " + typeName + " on the object to modify");
                    return;
                }
            }
        }
        if (!component) component = type->create(go);
        if (component) pending_.push_back({component, type, &c, path});
    }

    // The argument must hold the key "ref", as operator[] on a const value needs it to be there.
    // Paths start at the file's top level and may lead into prefab contents. What is not found
    // gives null.
    Object* Resolve(const Json& ref) {
        const Json& p = ref["ref"];
        if (!p.is_string()) return nullptr;
        auto it = byPath_.find(p.get<std::string>());
        if (it == byPath_.end()) return nullptr;
        GameObject* go = it->second;
        auto comp = ref.find("component");
        if (comp == ref.end()) return go;
        if (!comp->is_string()) return nullptr;
        const std::string name = comp->get<std::string>();
        if (name == "Transform") return &go->transform();
        for (const auto& c : go->components())
            if (c->type() && c->type()->name == name) return c.get();
        return nullptr;
    }

    // Names a field for one message and then restores the old one, so a read in progress keeps its
    // place.
    void FieldError(const std::string& field, const std::string& message) {
        std::string saved = ctx_.field;
        ctx_.field = field;
        ctx_.Error(message);
        ctx_.field = saved;
    }

    World& world_;
    size_t self_;  // this file's place in openFiles
    LoadContext ctx_;
    std::map<std::string, GameObject*> byPath_;  // first object of each path wins
    std::vector<PendingFields> pending_;
};

// Results pass through here once on their way out of the readers, so a message is not logged again
// as the result is handed up.
SceneLoadResult Report(SceneLoadResult r) {
    for (const auto& e : r.errors) Log::Error(e);
    return r;
}

}  // namespace

// Registering a key again replaces its source.
void SceneReader::RegisterObjectSource(const std::string& key, ObjectSource source) {
    Sources()[key] = std::move(source);
}

SceneLoadResult SceneReader::ReadJson(World& world, const Json& doc, const std::string& fileName,
                                      Transform* parent) {
    return Report(Reading(world, fileName).Run(doc, parent));
}

// Uses no world and no shared state, which lets the scene manager call it from a worker. A parse
// failure comes back in error.
ParsedDocument ParseSceneDocument(const std::string& text) {
    ParsedDocument r;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        r.error = "the file is empty";
        return r;
    }
    bool tooDeep = false;
    // Values below the limit are dropped as they are read, so a hostile nesting costs no memory.
    auto limitDepth = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        // Returning false drops the value but parsing goes on, so a syntax error further on is
        // still found and reported instead of the depth.
        if (depth <= kMaxJsonDepth) return true;
        tooDeep = true;
        return false;
    };
    try {
        r.doc = Json::parse(text, limitDepth);
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 7: ...; last read: '..'"
        // without the id, and without the bytes read, which may not be valid UTF-8.
        std::string what = e.what();
        if (size_t id = what.find("] "); id != std::string::npos) what.erase(0, id + 2);
        if (size_t last = what.find("; last read"); last != std::string::npos) what.erase(last);
        r.error = what;
        r.doc = Json();
        return r;
    }
    // A document with dropped values would load as a scene with holes, so it is discarded whole.
    if (tooDeep) {
        r.doc = Json();
        r.error =
            "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    }
    return r;
}

SceneLoadResult SceneReader::ReadParsed(World& world, const ParsedDocument& parsed,
                                        const std::string& fileName, Transform* parent) {
    if (!parsed.ok()) {
        SceneLoadResult r;
        r.errors.push_back(fileName + ": not a JSON file (" + parsed.error + ")");
        return Report(r);
    }
    return ReadJson(world, parsed.doc, fileName, parent);
}

SceneLoadResult SceneReader::ReadText(World& world, const std::string& text,
                                      const std::string& fileName, Transform* parent) {
    return ReadParsed(world, ParseSceneDocument(text), fileName, parent);
}

// The file argument is what gets opened; displayName goes into messages and, as the key on
// openFiles, into the cycle check. It must be the content path that "prefab" entries use, or a
// loop would escape that check.
SceneLoadResult SceneReader::ReadFile(World& world, const std::string& file,
                                      const std::string& displayName, Transform* parent) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SceneLoadResult r;
        r.errors.push_back(displayName + ": cannot open " + file);
        return Report(r);
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ReadText(world, ss.str(), displayName, parent);
}

}  // namespace sortie
