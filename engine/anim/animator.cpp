// Animator: lifecycle, controller, parameters, layers and bone binding.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sortie {

// Compares hashes, not text, and accepts either the full path or the short name.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    const uint32_t h = AnimatorHash(name);
    return h == fullPathHash || h == shortNameHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return AnimatorHash(tag) == tagHash;
}

Animator::Animator() {
    // -1 means that no node is bound to the bone, which holds for all of them until Rebind runs.
    humanNodes_.fill(-1);
}
Animator::~Animator() = default;

void Animator::OnEnable() {
    world().System<AnimationSystem>().Add(this);
    registered_ = true;
}

void Animator::OnDisable() {
    // OnDestroy calls this too, perhaps after a disable has already run; the flag makes the second
    // call do nothing.
    if (!registered_) return;
    if (auto* s = world().FindSystem<AnimationSystem>()) s->Remove(this);
    registered_ = false;
}

void Animator::OnDestroy() {
    OnDisable();
}

// --- controller ---

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    // Compared before active_ is replaced. When the new controller shares the graph, as when only
    // clips are swapped, parameters and current states carry on; a different graph or null resets
    // them.
    const bool sameGraph = c && active_ && c->graph == active_->graph;
    active_ = std::move(c);
    // Bindings are keyed by clip address: drop them before old clips can be freed.
    bindings_.clear();
    if (!sameGraph) {
        ResetRuntime();
        // Before the first binding there are no nodes to mask; Rebind builds the masks itself once
        // it has them.
        if (bound_) BuildMasks();
    }
}

void Animator::SetOverrideController(std::shared_ptr<AnimatorOverrideController> overrides) {
    overrides_ = std::move(overrides);
    // Recording the version first keeps SyncController from applying the same overrides again.
    // Passing null goes back to the plain controller field.
    overridesVersion_ = overrides_ ? overrides_->version() : 0;
    SetController(overrides_ ? overrides_->controller() : controller);
}

// Rebuilds params_ and layers_ with the graph's own order and indices, so one index serves both
// sides. Without a graph both stay empty, and a layer count above zero therefore implies that
// active_ and its graph exist.
void Animator::ResetRuntime() {
    params_.clear();
    layers_.clear();
    if (!active_ || !active_->graph) return;
    const auto& g = *active_->graph;
    for (const auto& p : g.parameters) {
        Param v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        params_.push_back(v);
    }
    for (const auto& l : g.layers) {
        LayerRuntime rt;
        rt.state = l.defaultState;
        rt.weight = l.weight;
        layers_.push_back(std::move(rt));
    }
}

// --- parameters ---

void Animator::SyncController() const {
    // The const getters call this first, so a change to the controller field or to the overrides
    // takes effect before anything is read. That is why it casts const away.
    auto* self = const_cast<Animator*>(this);
    if (controller.get() != configuredSeen_) {
        // Noted even while overrides are in force, when the field is not applied. Clearing the
        // overrides later picks up the field's value then.
        self->configuredSeen_ = controller.get();
        if (!overrides_) self->SetController(controller);
    }
    if (overrides_ && overrides_->version() != overridesVersion_) {
        self->overridesVersion_ = overrides_->version();
        self->SetController(overrides_->controller());
    }
}

// Returns the index into params_, or -1 after a warning; setters then do nothing and getters
// return zero or false. Bool and Trigger pass for each other because both live in the b slot, so
// SetBool works on a trigger.
int Animator::Parameter(std::string_view name, AnimatorParameterType type, bool any) const {
    SyncController();
    const std::string key = std::string(name);
    if (!active_ || !active_->graph) {
        Log::WarningOnce("anim-no-controller:" + gameObject().name(),
                         "Animator on \"" + gameObject().name() +
                             "\" has no controller; parameter \"" + key + "\" ignored",
                         this);
        return -1;
    }
    const int i = active_->graph->FindParameter(name);
    if (i < 0) {
        Log::WarningOnce(
            "anim-param:" + active_->assetPath + ":" + key,
            "Parameter \"" + key + "\" does not exist in animator controller " + active_->assetPath,
            this);
        return -1;
    }
    const auto actual = active_->graph->parameters[i].type;
    const bool boolish = [](AnimatorParameterType t) {
        return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    }(actual);
    const bool fits = any || actual == type ||
                      (boolish && (type == AnimatorParameterType::Bool ||
                                   type == AnimatorParameterType::Trigger));
    if (!fits) {
        Log::WarningOnce("anim-param-type:" + active_->assetPath + ":" + key,
                         "Parameter \"" + key + "\" of animator controller " + active_->assetPath +
                             " has another type",
                         this);
        return -1;
    }
    return i;
}

