#pragma once
// Canvas: the root of a UI tree. A screen-space overlay canvas covers the screen in pixels
// (origin bottom-left) and is drawn on top of the scene; a world-space canvas is a rectangle
// in the scene (a health bar above a head) seen through the UI system's world camera.
// CanvasScaler sets an overlay canvas's scale from the screen size; GraphicRaycaster makes its
// graphics take pointer input; CanvasGroup fades and blocks a subtree; RectMask2D clips.
#include "engine/core/component.h"
#include "engine/math/mathx.h"

namespace sortie::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Canvas";
    // ScreenSpaceCamera is drawn as an overlay (there is one UI camera).
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Higher draws later (on top) and is hit first; world-space canvases are always below
    // overlay canvases.
    int sortingOrder = 0;

    template <class V>
    void Visit(V& v) {
        v("renderMode", renderMode);
        v("sortingOrder", sortingOrder);
    }

    // Canvas units to screen pixels, set by the scaler each frame (1 without one).
    float scaleFactor() const { return scaleFactor_; }
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    bool isWorldSpace() const { return rootCanvasConst()->renderMode == RenderMode::WorldSpace; }

    // While enabled on an active object the canvas is listed with its world's UI system.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class UiSystem;
    const Canvas* rootCanvasConst() const;
    float scaleFactor_ = 1;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler final : public Behaviour {
public:
    static constexpr const char* kTypeName = "CanvasScaler";
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;               // ConstantPixelSize: pixels per unit, > 0
    Vec2 referenceResolution{800, 600};  // ScaleWithScreenSize: canvas units, > 0
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 matches width, 1 height, between blends

    template <class V>
    void Visit(V& v) {
        v("uiScaleMode", uiScaleMode);
        v("scaleFactor", scaleFactor);
        v("referenceResolution", referenceResolution);
        v("screenMatchMode", screenMatchMode);
        v("matchWidthOrHeight", matchWidthOrHeight);
    }

    // The canvas scale for a screen of this size (pixels); invalid settings give 1.
    float ComputeScale(Vec2 screenSize) const;
};

class GraphicRaycaster final : public Behaviour {
public:
    static constexpr const char* kTypeName = "GraphicRaycaster";
    // Skip graphics seen from behind (world-space canvases turned away).
    bool ignoreReversedGraphics = true;
    template <class V>
    void Visit(V& v) {
        v("ignoreReversedGraphics", ignoreReversedGraphics);
    }
};

// Marks an element as drawn by its canvas (kept for scene files that list it).
class CanvasRenderer final : public Component {
public:
    static constexpr const char* kTypeName = "CanvasRenderer";
    // Hides the element's graphics without deactivating it.
    bool cull = false;
    template <class V>
    void Visit(V& v) {
        v("cull", cull);
    }
};

class CanvasGroup final : public Behaviour {
public:
    static constexpr const char* kTypeName = "CanvasGroup";
    float alpha = 1;             // multiplies the alpha of every graphic below, 0..1
    bool interactable = true;    // false makes every control below non-interactable
    bool blocksRaycasts = true;  // false lets pointers through every graphic below
    bool ignoreParentGroups = false;
    template <class V>
    void Visit(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
        v("ignoreParentGroups", ignoreParentGroups);
    }
};

// Clips every graphic below to this element's rectangle (screen-aligned bounds).
class RectMask2D final : public Behaviour {
public:
    static constexpr const char* kTypeName = "RectMask2D";
};

}  // namespace sortie::ui
