// Registered types: configured fields from JSON, cloning, and the noise sphere.
#include "engine/core/type_registry.h"
#include "engine/physics/physics_types.h"
#include "physics_fixture.h"

namespace sortie::test {
namespace {

// Types must be registered before a test looks them up. The registry is global while SetUp runs
// for each test, so RegisterPhysicsTypes has to bear repeated calls in one process.
class PhysicsTypes : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        RegisterPhysicsTypes();
    }
};

TEST_F(PhysicsTypes, EveryComponentIsRegisteredWithItsFields) {
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                             "CharacterController", "Rigidbody"}) {
        const TypeInfo* t = TypeRegistry::Global().Find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->hasFields) << name;
        EXPECT_TRUE(t->create) << name;
    }
    world.BeginActivationBatch();  // as a scene loads: fields first, then OnEnable
    GameObject* go = world.CreateObject("Crate");
    const TypeInfo& boxType = *TypeRegistry::Global().Find("BoxCollider");
    const TypeInfo& bodyType = *TypeRegistry::Global().Find("Rigidbody");
    Component* box = boxType.create(*go);
    Component* body = bodyType.create(*go);
    // Collects the errors of both reads, so one check afterwards covers the two components.
    LoadContext ctx;
    boxType.read(
        *box, Json::parse(R"({"size": [2, 1, 3], "isTrigger": true, "center": [0, 1, 0]})"), ctx);
    bodyType.read(*body, Json::parse(R"({"mass": 4, "isKinematic": true, "bogus": 1})"), ctx);
    world.EndActivationBatch();
    // The unknown key "bogus" is recorded as one error that names it, and it does not stop the
    // read: the mass from the same object is still applied.
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("bogus"), std::string::npos);
    auto* b = static_cast<BoxCollider*>(box);
    EXPECT_EQ(b->size, Vec3(2, 1, 3));
    EXPECT_TRUE(b->isTrigger);
    EXPECT_EQ(static_cast<Rigidbody*>(body)->mass, 4);
    // The object stays at the origin, so the centre of the bounds is the collider's own offset of
    // 1 in y.
    EXPECT_NEAR(b->bounds().center.y, 1, 1e-4f);
    // The sizes were given as whole numbers but are stored as floats, and are written back as
    // such.
    EXPECT_EQ(boxType.write(*box)["size"], Json::parse("[2.0, 1.0, 3.0]"));
}

TEST_F(PhysicsTypes, InstantiatedCopiesCollideLikeTheOriginal) {
    GameObject* original = world.CreateObject("Pillar");
    auto* cap = original->AddComponent<CapsuleCollider>();
    cap->radius = 0.25f;
    cap->height = 3;
    // Direction 2 lays the capsule along z.
    cap->direction = 2;
    GameObject* copy = world.Instantiate(*original, Vec3(0, 0, 10), QuatIdentity());
    physics().SyncTransforms();
    auto* c = copy->GetComponent<CapsuleCollider>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->direction, 2);
    RaycastHit hit;
    // The ray starts at z = 5, past the original at the origin, so it can meet just the copy at z
    // = 10. Half the height of 3 faces the ray, giving 5 - 1.5 = 3.5; a capsule lying along
    // another axis would show its radius and give 4.75.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 5), vec3::forward, hit, 10));
    EXPECT_EQ(hit.collider, c);
    EXPECT_NEAR(hit.distance, 5 - 1.5f, 1e-3f);
}

}  // namespace
}  // namespace sortie::test
