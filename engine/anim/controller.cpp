// Animator controller assets: lookup helpers and the JSON reader (format in controller.h).
#include "engine/anim/controller.h"

#include "engine/core/content_paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/anim/model.h"
#include "engine/core/log.h"

namespace sortie {

// 32-bit FNV-1a: each byte is xored in before the multiply, and the unsigned product wraps. Names
// are hashed byte for byte, so case matters.
uint32_t AnimatorHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Accepts the short name or the full "Layer.State" path and returns the first match, or -1.
// Transitions and the default state are looked up through this, so both spellings work in a
// controller file.
int AnimatorLayer::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name || states[i].fullPath == name) return static_cast<int>(i);
    return -1;
}

// The index returned is what conditions, speeds and blend trees store, and the Animator uses it
// for its own parameter values. Reordering parameters after loading would break those references.
int AnimatorControllerGraph::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// A slot's index is also its index in the controller's `clips`, because ReadClips appends to both
// lists together.
int AnimatorControllerGraph::FindSlot(std::string_view name) const {
    for (size_t i = 0; i < clipSlots.size(); ++i)
        if (clipSlots[i] == name) return static_cast<int>(i);
    return -1;
}

// Returns each clip once, in slot order, even when several slots share it; empty slots are
// skipped. Clips are compared by pointer, not by content.
std::vector<std::shared_ptr<const AnimationClip>> AnimatorController::animationClips() const {
    std::vector<std::shared_ptr<const AnimationClip>> out;
    for (const auto& c : clips)
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// Null covers a missing graph, an unknown slot and a slot left empty; callers cannot tell them
// apart.
std::shared_ptr<const AnimationClip> AnimatorController::SlotClip(std::string_view slot) const {
    const int i = graph ? graph->FindSlot(slot) : -1;
    return i >= 0 ? clips[i] : nullptr;
}

// Builds a function that turns "model#clip" into a clip. The model cache is held by a shared
// pointer, so copies of the function share it and several clips of one model load the file once.
ClipResolver ModelClipResolver(std::vector<std::string> searchFolders) {
    auto cache = std::make_shared<std::map<std::string, std::shared_ptr<Model>>>();
    return [folders = std::move(searchFolders), cache](
               const std::string& ref, std::string* error) -> std::shared_ptr<const AnimationClip> {
        const size_t hash = ref.rfind('#');
        // Rejects a reference without '#', or with nothing before or after it. The last '#' is the
        // separator, so "a#b.gltf#Walk" means clip Walk of a#b.gltf.
        if (hash == std::string::npos || hash == 0 || hash + 1 == ref.size()) {
            if (error) *error = "clip reference \"" + ref + "\" is not \"model#clip\"";
            return nullptr;
        }
        const std::string modelPath = ref.substr(0, hash), clipName = ref.substr(hash + 1);
        auto it = cache->find(modelPath);
        if (it == cache->end()) {
            std::shared_ptr<Model> model;
            std::error_code ec;
            for (const auto& folder : folders) {
                const auto full = std::filesystem::path(folder) / modelPath;
                // With the error code overload, a file system error counts as "not here" instead
                // of throwing.
                if (std::filesystem::is_regular_file(full, ec)) {
                    model = LoadModel(full.string(), error);
                    // The first folder holding the file decides; later folders are not tried, even
                    // if loading failed.
                    break;
                }
            }
            // A message already written, such as one from LoadModel, is kept in preference to this
            // general one.
            if (!model && error && error->empty())
                *error = "model \"" + modelPath + "\" of clip reference \"" + ref + "\" not found";
            // A null model is stored too, so further references to it fail without another search
            // or load.
            it = cache->emplace(modelPath, model).first;
        }
        if (!it->second) {
            // Reached with an empty message when the failure comes from the cache, as the reason
            // was reported on the first attempt.
            if (error && error->empty()) *error = "model \"" + modelPath + "\" failed to load";
            return nullptr;
        }
        auto clip = it->second->FindClip(clipName);
        if (!clip && error) *error = "model \"" + modelPath + "\" has no clip \"" + clipName + "\"";
        return clip;
    };
}

namespace {

// Carries a message from anywhere in the reader to ParseAnimatorController, which catches it.
// Throwing lets the nested read methods return plain values instead of status codes.
struct ParseError {
    std::string message;
};

using Json = nlohmann::json;

// Reads an optional member with a type check; absent members keep `fallback`.
template <class T>
T Get(const Json& j, const char* key, T fallback, const std::string& where) {
    auto it = j.find(key);
    // An explicit null counts as absent.
    if (it == j.end() || it->is_null()) return fallback;
    try {
        return it->get<T>();
    } catch (const Json::exception&) {
        // Translates the JSON library's exception, because ParseError is the type the caller
        // catches; `where` tells the user which element is wrong.
        throw ParseError{where + ": \"" + key + "\" has the wrong type"};
    }
}

// Refusing unknown keys makes a misspelt "duraton" fail the load rather than quietly fall back to
// the default duration. It also establishes that the value is an object before members are looked
// up.
void CheckKeys(const Json& j, std::initializer_list<const char*> keys, const std::string& where) {
    if (!j.is_object()) throw ParseError{where + " is not a JSON object"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
            throw ParseError{where + ": unknown key \"" + it.key() + "\""};
}

// Builds one controller from JSON in two passes: first clips, parameters and layers with their
// states, then transitions. It keeps pointers into the JSON between the passes, so the document
// must stay alive and unchanged during Read. The first problem throws and abandons the whole
// controller.
class Reader {
public:
    Reader(const ClipResolver& resolver) : resolver_(resolver) {}

    std::shared_ptr<AnimatorController> Read(const Json& j) {
        CheckKeys(j, {"clips", "parameters", "layers"}, "the controller");
        auto graph = std::make_shared<AnimatorControllerGraph>();
        auto controller = std::make_shared<AnimatorController>();
        // A plain pointer for the read methods; the local shared pointer owns the graph until it
        // is handed to the controller at the end.
        graph_ = graph.get();
        // Clips and parameters come before layers, because states and blend trees refer to them by
        // name and are resolved to indices straight away.
        ReadClips(j, *controller);
        ReadParameters(j);
        auto layers = j.find("layers");
        if (layers == j.end() || !layers->is_array() || layers->empty())
            throw ParseError{"the controller has no layers"};
        for (const auto& l : *layers) ReadLayer(l);
        // Transitions name their destination by state name: resolve once all are known.
        for (size_t li = 0; li < graph->layers.size(); ++li) ResolveLayer(li);
        controller->graph = std::move(graph);
        return controller;
    }

private:
    // Appends a slot name and a clip for every entry, null clips included, to keep the two lists
    // parallel.
    void ReadClips(const Json& j, AnimatorController& controller) {
        auto clips = j.find("clips");
        if (clips == j.end()) return;
        if (!clips->is_object()) throw ParseError{"\"clips\" is not an object of slots"};
        for (auto it = clips->begin(); it != clips->end(); ++it) {
            graph_->clipSlots.push_back(it.key());
            // A null slot is allowed: it has a name that states can use, but no clip behind it.
            if (it->is_null()) {
                controller.clips.push_back(nullptr);
                continue;
            }
            if (!it->is_string()) throw ParseError{"clip slot \"" + it.key() + "\" is not a path"};
            std::string err;
            // A reference that cannot be resolved fails the whole load, and so does a missing
            // resolver.
            auto clip = resolver_ ? resolver_(it->get<std::string>(), &err) : nullptr;
            if (!clip)
                throw ParseError{"clip slot \"" + it.key() +
                                 "\": " + (err.empty() ? "clip not found" : err)};
            controller.clips.push_back(std::move(clip));
        }
    }

    // Reads the parameters in file order, which fixes their indices. The type is "float" when left
    // out, and the default must suit the type.
    void ReadParameters(const Json& j) {
        auto params = j.find("parameters");
        if (params == j.end()) return;
        if (!params->is_array()) throw ParseError{"\"parameters\" is not an array"};
        for (const auto& p : *params) {
            CheckKeys(p, {"name", "type", "default"}, "a parameter");
            AnimatorParameter param;
            param.name = Get<std::string>(p, "name", "", "a parameter");
            const std::string where = "parameter \"" + param.name + "\"";
            if (param.name.empty()) throw ParseError{"a parameter has no name"};
            // Names must be unique, because FindParameter would find only the first of two.
            if (graph_->FindParameter(param.name) >= 0) throw ParseError{where + " appears twice"};
            const std::string type = Get<std::string>(p, "type", "float", where);
            if (type == "float") {
                param.type = AnimatorParameterType::Float;
                param.defaultFloat = Get<float>(p, "default", 0.0f, where);
            } else if (type == "int") {
                param.type = AnimatorParameterType::Int;
                param.defaultInt = Get<int>(p, "default", 0, where);
            } else if (type == "bool") {
                param.type = AnimatorParameterType::Bool;
                param.defaultBool = Get<bool>(p, "default", false, where);
            } else if (type == "trigger") {
                param.type = AnimatorParameterType::Trigger;
            } else {
                throw ParseError{where + " has an unknown type \"" + type + "\""};
            }
            graph_->parameters.push_back(std::move(param));
        }
    }

    // Turns a parameter name into its index or throws. Speeds and blend trees ask for floatOnly,
    // since the Animator reads their float value without looking at the type.
    int Parameter(const std::string& name, bool floatOnly, const std::string& where) {
        const int i = graph_->FindParameter(name);
        if (i < 0) throw ParseError{where + " names a missing parameter \"" + name + "\""};
        if (floatOnly && graph_->parameters[i].type != AnimatorParameterType::Float)
            throw ParseError{where + ": parameter \"" + name + "\" is not a float"};
        return i;
    }

    // Null gives -1, the index the Animator treats as "no clip"; a name that matches no slot is an
    // error.
    int Slot(const Json& j, const std::string& where) {
        if (j.is_null()) return -1;
        if (!j.is_string()) throw ParseError{where + ": \"clip\" is not a slot name"};
        const int i = graph_->FindSlot(j.get<std::string>());
        if (i < 0)
            throw ParseError{where + " names a missing clip \"" + j.get<std::string>() + "\""};
        return i;
    }

    // Reads a layer with its states and queues its transitions for ResolveLayer. The name is read
    // before the key check so that error messages can use it.
    void ReadLayer(const Json& l) {
        AnimatorLayer layer;
        layer.name = Get<std::string>(l, "name", "", "a layer");
        if (layer.name.empty()) throw ParseError{"a layer has no name"};
        const std::string where = "layer \"" + layer.name + "\"";
        CheckKeys(
            l,
            {"name", "weight", "blending", "mask", "ikPass", "defaultState", "states", "anyState"},
            where);
        for (const auto& other : graph_->layers)
            if (other.name == layer.name) throw ParseError{where + " appears twice"};
        layer.weight = Get<float>(l, "weight", 1.0f, where);
        // Written as a negation so that NaN is refused as well. The bound matches the 0..1 weight
        // that BlendingJob accepts.
        if (!(layer.weight >= 0 && layer.weight <= 1))
            throw ParseError{where + ": weight must be 0..1"};
        const std::string blending = Get<std::string>(l, "blending", "override", where);
        if (blending == "override")
            layer.blending = LayerBlending::Override;
        else if (blending == "additive")
            layer.blending = LayerBlending::Additive;
        else
            throw ParseError{where + " has an unknown blending \"" + blending + "\""};
        layer.mask = Get<std::vector<std::string>>(l, "mask", {}, where);
        layer.ikPass = Get<bool>(l, "ikPass", false, where);
        auto states = l.find("states");
        if (states == l.end() || !states->is_array() || states->empty())
            throw ParseError{where + " has no states"};
        for (const auto& s : *states) layer.states.push_back(ReadState(s, layer.name));
        // Transitions refer to states by name, so a second state of the same name could not be
        // reached by its short name.
        for (size_t i = 0; i < layer.states.size(); ++i)
            for (size_t k = 0; k < i; ++k)
                if (layer.states[i].name == layer.states[k].name)
                    throw ParseError{where + ": state \"" + layer.states[i].name +
                                     "\" appears twice"};
        // Without "defaultState" the first listed state is the default.
        const std::string def = Get<std::string>(l, "defaultState", layer.states[0].name, where);
        layer.defaultState = layer.FindState(def);
        if (layer.defaultState < 0)
            throw ParseError{where + " names a missing default state \"" + def + "\""};
        graph_->layers.push_back(std::move(layer));
        // One entry per layer, added even when the layer has no transitions: ResolveLayer uses the
        // same index for this list and for the graph's layers.
        pendingTransitions_.emplace_back();
        auto& pending = pendingTransitions_.back();
        const auto& ls = graph_->layers.back().states;
        for (size_t si = 0; si < ls.size(); ++si) {
            // States were appended in JSON order, so the same index fits both lists.
            const Json& s = (*states)[si];
            if (auto t = s.find("transitions"); t != s.end()) pending.push_back({int(si), &*t});
        }
        // Source -1 marks the list shared by all states of the layer.
        if (auto a = l.find("anyState"); a != l.end()) pending.push_back({-1, &*a});
    }

    // Reads one state apart from its transitions, whose destinations may not have been read yet.
    AnimatorState ReadState(const Json& s, const std::string& layerName) {
        AnimatorState state;
        state.name = Get<std::string>(s, "name", "", "layer \"" + layerName + "\"");
        if (state.name.empty())
            throw ParseError{"layer \"" + layerName + "\" has a nameless state"};
        // For example, state "Run" in layer "Base" becomes "Base.Run", the second spelling that
        // FindState accepts.
        state.fullPath = layerName + "." + state.name;
        const std::string where = "state \"" + state.fullPath + "\"";
        CheckKeys(
            s,
            {"name", "clip", "blendTree", "speed", "speedParameter", "loop", "tag", "transitions"},
            where);
        state.tag = Get<std::string>(s, "tag", "", where);
        state.nameHash = AnimatorHash(state.name);
        state.fullPathHash = AnimatorHash(state.fullPath);
        state.tagHash = AnimatorHash(state.tag);
        state.speed = Get<float>(s, "speed", 1.0f, where);
        if (!std::isfinite(state.speed)) throw ParseError{where + ": speed is not a number"};
        const std::string sp = Get<std::string>(s, "speedParameter", "", where);
        if (!sp.empty()) state.speedParameter = Parameter(sp, true, where);
        // Stored as 1 or 0 only when the file has the key, as StateLoops lets either value
        // override the clips' own flags.
        if (s.contains("loop")) state.loop = Get<bool>(s, "loop", false, where) ? 1 : 0;
        // The Animator ignores a state's clip once it has a blend tree, so having both is refused.
        // Presence alone counts: a null "clip" beside a tree is refused too.
        if (s.contains("clip") && s.contains("blendTree"))
            throw ParseError{where + " has both a clip and a blend tree"};
        if (auto c = s.find("clip"); c != s.end()) state.clip = Slot(*c, where);
        if (auto b = s.find("blendTree"); b != s.end()) {
            state.hasBlendTree = true;
            state.blendTree = ReadBlendTree(*b, where);
        }
        return state;
    }

    // Reads a tree with at least one child. BlendTreeWeights works from the stored type and
    // positions: a 1D child keeps its threshold in position.x, a 2D child uses both coordinates.
    BlendTree ReadBlendTree(const Json& b, const std::string& where) {
        CheckKeys(b, {"type", "parameter", "parameters", "children"}, where + " blend tree");
        BlendTree tree;
        const std::string type = Get<std::string>(b, "type", "1D", where);
        if (type == "1D") {
            tree.type = BlendTreeType::Simple1D;
            tree.parameterX = Parameter(Get<std::string>(b, "parameter", "", where), true, where);
        } else if (type == "2D") {
            tree.type = BlendTreeType::Freeform2D;
            const auto names = Get<std::vector<std::string>>(b, "parameters", {}, where);
            if (names.size() != 2) throw ParseError{where + ": a 2D blend tree needs 2 parameters"};
            tree.parameterX = Parameter(names[0], true, where);
            tree.parameterY = Parameter(names[1], true, where);
        } else {
            throw ParseError{where + " has an unknown blend tree type \"" + type + "\""};
        }
        auto children = b.find("children");
        // StateMotions picks the heaviest child, which needs at least one to exist.
        if (children == b.end() || !children->is_array() || children->empty())
            throw ParseError{where + " has a blend tree with no motions"};
        for (const auto& c : *children) {
            CheckKeys(c, {"clip", "threshold", "position", "timeScale"}, where + " blend child");
            BlendChild child;
            // A child without a clip gets -1. It still takes its share of the weight, but adds no
            // motion.
            child.clip = Slot(c.contains("clip") ? c["clip"] : Json(), where);
            if (tree.type == BlendTreeType::Simple1D) {
                child.position.x = Get<float>(c, "threshold", 0.0f, where);
            } else {
                const auto p = Get<std::vector<float>>(c, "position", {}, where);
                if (p.size() != 2) throw ParseError{where + ": a 2D child needs a position [x, y]"};
                child.position = Vec2(p[0], p[1]);
            }
            child.timeScale = Get<float>(c, "timeScale", 1.0f, where);
            // StateLength divides by timeScale, so zero must not get through.
            if (!(child.timeScale > 0)) throw ParseError{where + ": timeScale must be > 0"};
            tree.children.push_back(child);
        }
        // Weights1D compares neighbours and the two ends, so it needs rising thresholds: children
        // at 2, 0, 1 are stored as 0, 1, 2. The 2D method compares all pairs and works in file
        // order.
        if (tree.type == BlendTreeType::Simple1D)
            std::stable_sort(tree.children.begin(), tree.children.end(),
                             [](const BlendChild& a, const BlendChild& b) {
                                 return a.position.x < b.position.x;
                             });
        return tree;
    }

    // Reads one condition and checks that its mode fits the parameter's type. The mode is "If"
    // when left out, which suits bools and triggers only.
    AnimatorCondition ReadCondition(const Json& c, const std::string& where) {
        CheckKeys(c, {"parameter", "mode", "threshold"}, where + " condition");
        AnimatorCondition cond;
        cond.parameter = Parameter(Get<std::string>(c, "parameter", "", where), false, where);
        cond.threshold = Get<float>(c, "threshold", 0.0f, where);
        const std::string mode = Get<std::string>(c, "mode", "If", where);
        const auto type = graph_->parameters[cond.parameter].type;
        const bool boolean =
            type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        static const std::map<std::string, ConditionMode> kModes = {
            {"If", ConditionMode::If},           {"IfNot", ConditionMode::IfNot},
            {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},
            {"Equals", ConditionMode::Equals},   {"NotEqual", ConditionMode::NotEqual}};
        auto it = kModes.find(mode);
        if (it == kModes.end())
            throw ParseError{where + " has an unknown condition \"" + mode + "\""};
        cond.mode = it->second;
        const bool boolMode = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
        const bool intOnly =
            cond.mode == ConditionMode::Equals || cond.mode == ConditionMode::NotEqual;
        // ConditionsHold picks the value to read mostly by mode, so a mismatch has to be caught
        // here. If and IfNot need a Bool or Trigger, Equals and NotEqual an Int, while Greater and
        // Less take an Int or a Float.
        if (boolMode != boolean || (intOnly && type != AnimatorParameterType::Int))
            throw ParseError{where + ": condition \"" + mode + "\" does not fit parameter \"" +
                             graph_->parameters[cond.parameter].name + "\""};
        return cond;
    }

    // Second pass for one layer. Destinations are searched in this layer alone, so a transition
    // cannot lead into another layer.
    void ResolveLayer(size_t li) {
        AnimatorLayer& layer = graph_->layers[li];
        for (const auto& [from, json] : pendingTransitions_[li]) {
            // The name is used in messages only; an any-state list has no source state to take it
            // from.
            const std::string source =
                from < 0 ? layer.name + ".Any State" : layer.states[from].fullPath;
            if (!json->is_array()) throw ParseError{source + ": transitions are not an array"};
            for (const auto& t : *json) {
                const std::string to = Get<std::string>(t, "to", "", source);
                const std::string where = "transition " + source + " -> " + to;
                CheckKeys(t,
                          {"to", "conditions", "hasExitTime", "exitTime", "duration",
                           "fixedDuration", "offset", "interruption", "canTransitionToSelf"},
                          where);
                AnimatorTransition tr;
                tr.destination = layer.FindState(to);
                if (tr.destination < 0)
                    throw ParseError{where + " names a missing state \"" + to + "\""};
                if (auto c = t.find("conditions"); c != t.end()) {
                    if (!c->is_array()) throw ParseError{where + ": conditions are not an array"};
                    for (const auto& cj : *c) tr.conditions.push_back(ReadCondition(cj, where));
                }
                tr.hasExitTime = Get<bool>(t, "hasExitTime", false, where);
                tr.exitTime = Get<float>(t, "exitTime", 0.75f, where);
                // A fraction of the source state's length unless fixedDuration is set, in which
                // case it is in seconds.
                tr.duration = Get<float>(t, "duration", 0.25f, where);
                tr.fixedDuration = Get<bool>(t, "fixedDuration", false, where);
                tr.offset = Get<float>(t, "offset", 0.0f, where);
                tr.canTransitionToSelf = Get<bool>(t, "canTransitionToSelf", true, where);
                // The negated comparisons refuse NaN along with negative values. A duration of 0
                // is allowed and makes StartTransition switch at once.
                if (!(tr.duration >= 0) || !(tr.exitTime >= 0) || !std::isfinite(tr.offset))
                    throw ParseError{where + ": duration and exit time must be >= 0"};
                // Such a transition would pass both tests in TryTransitions and fire on the first
                // update that considers it.
                if (!tr.hasExitTime && tr.conditions.empty())
                    throw ParseError{where + " has neither conditions nor an exit time"};
                const std::string intr = Get<std::string>(t, "interruption", "None", where);
                static const std::map<std::string, InterruptionSource> kSources = {
                    {"None", InterruptionSource::None},
                    {"Source", InterruptionSource::Source},
                    {"Destination", InterruptionSource::Destination},
                    {"SourceThenDestination", InterruptionSource::SourceThenDestination},
                    {"DestinationThenSource", InterruptionSource::DestinationThenSource}};
                auto it = kSources.find(intr);
                if (it == kSources.end())
                    throw ParseError{where + " has an unknown interruption \"" + intr + "\""};
                tr.interruption = it->second;
                // Appending keeps the file's order, which TryTransitions treats as priority.
                if (from < 0)
                    layer.anyStateTransitions.push_back(std::move(tr));
                else
                    layer.states[from].transitions.push_back(std::move(tr));
            }
        }
    }

    // A reference, so the resolver must outlive the Reader.
    const ClipResolver& resolver_;
    AnimatorControllerGraph* graph_ = nullptr;
    // Per layer: (source state or -1 for any state, its "transitions" JSON).
    std::vector<std::vector<std::pair<int, const Json*>>> pendingTransitions_;
};

}  // namespace

// Returns a complete controller or null. A ParseError from the reader is logged, copied to `error`
// when given, and goes no further; `file` serves as the asset path and in the message.
std::shared_ptr<AnimatorController> ParseAnimatorController(const nlohmann::json& json,
                                                            const std::string& file,
                                                            const ClipResolver& clips,
                                                            std::string* error) {
    try {
        Reader reader(clips);
        auto controller = reader.Read(json);
        controller->assetPath = file;
        return controller;
    } catch (const ParseError& e) {
        const std::string text = "Cannot load animator controller " + file + ": " + e.message;
        Log::Error(text);
        if (error) *error = text;
        return nullptr;
    }
}

// Opens and parses the file, then leaves the checking to ParseAnimatorController. Each failure is
// logged and returns null.
std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& path,
                                                           std::string* error, ClipResolver clips) {
    std::ifstream in(path);
    if (!in) {
        const std::string text = "Cannot load animator controller " + path + ": no such file";
        Log::Error(text);
        if (error) *error = text;
        return nullptr;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is tested next.
    const Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        const std::string text = "Cannot load animator controller " + path + ": not valid JSON";
        Log::Error(text);
        if (error) *error = text;
        return nullptr;
    }
    // Without a resolver from the caller, models are searched in the controller's own folder first
    // and then in the content roots. The first folder with the file wins, so a model beside the
    // controller takes precedence over one of the same path in a root.
    if (!clips) {
        std::vector<std::string> folders{std::filesystem::path(path).parent_path().string()};
        for (const auto& root : ContentPaths::Roots()) folders.push_back(root.string());
        clips = ModelClipResolver(std::move(folders));
    }
    return ParseAnimatorController(json, path, clips, error);
}

}  // namespace sortie
