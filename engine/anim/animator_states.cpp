// Animator: the layers' state machines (time, transitions, Play and CrossFade, state info).
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/blend_tree.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sortie {
namespace {

// An empty state or a single-pose clip lasts one second, so its normalized time advances.
float MotionLength(const AnimationClip* clip) {
    // The threshold also keeps the result clear of zero, because callers divide time by lengths
    // built from it.
    return clip && clip->length > 1e-4f ? clip->length : 1.0f;
}

}  // namespace

// Seconds that one unit of normalized time lasts. A blend tree yields the weighted mean of its
// children's lengths, each divided by its timeScale: weights 0.25 and 0.75 on clips of 1 s and 2 s
// at timeScale 1 give 1.75 s. Parameters are read at call time, so the length shifts as the blend
// point moves.
float Animator::StateLength(int layer, int state) const {
    const AnimatorState& s = active_->graph->layers[layer].states[state];
    if (!s.hasBlendTree) return MotionLength(s.clip >= 0 ? active_->clips[s.clip].get() : nullptr);
    std::vector<float> w;
    const Vec2 p(s.blendTree.parameterX >= 0 ? params_[s.blendTree.parameterX].f : 0,
                 s.blendTree.parameterY >= 0 ? params_[s.blendTree.parameterY].f : 0);
    BlendTreeWeights(s.blendTree, p, w);
    float length = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const BlendChild& c = s.blendTree.children[i];
        length +=
            w[i] * MotionLength(c.clip >= 0 ? active_->clips[c.clip].get() : nullptr) / c.timeScale;
    }
    // Must not be 0: AdvanceLayer and CrossFadeInFixedTime divide by this value.
    return length > 1e-4f ? length : 1.0f;
}

// A loop setting of 0 or 1 on the state overrides the clips; a negative one defers to them. A
// blend tree then loops as soon as one child's clip does, whatever weight that child has at the
// moment.
bool Animator::StateLoops(int layer, int state) const {
    const AnimatorState& s = active_->graph->layers[layer].states[state];
    if (s.loop >= 0) return s.loop == 1;
    if (!s.hasBlendTree)
        return s.clip >= 0 && active_->clips[s.clip] && active_->clips[s.clip]->loop;
    for (const BlendChild& c : s.blendTree.children)
        if (c.clip >= 0 && active_->clips[c.clip] && active_->clips[c.clip]->loop) return true;
    return false;
}

// A negative product runs the state backwards, since AdvanceLayer adds it to the time without
// clamping.
float Animator::StateSpeed(int layer, int state) const {
    const AnimatorState& s = active_->graph->layers[layer].states[state];
    const float multiplier = s.speedParameter >= 0 ? params_[s.speedParameter].f : 1.0f;
    return s.speed * multiplier;
}

// Conditions are joined by AND. An empty list holds, which leaves the decision to the exit time
// alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Param& p = params_[c.parameter];
        const auto type = active_->graph->parameters[c.parameter].type;
        const float value = type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = p.b;
                break;
            case ConditionMode::IfNot:
                ok = !p.b;
                break;
            case ConditionMode::Greater:
                ok = value > c.threshold;
                break;
            case ConditionMode::Less:
                ok = value < c.threshold;
                break;
            case ConditionMode::Equals:
                // The threshold is stored as a float even for integer parameters, so it is rounded
                // to the nearest integer first: 2.6 compares as 3.
                ok = p.i == static_cast<int>(std::lround(c.threshold));
                break;
            case ConditionMode::NotEqual:
                ok = p.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Runs when a transition is taken, not when it is tested, so a trigger that no transition could
// use yet stays set for a later frame. Bool parameters named by the conditions keep their value.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (active_->graph->parameters[c.parameter].type == AnimatorParameterType::Trigger)
            params_[c.parameter].b = false;
}

