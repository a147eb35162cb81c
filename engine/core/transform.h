#pragma once
// Transform: local position, rotation and scale, a parent and ordered children.
// World values are derived from the parent chain and cached until something above changes.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/mathx.h"

namespace sortie {

class Transform final : public Component {
public:
    Transform() = default;

    // Local values (relative to the parent).
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return mathx::EulerAngles(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& r);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(mathx::Euler(degrees)); }
    void SetLocalScale(const Vec3& s);
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& r);

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return mathx::EulerAngles(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& r);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(mathx::Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& r);

    Vec3 forward() const { return rotation() * vec3::forward; }
    Vec3 right() const { return rotation() * vec3::right; }
    Vec3 up() const { return rotation() * vec3::up; }
    void SetForward(const Vec3& f) { SetRotation(mathx::LookRotation(f)); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;  // rotation only
    Vec3 InverseTransformDirection(const Vec3& d) const;
    Vec3 TransformVector(const Vec3& v) const;  // rotation and scale
    Vec3 InverseTransformVector(const Vec3& v) const;

    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& target, const Vec3& up = vec3::up);
    void LookAt(const Transform& target, const Vec3& up = vec3::up) {
        LookAt(target.position(), up);
    }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // nullptr when out of range
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view path) const;  // "a/b/c" below this transform
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    // "Root/Child/Grandchild": the names from the top of the hierarchy.
    std::string Path() const;

    // Grows on every change of this transform's world pose (its own local pose, an ancestor's,
    // or its parent): the newest change stamp on the way to the root. Physics follows it.
    uint64_t version() const;

private:
    friend class World;
    friend class GameObject;
    void MarkDirty();
    void DetachFromParent();

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // A change stamps only the transform itself (no walk over the subtree); a world matrix is
    // recomputed when the version it was computed at is older than version().
    mutable Mat4 world_{1};
    mutable uint64_t worldVersion_ = 0;  // version() when world_ was computed; 0 = never
    uint64_t stamp_ = 0;                 // change stamp of this transform's own local pose
};

}  // namespace sortie