// Stricter than the setters: the type must match exactly, and a missing parameter gives no
// warning.
bool Animator::HasParameter(std::string_view name, AnimatorParameterType type) const {
    SyncController();
    if (!active_ || !active_->graph) return false;
    const int i = active_->graph->FindParameter(name);
    return i >= 0 && active_->graph->parameters[size_t(i)].type == type;
}

int Animator::parameterCount() const {
    SyncController();
    return static_cast<int>(params_.size());
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = Parameter(name, AnimatorParameterType::Float);
    if (i < 0 || !std::isfinite(value)) return;
    params_[i].f = value;
    // Clearing the velocity makes a later damped call start from rest instead of continuing an old
    // motion.
    params_[i].velocity = 0;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    const int i = Parameter(name, AnimatorParameterType::Float);
    if (i < 0 || !std::isfinite(value)) return;
    Param& p = params_[i];
    // Written as negations so that NaN also lands here and the value is set at once. A deltaTime
    // of zero goes on to the damping.
    if (!(dampTime > 0) || !(deltaTime >= 0)) {
        p.f = value;
        p.velocity = 0;
        return;
    }
    // The velocity is kept in the parameter between calls, so the value approaches its target over
    // repeated calls.
    p.f = mathx::SmoothDamp(p.f, value, p.velocity, dampTime, deltaTime);
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Float);
    return i < 0 ? 0.0f : params_[i].f;
}

void Animator::SetInteger(std::string_view name, int value) {
    const int i = Parameter(name, AnimatorParameterType::Int);
    if (i >= 0) params_[i].i = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Int);
    return i < 0 ? 0 : params_[i].i;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = Parameter(name, AnimatorParameterType::Bool);
    if (i >= 0) params_[i].b = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Bool);
    return i >= 0 && params_[i].b;
}

void Animator::SetTrigger(std::string_view name) {
    const int i = Parameter(name, AnimatorParameterType::Trigger);
    if (i >= 0) params_[i].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = Parameter(name, AnimatorParameterType::Trigger);
    if (i >= 0) params_[i].b = false;
}

// --- layers ---

int Animator::layerCount() const {
    SyncController();
    return static_cast<int>(layers_.size());
}

std::string Animator::GetLayerName(int layer) const {
    // layerCount() syncs the controller first, so the range check is made against the graph that
    // is then indexed.
    if (layer < 0 || layer >= layerCount()) return {};
    return active_->graph->layers[layer].name;
}

int Animator::GetLayerIndex(std::string_view name) const {
    for (int l = 0; l < layerCount(); ++l)
        if (active_->graph->layers[l].name == name) return l;
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    // The base layer reports full weight, whatever SetLayerWeight has stored for it.
    return layer == 0 ? 1.0f : layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        Log::WarningOnce("anim-layer:" + std::to_string(layer),
                         "Animator layer " + std::to_string(layer) + " does not exist", this);
        return;
    }
    if (std::isfinite(weight)) layers_[layer].weight = mathx::Clamp01(weight);
}

bool Animator::HasState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= layerCount()) return false;
    return active_->graph->layers[layer].FindState(name) >= 0;
}

// With a layer of zero or more only that layer is searched. A negative one searches from layer 0
// up and takes the first match: a state found only in layer 1 returns 1 with its index in that
// layer. Failure returns -1 and leaves a negative state index.
int Animator::ResolveLayer(std::string_view state, int layer, int* stateIndex) const {
    *stateIndex = -1;
    SyncController();
    if (!active_) return -1;
    const auto& layers = active_->graph->layers;
    if (layer >= 0) {
        if (layer >= layerCount()) return -1;
        *stateIndex = layers[layer].FindState(state);
        return *stateIndex >= 0 ? layer : -1;
    }
    for (int l = 0; l < layerCount(); ++l)
        if ((*stateIndex = layers[l].FindState(state)) >= 0) return l;
    return -1;
}

// --- binding ---