// Times are in normalized units and count loops. With exit time 0.75 on a looping state, going
// from 1.70 to 1.80 passes: floor(0.95) is 0 and floor(1.05) is 1. The next step, 1.80 to 1.90,
// stays within floor 1 and fails, so conditions must hold in the very frame of the crossing.
bool Animator::ExitTimeReached(const AnimatorTransition& t, int layer, int state, double previous,
                               double current) const {
    if (!t.hasExitTime) return true;
    // Below 1 on a looping state, the exit time comes round once every loop.
    if (t.exitTime < 1 && StateLoops(layer, state))
        return std::floor(current - t.exitTime) != std::floor(previous - t.exitTime) &&
               current != previous;
    // Here the test stays true once the time has been reached, so conditions may come to hold
    // later.
    return current >= t.exitTime;
}

// Puts the layer into a blend toward `destination`, or switches at once when there is no duration.
// TryTransitions and both CrossFade methods end here, so the layer's blend fields are set up in
// one place.
void Animator::StartTransition(int layer, int destination, float seconds, double offset,
                               InterruptionSource interruption, bool anyState) {
    LayerRuntime& L = layers_[layer];
    if (!std::isfinite(offset)) offset = 0;
    // The negated test also sends NaN down the immediate path. Past it the duration is above 0,
    // which GetAnimatorTransitionInfo needs for its division.
    if (!(seconds > 0)) {
        L.state = destination;
        L.time = L.previousTime = offset;
        L.inTransition = false;
        L.frozenSource = false;
        return;
    }
    if (L.inTransition) {
        // An interrupted blend continues from the pose it had reached.
        L.frozenPose = L.lastPose;
        L.frozenTouched = L.lastTouched;
        L.frozenSource = true;
        // The state that was fading in takes over the source slot with its clock, so
        // GetCurrentAnimatorStateInfo reports it from now on. This must happen before `next` is
        // overwritten below.
        L.state = L.next;
        L.time = L.nextTime;
        L.previousTime = L.nextPreviousTime;
    }
    L.inTransition = true;
    L.next = destination;
    // Equal previous and current times mean that starting at an offset does not count as having
    // crossed anything before it.
    L.nextTime = L.nextPreviousTime = offset;
    L.elapsed = 0;
    L.duration = seconds;
    L.interruption = interruption;
    L.anyState = anyState;
}

// Starts at most one transition and tells whether it did. Any-state transitions are tried before
// the state's own, and within a list the first match wins, so list order is priority.
bool Animator::TryTransitions(int layer) {
    LayerRuntime& L = layers_[layer];
    const AnimatorLayer& def = active_->graph->layers[layer];
    auto fire = [&](const AnimatorTransition& t, int from, bool anyState) {
        ConsumeTriggers(t);
        // Without fixedDuration the duration is a fraction of the length of the state being left:
        // 0.25 of a 2 s state gives 0.5 s. It is worked out before StartTransition changes the
        // layer's state.
        const float seconds = t.fixedDuration ? t.duration : t.duration * StateLength(layer, from);
        StartTransition(layer, t.destination, seconds, t.offset, t.interruption, anyState);
        return true;
    };
    // The state a transition leaves (for its exit time and duration).
    auto check = [&](const std::vector<AnimatorTransition>& list, int from, double prev,
                     double cur) {
        for (const AnimatorTransition& t : list) {
            if (L.inTransition && t.destination == L.next) continue;  // the blend under way
            if (ConditionsHold(t) && ExitTimeReached(t, layer, from, prev, cur))
                return fire(t, from, false);
        }
        return false;
    };
    // During a blend the state being faded in counts as the current one for the self-transition
    // test.
    const int current = L.inTransition ? L.next : L.state;
    for (const AnimatorTransition& t : def.anyStateTransitions) {
        // A blend with no interruption source shuts out any-state transitions too; each other
        // setting lets them cut in.
        if (L.inTransition && L.interruption == InterruptionSource::None) break;
        if (!t.canTransitionToSelf && t.destination == current) continue;
        if (L.inTransition && t.destination == L.next) continue;
        if (ConditionsHold(t) && ExitTimeReached(t, layer, current, L.time, L.time))
            return fire(t, L.state, true);
    }
    if (!L.inTransition)
        return check(def.states[L.state].transitions, L.state, L.previousTime, L.time);
    // After an interruption the source is a frozen pose, so the transitions of the state in the
    // source slot are not considered during that blend.
    auto source = [&] {
        return !L.frozenSource &&
               check(def.states[L.state].transitions, L.state, L.previousTime, L.time);
    };
    auto destination = [&] {
        return check(def.states[L.next].transitions, L.next, L.nextPreviousTime, L.nextTime);
    };
    switch (L.interruption) {
        case InterruptionSource::None:
            return false;
        case InterruptionSource::Source:
            return source();
        case InterruptionSource::Destination:
            return destination();
        // The || stops at the first side that fires; evaluating both could start two transitions
        // in one call.
        case InterruptionSource::SourceThenDestination:
            return source() || destination();
        case InterruptionSource::DestinationThenSource:
            return destination() || source();
    }
    return false;
}

