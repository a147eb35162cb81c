/*
 * Plays named clips and writes their blended curve values into objects. Play and CrossFade set up
 * one state per clip name; Update then passes the frame time to Advance, which moves times and
 * weights, calls Sample and switches off finished states. Sample gathers the enabled states by
 * path and property and writes the weighted mean of each once. States find their clip by name, so
 * a state whose clip is gone writes nothing.
 */
#include "engine/ui/ui_animation.h"

#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace sortie::ui {
namespace {

// Position and colour letters share the slots 0 to 3; any other suffix gives -1.
int ComponentIndex(std::string_view suffix) {
    if (suffix == "x" || suffix == "r") return 0;
    if (suffix == "y" || suffix == "g") return 1;
    if (suffix == "z" || suffix == "b") return 2;
    if (suffix == "w" || suffix == "a") return 3;
    return -1;
}

// Writes one animated value; false for a property this component does not know.
bool ApplyProperty(GameObject& go, const std::string& property, float v) {
    if (property == "active") {
        go.SetActive(v > 0.5f);
        return true;
    }
    // A CanvasGroup takes precedence over a Graphic. With neither, the value is dropped but the
    // property still counts as known.
    if (property == "alpha") {
        if (auto* g = go.GetComponent<CanvasGroup>())
            g->alpha = v;
        else if (auto* gr = go.GetComponent<Graphic>())
            gr->color.a = v;
        return true;
    }
    // "color.a" splits into the base "color" and component 3.
    const size_t dot = property.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string base = property.substr(0, dot);
    const int i = ComponentIndex(std::string_view(property).substr(dot + 1));
    if (i < 0) return false;
    Transform& t = go.transform();
    if (base == "localPosition" && i < 3) {
        // Reads the whole vector back first, so a clip can drive one axis and leave the others
        // alone.
        Vec3 p = t.localPosition();
        p[i] = v;
        t.SetLocalPosition(p);
        return true;
    }
    if (base == "localScale" && i < 3) {
        Vec3 s = t.localScale();
        s[i] = v;
        t.SetLocalScale(s);
        return true;
    }
    if (base == "localEulerAngles" && i < 3) {
        Vec3 e = t.localEulerAngles();
        e[i] = v;
        t.SetLocalEulerAngles(e);
        return true;
    }
    if (base == "color") {
        auto* gr = go.GetComponent<Graphic>();
        if (gr) gr->color[i] = v;
        return true;
    }
    auto* rt = go.GetComponent<RectTransform>();
    // Stays null when the object has no RectTransform; a known name still returns true then, so
    // Sample warns only about unknown properties.
    Vec2* field = nullptr;
    if (base == "anchoredPosition")
        field = rt ? &rt->anchoredPosition : nullptr;
    else if (base == "sizeDelta")
        field = rt ? &rt->sizeDelta : nullptr;
    else if (base == "anchorMin")
        field = rt ? &rt->anchorMin : nullptr;
    else if (base == "anchorMax")
        field = rt ? &rt->anchorMax : nullptr;
    else if (base == "pivot")
        field = rt ? &rt->pivot : nullptr;
    else
        return false;
    // These fields have two components, so a z or w suffix writes nothing.
    if (field && i < 2) {
        (*field)[i] = v;
        rt->Apply();
    }
    return true;
}

// The state's time is not wrapped itself; it is mapped into the clip here. With length 2 and time
// 2.5, a clip played once is read at 2.
float SampleTime(const AnimationState& s) {
    if (s.length <= 0) return 0;
    switch (s.wrapMode) {
        case WrapMode::Loop:
            return mathx::Repeat(s.time, s.length);
        case WrapMode::PingPong:
            return mathx::PingPong(s.time, s.length);
        default:
            return mathx::Clamp(s.time, 0, s.length);
    }
}

}  // namespace

// Without curves the length is 0, and such a clip played once ends on the first Advance at normal
// speed.
float UiAnimationClip::length() const {
    float l = 0;
    for (const auto& c : curves) l = std::max(l, c.curve.EndTime());
    return l;
}