void Animator::Rebind() {
    // Rest poses of nodes already bound are kept: the current pose may be animated.
    std::unordered_map<const Transform*, BonePose> oldRest;
    // A bound transform that has since been destroyed reads as null here and drops out.
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (Transform* t = nodes_[i].get()) oldRest[t] = rest_[i];

    nodes_.clear();
    nodeParent_.clear();
    nodeNames_.clear();
    nodeByName_.clear();
    rest_.clear();
    bindings_.clear();
    // Walks the children breadth first, so a parent's index is below its children's. With children
    // A and B, and C under A, the order is A 0, B 1, C 2 with parents -1, -1, 0. The animator's
    // own transform is not a node.
    std::deque<std::pair<Transform*, int>> queue;
    for (Transform* c : transform().children()) queue.emplace_back(c, -1);
    while (!queue.empty()) {
        auto [t, parent] = queue.front();
        queue.pop_front();
        const int index = static_cast<int>(nodes_.size());
        nodes_.emplace_back(t);
        nodeParent_.push_back(parent);
        nodeNames_.push_back(t->gameObject().name());
        nodeByName_.emplace(t->gameObject().name(), index);  // the first of a name wins
        auto it = oldRest.find(t);
        rest_.push_back(it != oldRest.end()
                            ? it->second
                            : BonePose{t->localPosition(), t->localRotation(), t->localScale()});
        for (Transform* c : t->children()) queue.emplace_back(c, index);
    }
    const size_t n = nodes_.size();
    // The arrays per node are all sized together, since one node index is used across them.
    // Clearing animated_ matches the emptied bindings, which mark it again as clips are bound.
    animated_.assign(n, 0);
    pose_ = rest_;
    acc_.Resize(n);
    ref_.Resize(n);

    const Avatar& av = avatarOrStandard();
    for (int b = 0; b < kHumanBoneCount; ++b) {
        auto it = nodeByName_.find(av.boneNodes[b]);
        // A bone with no name in the avatar, or whose node is not in the hierarchy, stays at -1.
        humanNodes_[b] = av.boneNodes[b].empty() || it == nodeByName_.end() ? -1 : it->second;
    }
    auto root = nodeByName_.find(av.rootMotionNode);
    rootMotionNode_ = av.rootMotionNode.empty() || root == nodeByName_.end() ? -1 : root->second;

    // Look-at axes: the object's forward in each bone's frame, taken from the current pose.
    const Vec3 forward = transform().forward();
    // Turning the stored axis by the bone's current rotation gives back the object's forward.
    // Bones without a node keep the default axis.
    for (int b = 0; b < kHumanBoneCount; ++b) {
        lookAxis_[b] = vec3::forward;
        if (humanNodes_[b] >= 0)
            if (Transform* t = nodes_[humanNodes_[b]].get())
                lookAxis_[b] = glm::inverse(t->rotation()) * forward;
    }
    // Must be set before BuildMasks, which returns at once while nothing is bound.
    bound_ = true;
    BuildMasks();
}

void Animator::BuildMasks() {
    if (!active_ || !bound_) return;
    const auto& layers = active_->graph->layers;
    for (size_t l = 0; l < layers_.size(); ++l) {
        LayerRuntime& rt = layers_[l];
        const size_t n = nodes_.size();
        // Sized to the current nodes, so poses kept under an earlier binding are not read with new
        // indices.
        rt.lastPose.assign(n, BonePose{});
        rt.lastTouched.assign(n, 0);
        rt.mask.clear();
        // No entries leaves the mask empty, which differs from a mask of n zeros, the result when
        // no entry is found.
        if (layers[l].mask.empty()) continue;
        rt.mask.assign(n, 0.0f);
        for (const std::string& entry : layers[l].mask) {
            // A humanoid bone name maps through the avatar; otherwise a node name or path.
            std::string node = entry;
            if (auto bone = HumanBoneFromName(entry)) node = avatarOrStandard().NodeName(*bone);
            // Only the last part of a path counts: "Spine/Arm" looks up "Arm", and among nodes of
            // that name the first one bound is taken.
            if (auto slash = node.rfind('/'); slash != std::string::npos)
                node = node.substr(slash + 1);
            auto it = nodeByName_.find(node);
            if (it == nodeByName_.end()) {
                Log::WarningOnce("anim-mask:" + active_->assetPath + ":" + entry,
                                 "Layer \"" + layers[l].name + "\" of " + active_->assetPath +
                                     " masks \"" + entry + "\", which is not under \"" +
                                     gameObject().name() + "\"",
                                 this);
                continue;
            }
            // The loop below spreads this down the hierarchy, so naming an upper arm also covers
            // its forearm and hand.
            rt.mask[it->second] = 1;
        }
        // Breadth-first order: a parent is decided before its children.
        for (size_t i = 0; i < n; ++i)
            if (nodeParent_[i] >= 0 && rt.mask[nodeParent_[i]] > 0) rt.mask[i] = 1;
    }
    // Frozen poses are indexed by node as well, so they are dropped whenever the masks are
    // rebuilt.
    for (auto& rt : layers_) {
        rt.frozenSource = false;
        rt.frozenPose.clear();
        rt.frozenTouched.clear();
    }
}