// Moves the layer's clocks by dt seconds, closes a blend whose time is up, then looks for a new
// transition. Clocks are normalized and not wrapped: 0.1 s at speed 1 in a 2 s state adds 0.05,
// and a time of 2.3 lies in the third loop.
void Animator::AdvanceLayer(int layer, float dt) {
    LayerRuntime& L = layers_[layer];
    // Saved before the step, because ExitTimeReached looks for crossings between the previous and
    // the current time.
    L.previousTime = L.time;
    L.time += dt * StateSpeed(layer, L.state) / StateLength(layer, L.state);
    if (L.inTransition) {
        L.nextPreviousTime = L.nextTime;
        L.nextTime += dt * StateSpeed(layer, L.next) / StateLength(layer, L.next);
        // The blend's own clock runs forward even when dt is negative.
        L.elapsed += std::abs(dt);
        // Closing the blend before TryTransitions lets the new state's transitions be tested in
        // this same frame. Its previous time is carried over as well, so an exit time crossed
        // during this step is still noticed.
        if (L.elapsed >= L.duration) {
            L.state = L.next;
            L.time = L.nextTime;
            L.previousTime = L.nextPreviousTime;
            L.inTransition = false;
            L.frozenSource = false;
            L.next = -1;
        }
    }
    TryTransitions(layer);
}

// The time keeps its whole loops, and the length is given without the speed, which is reported in
// separate fields.
AnimatorStateInfo Animator::StateInfo(int layer, int state, double time) const {
    AnimatorStateInfo info;
    const AnimatorState& s = active_->graph->layers[layer].states[state];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = static_cast<float>(time);
    info.length = StateLength(layer, state);
    info.speed = s.speed;
    info.speedMultiplier = s.speedParameter >= 0 ? params_[s.speedParameter].f : 1.0f;
    info.loop = StateLoops(layer, state);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return StateInfo(layer, layers_[layer].state, layers_[layer].time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || !layers_[layer].inTransition) return {};
    return StateInfo(layer, layers_[layer].next, layers_[layer].nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].inTransition;
}

// The division is defined because StartTransition enters a blend only with a duration above 0.
AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    const LayerRuntime& L = layers_[layer];
    return {std::min(L.elapsed / L.duration, 1.0f), L.duration, L.anyState};
}

// Lists what the layer's source state plays; during a blend the destination's clips are not
// included. Children with zero weight or no clip are left out.
std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    if (layer < 0 || layer >= layerCount()) return out;
    const AnimatorState& s = active_->graph->layers[layer].states[layers_[layer].state];
    if (!s.hasBlendTree) {
        if (s.clip >= 0 && active_->clips[s.clip]) out.push_back({active_->clips[s.clip], 1});
        return out;
    }
    std::vector<float> w;
    BlendTreeWeights(s.blendTree,
                     Vec2(params_[s.blendTree.parameterX].f,
                          s.blendTree.parameterY >= 0 ? params_[s.blendTree.parameterY].f : 0),
                     w);
    for (size_t i = 0; i < w.size(); ++i) {
        const int clip = s.blendTree.children[i].clip;
        if (w[i] > 0 && clip >= 0 && active_->clips[clip])
            out.push_back({active_->clips[clip], w[i]});
    }
    return out;
}