void Animation::OnEnable() {
    if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::Update() {
    const GameTime& t = world().time();
    Advance(unscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

const UiAnimationClip* Animation::GetClip(std::string_view name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Replaces a clip of the same name in place. An existing state keeps its old length and wrap mode
// until StateFor runs for that name again, and pointers from GetClip may dangle once the vector
// grows.
void Animation::AddClip(UiAnimationClip c) {
    for (auto& existing : clips)
        if (existing.name == c.name) {
            existing = std::move(c);
            return;
        }
    clips.push_back(std::move(c));
}

// Finds or creates the state of a clip and refreshes its length and wrap mode. The reference
// points into states_, so adding another state may invalidate it.
AnimationState& Animation::StateFor(const UiAnimationClip& c) {
    for (auto& s : states_)
        if (s.name == c.name) {
            s.length = c.length();
            s.wrapMode = c.wrapMode;
            return s;
        }
    AnimationState s;
    s.name = c.name;
    s.length = c.length();
    s.wrapMode = c.wrapMode;
    states_.push_back(s);
    return states_.back();
}

// Creates the state if needed, so a caller can set its speed before playing; Play does not reset
// the speed.
AnimationState* Animation::GetState(std::string_view name) {
    const UiAnimationClip* c = GetClip(name);
    return c ? &StateFor(*c) : nullptr;
}

bool Animation::Play(std::string_view name) {
    const UiAnimationClip* c = GetClip(name);
    if (!c) {
        Log::Warning("Animation has no clip \"" + std::string(name) + "\"", this);
        return false;
    }
    // Clears all states before choosing one, since the named clip may itself be among those
    // playing.
    for (auto& s : states_) s.enabled = false, s.weight = 0;
    AnimationState& s = StateFor(*c);
    s.time = 0;
    s.weight = s.fadeTarget = 1;
    s.fadeSpeed = 0;
    s.enabled = true;
    // Writes the first pose now instead of waiting for the next Update.
    Sample();
    return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
    // The negated test also sends a NaN length to Play.
    if (!(fadeLength > 0)) return Play(name);
    const UiAnimationClip* c = GetClip(name);
    if (!c) {
        Log::Warning("Animation has no clip \"" + std::string(name) + "\"", this);
        return false;
    }
    // This fades out the named clip too; its target is set back to 1 below.
    for (auto& s : states_) {
        s.fadeTarget = 0;
        s.fadeSpeed = 1.0f / fadeLength;
    }
    AnimationState& s = StateFor(*c);
    // A clip already running keeps its time and weight and fades on from there; only a stopped one
    // restarts.
    if (!s.enabled) {
        s.time = 0;
        s.weight = 0;
        s.enabled = true;
    }
    s.fadeTarget = 1;
    // A fade of 0.5 seconds gives a speed of 2, so the weight goes from 0 to 1 in half a second.
    s.fadeSpeed = 1.0f / fadeLength;
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) s.enabled = false, s.weight = 0, s.time = 0;
}

void Animation::Stop(std::string_view name) {
    for (auto& s : states_)
        if (s.name == name) s.enabled = false, s.weight = 0, s.time = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
    for (const auto& s : states_)
        if (s.name == name) return s.enabled;
    return false;
}

bool Animation::isPlaying() const {
    for (const auto& s : states_)
        if (s.enabled) return true;
    return false;
}

void Animation::Advance(float dt) {
    // A negative or non-finite step counts as 0, which still writes the current values.
    if (!mathx::IsFinite(dt) || dt < 0) dt = 0;
    bool any = false;
    for (auto& s : states_) {
        if (!s.enabled) continue;
        any = true;
        s.time += dt * s.speed;
        s.weight = mathx::MoveTowards(s.weight, s.fadeTarget, s.fadeSpeed * dt);
    }
    if (!any) return;
    // Must come before the loop below: Sample skips disabled states, so the last keyframe would
    // otherwise be lost.
    Sample();
    for (auto& s : states_) {
        if (!s.enabled) continue;
        const bool once = s.wrapMode == WrapMode::Once || s.wrapMode == WrapMode::Default;
        // A clip played once stops after writing its last keyframe; a faded-out one stops.
        if ((once && s.time >= s.length) || (s.fadeTarget <= 0 && s.weight <= 0)) {
            s.enabled = false;
            // Overshoot is cut back to the clip's end.
            s.time = once ? s.length : s.time;
        }
    }
}

void Animation::Sample() {
    struct Acc {
        GameObject* target;
        const std::string* property;
        float sum = 0, weight = 0;
    };
    // Keyed by text rather than by curve, so clips that drive the same property of the same path
    // are blended together.
    std::map<std::pair<std::string, std::string>, Acc> values;
    for (const auto& s : states_) {
        if (!s.enabled || s.weight <= 0) continue;
        const UiAnimationClip* c = GetClip(s.name);
        if (!c) continue;
        const float t = SampleTime(s);
        for (const auto& b : c->curves) {
            Transform* tr = b.path.empty() ? &transform() : transform().Find(b.path);
            if (!tr) {
                Log::WarningOnce("ui.anim.path:" + transform().Path() + "/" + b.path,
                                 "Animation clip \"" + c->name + "\" animates a missing child \"" +
                                     b.path + "\"",
                                 this);
                continue;
            }
            Acc& a = values[{b.path, b.property}];
            a.target = &tr->gameObject();
            a.property = &b.property;
            // Values 10 at weight 0.25 and 30 at weight 0.75 give 2.5 + 22.5 = 25. Dividing by the
            // total weight means a lone clip at weight 0.5 still writes its full value.
            a.sum += b.curve.Evaluate(t) * s.weight;
            a.weight += s.weight;
        }
    }
    for (auto& [key, a] : values) {
        if (a.weight <= 0) continue;
        if (!ApplyProperty(*a.target, *a.property, a.sum / a.weight))
            Log::WarningOnce("ui.anim.prop:" + *a.property,
                             "Animation property \"" + *a.property + "\" is not animatable", this);
    }
}

}  // namespace sortie::ui