// Looks up a clip's tracks and curves by name once and caches the result under the clip's address.
// The reference points into bindings_, which SetController and Rebind clear, so it should not be
// kept across either.
const Animator::ClipBinding& Animator::BindingFor(const AnimationClip& clip) {
    auto it = bindings_.find(&clip);
    if (it != bindings_.end()) return it->second;
    ClipBinding b;
    for (const BoneTrack& t : clip.tracks) {
        auto n = nodeByName_.find(t.bone);
        const int node = n == nodeByName_.end() ? -1 : n->second;
        if (node < 0)
            Log::WarningOnce(
                "anim-track:" + clip.assetPath + ":" + t.bone + ":" + gameObject().name(),
                "Clip \"" + clip.name + "\" (" + clip.assetPath + ") animates \"" + t.bone +
                    "\", which is not under \"" + gameObject().name() + "\"",
                this);
        if (node >= 0) animated_[node] = 1;
        if (node >= 0 && node == rootMotionNode_)
            b.rootTrack = static_cast<int>(b.trackBones.size());
        // Missing nodes are stored as -1 instead of skipped, so entry i still belongs to track i
        // of the clip. The curves below follow the same rule.
        b.trackBones.push_back(node);
    }
    for (const ClipCurve& c : clip.curves) {
        int p = active_ && active_->graph ? active_->graph->FindParameter(c.name) : -1;
        // A curve can drive only a Float parameter; a name that matches another type counts as
        // unmatched.
        if (p >= 0 && active_->graph->parameters[p].type != AnimatorParameterType::Float) p = -1;
        b.curveParams.push_back(p);
    }
    return bindings_.emplace(&clip, std::move(b)).first->second;
}

bool Animator::isHuman() const {
    // Having a node for the hips is what counts as human here, so this is false until the first
    // binding.
    return bound_ && humanNodes_[static_cast<int>(HumanBodyBones::Hips)] >= 0;
}

const Avatar& Animator::avatarOrStandard() const {
    // Built on first use and shared by the animators that have no avatar.
    static const Avatar kStandard = Avatar::Standard();
    return avatar ? *avatar : kStandard;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    const int b = static_cast<int>(bone);
    if (b < 0 || b >= kHumanBoneCount) return nullptr;
    // Binding on demand lets callers ask for bones before the first pass. The result can still be
    // null, if the bone has no node or its transform is gone.
    if (!bound_) const_cast<Animator*>(this)->Rebind();
    return humanNodes_[b] >= 0 ? nodes_[humanNodes_[b]].get() : nullptr;
}

void Animator::SetBoneLocalRotation(HumanBodyBones bone, const Quat& rotation) {
    if (Transform* t = GetBoneTransform(bone)) t->SetLocalRotation(rotation);
}

// --- root motion ---

Vec3 Animator::velocity() const {
    // Before any time has passed, or after a pass with dt 0, this gives zero instead of dividing
    // by it.
    return lastDt_ > 0 ? deltaPosition_ / lastDt_ : Vec3(0);
}

void Animator::ApplyBuiltinRootMotion() {
    Transform& t = transform();
    // The turn is multiplied on the left, so it is applied about world axes. Normalising stops
    // rounding errors from building up over many frames.
    t.SetPositionAndRotation(t.position() + deltaPosition_,
                             glm::normalize(deltaRotation_ * t.rotation()));
}

// --- the pass ---

void Animator::Evaluate(float dt) {
    if (!isActiveAndEnabled() || destroyPending()) return;
    // A bad step becomes zero rather than ending the pass, so the pose is still sampled.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    SyncController();
    if (!bound_) Rebind();
    // Cleared before the early return below, so an animator without layers does not keep the last
    // pass's motion.
    deltaPosition_ = Vec3(0);
    deltaRotation_ = QuatIdentity();
    if (!active_ || layers_.empty()) return;

    // Speed scales only the time given to the layers. With speed 2 and dt 0.02 they advance 0.04
    // s, while velocity() still divides by the real 0.02 s.
    const float scaled = dt * (std::isfinite(speed) ? speed : 0.0f);
    lastDt_ = dt;
    for (int l = 0; l < layerCount(); ++l) AdvanceLayer(l, scaled);
    SamplePose();
    ApplyCurves();

    // Root motion goes to OnAnimatorMove where a component implements it.
    const Ref<Animator> self(this);
    bool handled = false;
    const auto& comps = gameObject().components();
    // Indexed, with the size read again each time, because a callback may add components.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!(c->phases() & kPhaseAnimatorMove) || !c->enabled() || c->destroyPending()) continue;
        handled = true;  // root motion is its to apply, from its Start on
        if (!c->started()) continue;
        c->OnAnimatorMove();
        // The callback may have destroyed this animator; the weak reference shows it before any
        // member is touched.
        if (!self) return;
    }
    if (!handled && applyRootMotion) ApplyBuiltinRootMotion();

    // Fired after root motion, so event handlers see the object where this pass has moved it.
    FireEvents();
    // Event handlers can destroy or disable the animator or take its controller away, so all three
    // are checked before the IK passes.
    if (!self || !isActiveAndEnabled() || !active_) return;
    RunIKPasses();
}

}  // namespace sortie
