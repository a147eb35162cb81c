#pragma once
// UI animations played by name: an Animation component holds named clips; each clip has
// curves that drive a property of the object or of a child by path ("anchoredPosition.x",
// "localScale.y", "localEulerAngles.z", "color.a", "alpha", "active"). Play switches to a
// clip at once, CrossFade blends from the clips playing to the new one over a time.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/curve.h"

namespace sortie::ui {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationBinding {
    std::string path;      // child below the animated object, "" for the object itself
    std::string property;  // see the list at the top of this file
    AnimationCurve curve;  // time in seconds
    template <class V>
    void Visit(V& v) {
        v("path", path);
        v("property", property);
        v("curve", curve);
    }
};

struct UiAnimationClip {
    std::string name;
    WrapMode wrapMode = WrapMode::Once;  // Default plays as Once
    std::vector<AnimationBinding> curves;
    float length() const;  // end of the longest curve, seconds
    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("wrapMode", wrapMode);
        v("curves", curves);
    }
};

struct AnimationState {
    std::string name;
    float time = 0;  // seconds into the clip
    float speed = 1;
    float weight = 0;  // 0..1 while fading
    float fadeTarget = 0;
    float fadeSpeed = 0;  // weight per second
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Once;
    float length = 0;
    float normalizedTime() const { return length > 0 ? time / length : 1; }
};

class Animation final : public Behaviour {
public:
    static constexpr const char* kTypeName = "UIAnimation";
    std::vector<UiAnimationClip> clips;
    std::string clip;  // the default clip, played on enable when playAutomatically
    bool playAutomatically = true;
    bool unscaledTime = false;  // run on real time (menus shown while the game is paused)

    template <class V>
    void Visit(V& v) {
        v("clips", clips);
        v("clip", clip);
        v("playAutomatically", playAutomatically);
        v("unscaledTime", unscaledTime);
    }

    void OnEnable() override;
    void Update() override;

    // Plays the clip from its start, stopping every other; false (and a warning) when this
    // component has no clip of that name.
    bool Play(std::string_view name);
    bool Play() { return Play(clip); }
    // Fades the named clip in and every other out over `fadeLength` seconds (0 switches).
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    void AddClip(UiAnimationClip clip);
    const UiAnimationClip* GetClip(std::string_view name) const;
    AnimationState* GetState(std::string_view name);
    // Advances every playing clip by `dt` seconds and writes the animated values.
    void Advance(float dt);
    // Writes the values of the clips at their current times.
    void Sample();

private:
    AnimationState& StateFor(const UiAnimationClip& c);
    std::vector<AnimationState> states_;
};

}  // namespace sortie::ui
