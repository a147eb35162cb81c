#pragma once
// Camera: draws the layers of its culling mask from its object's pose, in depth order, into
// the screen or its target texture. The projection maths needs no GL and works headless.
//
// Screen points are pixels of the camera's target with the origin at the bottom-left; their z
// is the distance in metres in front of the camera along its forward axis.
#include <memory>

#include "engine/core/component.h"
#include "engine/math/mathx.h"
#include "engine/render/render_texture.h"

namespace sortie {

class World;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, DepthOnly = 3, Nothing = 4 };

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Viewport of a camera as fractions of its target: x, y from the bottom-left, width, height.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    template <class V>
    void Visit(V& v) {
        v("x", x);
        v("y", y);
        v("width", width);
        v("height", height);
    }
};

class Camera : public Behaviour {
public:
    static constexpr const char* kTypeName = "Camera";

    float fieldOfView = 60;      // vertical, degrees, 1..179
    float nearClipPlane = 0.3f;  // metres, > 0
    float farClipPlane = 1000;   // metres, > near
    int cullingMask = -1;        // bit per layer; -1 draws everything
    float depth = 0;             // lower draws first
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};  // for SolidColor
    ViewportRect rect;
    std::shared_ptr<RenderTexture> targetTexture;  // null draws to the screen
    bool orthographic = false;
    float orthographicSize = 5;  // half height in metres when orthographic

    template <class V>
    void Visit(V& v) {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("cullingMask", cullingMask);
        v("depth", depth);
        v("clearFlags", clearFlags);
        v("backgroundColor", backgroundColor);
        v("rect", rect);
        v("targetTexture", targetTexture);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
    }

    // Width / height of the viewport unless set with SetAspect; ResetAspect goes back.
    float aspect() const;
    void SetAspect(float aspect) { aspectOverride_ = aspect > 0 ? aspect : 0; }
    void ResetAspect() { aspectOverride_ = 0; }

    // Viewport size in pixels (of the target texture or the screen).
    int pixelWidth() const;
    int pixelHeight() const;
    // Viewport origin and size in pixels within the target.
    void PixelRect(int& x, int& y, int& w, int& h) const;

    bool Draws(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

    Mat4 projectionMatrix() const;
    // World to camera space: the inverse of the object's pose without scale.
    Mat4 worldToCameraMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // Viewport points are 0..1 across the viewport (z as for screen points).
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    // A ray from the near plane through a screen point (z is ignored).
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ScreenPointToRay(const Vec2& screen) const { return ScreenPointToRay(Vec3(screen, 0)); }
    Ray ViewportPointToRay(const Vec3& viewport) const;

    // The first enabled camera tagged "MainCamera" of the current world, or null.
    static Camera* main();
    static Camera* Main(const World& world);

    void OnEnable() override;
    void OnDisable() override;

private:
    float aspectOverride_ = 0;
};

}  // namespace sortie