// Appends one Motion per contributing clip. The normalized times are scaled by each clip's own
// length, which keeps a tree's children in step: at 0.5 a 1 s clip is read at 0.5 s and a 2 s clip
// at 1 s.
void Animator::StateMotions(int layer, int state, double previous, double current, float weight,
                            std::vector<Motion>& out) {
    if (weight <= 0) return;
    const AnimatorState& s = active_->graph->layers[layer].states[state];
    const bool loop = StateLoops(layer, state);
    auto add = [&](int slot, float w, bool events) {
        const AnimationClip* clip = slot >= 0 ? active_->clips[slot].get() : nullptr;
        if (!clip || w <= 0) return;
        Motion m;
        // A raw pointer, so the Motion must not outlive the clips held by `active_`.
        m.clip = clip;
        m.binding = &BindingFor(*clip);
        m.weight = w;
        const double length = clip->length;
        m.previous = previous * length;
        m.current = current * length;
        m.loop = loop;
        m.events = events;
        out.push_back(m);
    };
    if (!s.hasBlendTree) {
        add(s.clip, weight, true);
        return;
    }
    const Vec2 p(params_[s.blendTree.parameterX].f,
                 s.blendTree.parameterY >= 0 ? params_[s.blendTree.parameterY].f : 0);
    BlendTreeWeights(s.blendTree, p, treeWeights_);
    // Events of a tree come from its heaviest child only (one footstep, not one per child).
    const size_t heaviest = static_cast<size_t>(
        std::max_element(treeWeights_.begin(), treeWeights_.end()) - treeWeights_.begin());
    // A layer share of 0.5 and a child weight of 0.4 give that clip 0.2.
    for (size_t i = 0; i < treeWeights_.size(); ++i)
        add(s.blendTree.children[i].clip, weight * treeWeights_[i], i == heaviest);
}

// Switches at once and drops a blend under way. A normalizedTime that is not finite means "no time
// given": the state keeps its clock if it is already playing unblended, and otherwise starts at 0.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int s = -1;
    const int l = ResolveLayer(state, layer, &s);
    if (l < 0) {
        Log::WarningOnce(
            "anim-state:" + (active_ ? active_->assetPath : "") + ":" + std::string(state),
            "Animator on \"" + gameObject().name() + "\" has no state \"" + std::string(state) +
                "\"",
            this);
        return;
    }
    LayerRuntime& L = layers_[l];
    double time = normalizedTime;
    // Has to be decided before the fields below are overwritten, since it compares the old state
    // with the new one.
    if (!std::isfinite(normalizedTime)) time = L.state == s && !L.inTransition ? L.time : 0.0;
    L.state = s;
    L.time = L.previousTime = time;
    L.inTransition = false;
    L.frozenSource = false;
    L.next = -1;
}

// The duration is a fraction of the current state's length. An unknown state or a duration that is
// not positive goes to Play, which warns or switches at once.
void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer,
                         float normalizedTimeOffset) {
    int s = -1;
    const int l = ResolveLayer(state, layer, &s);
    if (l < 0 || !(normalizedDuration > 0)) {
        Play(state, layer, normalizedTimeOffset);
        return;
    }
    LayerRuntime& L = layers_[l];
    // Lets a caller repeat the call during the fade without restarting it. Once the fade has
    // ended, the same call blends the state into itself.
    if (L.inTransition && L.next == s) return;  // already fading there
    const float seconds = normalizedDuration * StateLength(l, L.state);
    // With no interruption source, the graph's own transitions cannot cut in until this fade ends.
    StartTransition(l, s, seconds, std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0,
                    InterruptionSource::None, false);
}

// Like CrossFade, but duration and offset are in seconds.
void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer,
                                    float fixedTimeOffset) {
    int s = -1;
    const int l = ResolveLayer(state, layer, &s);
    // The offset is divided by the destination's length: 0.5 s into a 2 s state is 0.25. The layer
    // is tested first because the state index is needed for that length. A non-finite offset
    // becomes 0, so the Play fallback restarts the state instead of keeping its time.
    const float offset =
        l >= 0 && std::isfinite(fixedTimeOffset) ? fixedTimeOffset / StateLength(l, s) : 0.0f;
    if (l < 0 || !(seconds > 0)) {
        Play(state, layer, offset);
        return;
    }
    LayerRuntime& L = layers_[l];
    if (L.inTransition && L.next == s) return;
    StartTransition(l, s, seconds, offset, InterruptionSource::None, false);
}

}  // namespace sortie
