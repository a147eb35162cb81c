/*
 * Keeps a tree of poses in which a node stores local values and derives its world pose from the
 * parent chain. Local setters write the values and take a new stamp; world setters convert into
 * the parent's space and then go through the local ones. The world matrix is rebuilt lazily, on a
 * read that finds a newer stamp between the node and the root, so moving a parent does no work on
 * its subtree. Reparenting relinks the nodes and can recompute the local values to hold the world
 * pose.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace sortie {

namespace {
uint64_t g_changeStamp = 0;  // one clock for every transform of the process
}

void Transform::MarkDirty() {
    // Pre-increment makes the first stamp 1, which leaves 0 to mean "never changed".
    stamp_ = ++g_changeStamp;
}

// The clock is shared, so a new stamp anywhere on the chain exceeds all earlier ones: with own
// stamp 3 and parent stamp 7 the version is 7, and moving this node next makes it at least 8.
uint64_t Transform::version() const {
    uint64_t v = stamp_;
    for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->stamp_);
    return v;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& r) {
    localRotation_ = glm::normalize(r);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& r) {
    localPosition_ = p;
    localRotation_ = glm::normalize(r);
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    const uint64_t v = version();
    // Version 0 cannot be told from "never computed", so an untouched chain is rebuilt on every
    // call.
    if (v != worldVersion_ || v == 0) {
        const Mat4 local = mathx::TRS(localPosition_, localRotation_, localScale_);
        // The recursion brings the ancestors' caches up to date first. The returned reference is
        // to the cache, so a later rebuild changes what it shows.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldVersion_ = v;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}

// Multiplies the local rotations rather than reading the matrix, so scale on the chain has no
// effect.
Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

Vec3 Transform::lossyScale() const {
    const Mat4& m = localToWorldMatrix();
    // Column lengths of the matrix, so the result is never negative.
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& r) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
    if (parent_)
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p),
                                    glm::inverse(parent_->rotation()) * r);
    else
        SetLocalPositionAndRotation(p, r);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    // w = 1 applies the translation; the vector variants pass 0 to leave it out.
    return Vec3(localToWorldMatrix() * Vec4(p, 1));
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}
Vec3 Transform::TransformDirection(const Vec3& d) const {
    return rotation() * d;
}
Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
    return glm::inverse(rotation()) * d;
}
Vec3 Transform::TransformVector(const Vec3& v) const {
    return Vec3(localToWorldMatrix() * Vec4(v, 0));
}
Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    return Vec3(worldToLocalMatrix() * Vec4(v, 0));
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    // A local delta is turned by the rotation but not scaled, so its length stays in world units.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    const Quat r = mathx::Euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = mathx::AngleAxis(degrees, axis);
    // The offset from the point is turned and added back: from (3,0,0), half a turn about y around
    // (1,0,0) takes offset (2,0,0) to (-2,0,0), ending at (-1,0,0).
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - position();
    // Too close to the target there is no direction to face, so the rotation is kept.
    if (glm::length(d) < mathx::kEpsilon) return;
    SetRotation(mathx::LookRotation(d, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Only unlinks: local values and stamp stay as they are, and SetParent handles both afterwards.
void Transform::DetachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // World values must be read before the unlinking, since they come from the old parent chain.
    const Vec3 p = position();
    const Quat r = rotation();
    const Vec3 s = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(p);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * r);
            const Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent of scale 2 gives local 3; a zero parent axis gives 0
            // instead of dividing by zero.
            localScale_ = {ps.x != 0 ? s.x / ps.x : 0, ps.y != 0 ? s.y / ps.y : 0,
                           ps.z != 0 ? s.z / ps.z : 0};
        } else {
            localPosition_ = p;
            localRotation_ = r;
            localScale_ = s;
        }
    }
    // Needed even when the local values are kept: with own stamp 9 and both parents older,
    // version() would stay 9 and the matrix cached under the old parent would pass as current.
    MarkDirty();
    gameObject().world().RefreshActive(gameObject());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

// Takes the first child matching each part and never backtracks to a later sibling of the same
// name. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        const auto roots = gameObject().world().RootObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (&roots[i]->transform() == this) return static_cast<int>(i);
        return 0;
    }
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // The index counts positions after the removal: in [A, B, C], moving A to 1 gives [B, A, C].
    std::erase(s, this);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // One past the last slot once this child is removed; the clamp brings it back to the end.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

std::string Transform::Path() const {
    std::string path = gameObject().name();
    for (const Transform* t = parent_; t; t = t->parent_)
        path = t->gameObject().name() + "/" + path;
    return path;
}

}  // namespace sortie
