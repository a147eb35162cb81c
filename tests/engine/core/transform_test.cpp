// Transforms: hierarchy, world/local conversion, re-parenting, rotations.
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace sortie {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, ChildFollowsParentPoseAndScale) {
    World world;
    Transform& p = world.CreateObject("p")->transform();
    Transform& c = world.CreateObject("c", &p)->transform();
    // The parent scales the child's offset of 1 to 2, its yaw turns that from +Z to +X, and its
    // position adds 10, which makes 12. InverseTransformPoint undoes the three steps and gives the
    // local offset back.
    c.SetLocalPosition({0, 0, 1});
    p.SetPosition({10, 0, 0});
    p.SetEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    ExpectNear(c.position(), {12, 0, 0});  // +Z turned 90 clockwise is +X
    ExpectNear(c.forward(), {1, 0, 0});
    ExpectNear(p.InverseTransformPoint(c.position()), {0, 0, 1});
}

TEST(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
    World world;
    Transform& p = world.CreateObject("p")->transform();
    p.SetPosition({5, 0, 0});
    Transform& a = world.CreateObject("a")->transform();
    a.SetPosition({1, 1, 1});
    // With true the world position stays and the local one is worked out anew: 1 - 5 = -4 on x.
    // With false, used for b, the local values stay and the world position moves to 5 + 1 = 6.
    a.SetParent(&p, true);
    ExpectNear(a.position(), {1, 1, 1});
    ExpectNear(a.localPosition(), {-4, 1, 1});
    Transform& b = world.CreateObject("b")->transform();
    b.SetPosition({1, 1, 1});
    b.SetParent(&p, false);
    ExpectNear(b.position(), {6, 1, 1});
    EXPECT_EQ(p.childCount(), 2);
    EXPECT_EQ(p.GetChild(1), &b);
    // An index past the last child gives null.
    EXPECT_EQ(p.GetChild(2), nullptr);
    b.SetAsFirstSibling();
    EXPECT_EQ(p.GetChild(0), &b);
    EXPECT_EQ(b.GetSiblingIndex(), 0);
}

TEST(TransformTest, ParentingUnderOwnDescendantIsRefused) {
    World world;
    Transform& p = world.CreateObject("p")->transform();
    Transform& c = world.CreateObject("c", &p)->transform();
    // Accepting this would close a loop of parents, so the call leaves both links as they were.
    p.SetParent(&c);
    EXPECT_EQ(p.parent(), nullptr);
    EXPECT_EQ(c.parent(), &p);
}

TEST(TransformTest, RotateAroundAndLookAt) {
    World world;
    Transform& t = world.CreateObject("t")->transform();
    t.SetPosition({1, 0, 0});
    // A clockwise quarter turn about up takes +X to -Z.
    t.RotateAround({0, 0, 0}, vec3::up, 90);
    ExpectNear(t.position(), {0, 0, -1});
    t.LookAt(Vec3(0, 0, 5));
    ExpectNear(t.forward(), {0, 0, 1});
    t.LookAt(Vec3(0, -6, -1));  // straight down: the forward axis still points at it
    ExpectNear(t.forward(), {0, -1, 0});
}

TEST(TransformTest, ReparentingIntoInactiveParentDeactivates) {
    World world;
    GameObject* p = world.CreateObject("p");
    p->SetActive(false);
    GameObject* c = world.CreateObject("c");
    EXPECT_TRUE(c->activeInHierarchy());
    c->transform().SetParent(&p->transform());
    // The child was never switched off itself; its state also depends on its ancestors and has to
    // be updated when the parent changes.
    EXPECT_FALSE(c->activeInHierarchy());
}

}  // namespace
}  // namespace sortie
