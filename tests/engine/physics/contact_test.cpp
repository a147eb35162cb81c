// Trigger and collision callbacks: enter/stay/exit sequences, disable and destroy in the middle,
// layer changes, the layer table, and what a Collision carries.
#include <functional>

#include "engine/core/layers.h"
#include "physics_fixture.h"

namespace sortie::test {
namespace {

enum class Kind { Static, Kinematic, Dynamic };
constexpr Vec3 kFar{10, 10, 0};  // away from the zone and the floor

class PhysicsContacts : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        zone = Box("Zone", Vec3(0, 0, 0), Vec3(2, 2, 2));
        zone->isTrigger = true;
        zoneLog = zone->gameObject().AddComponent<ContactLog>();
        physics().SetGravity(Vec3(0));
    }
    // A visitor sphere far from the zone, with the given kind of body.
    SphereCollider* Visitor(Kind kind) {
        SphereCollider* s = Sphere("Visitor", kFar, 0.5f);
        if (kind != Kind::Static) {
            auto* rb = s->gameObject().AddComponent<Rigidbody>();
            rb->isKinematic = kind == Kind::Kinematic;
        }
        visitorLog = s->gameObject().AddComponent<ContactLog>();
        Step();
        return s;
    }
    BoxCollider* zone = nullptr;
    ContactLog* zoneLog = nullptr;
    ContactLog* visitorLog = nullptr;
};

struct KindCase {
    Kind zone;
    Kind visitor;
    bool seen;
};

TEST_F(PhysicsContacts, TriggerSeesStaticKinematicAndDynamicAlike) {
    using K = Kind;
    // A trigger pairs with anything when one side moves (has a body); two static colliders
    // never touch anew, so a static trigger does not report the static level around it.
    const KindCase cases[] = {
        {K::Static, K::Kinematic, true},  {K::Static, K::Dynamic, true},
        {K::Kinematic, K::Static, true},  {K::Kinematic, K::Kinematic, true},
        {K::Kinematic, K::Dynamic, true}, {K::Dynamic, K::Static, true},
        {K::Static, K::Static, false},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.zone)) + " vs " + std::to_string(int(c.visitor)));
        Rigidbody* zoneBody = zone->gameObject().GetComponent<Rigidbody>();
        if (zoneBody) world.DestroyImmediate(zoneBody);
        if (c.zone != K::Static) {
            zoneBody = zone->gameObject().AddComponent<Rigidbody>();
            zoneBody->isKinematic = c.zone == K::Kinematic;
        }
        SphereCollider* v = Visitor(c.visitor);
        zoneLog->events.clear();
        v->transform().SetPosition(Vec3(0.5f, 0, 0));  // static colliders moved by hand too
        Step(3);
        v->transform().SetPosition(kFar);
        Step(2);
        std::vector<std::string> zoneSaw, visitorSaw;
        if (c.seen) {
            zoneSaw = {"TriggerEnter:Visitor", "TriggerStay:Visitor", "TriggerStay:Visitor",
                       "TriggerExit:Visitor"};
            visitorSaw = {"TriggerEnter:Zone", "TriggerStay:Zone", "TriggerStay:Zone",
                          "TriggerExit:Zone"};
        }
        EXPECT_EQ(zoneLog->events, zoneSaw);
        EXPECT_EQ(visitorLog->events, visitorSaw);
        world.DestroyImmediate(&v->gameObject());
        zone->transform().SetPosition(Vec3(0));
        Step();
    }
}

TEST_F(PhysicsContacts, StayComesEveryStepOfAFrame) {
    Visitor(Kind::Kinematic)->transform().SetPosition(Vec3(0));
    world.Frame(kDt * 3);  // three physics steps in one frame
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Visitor"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerStay:Visitor"), 2);
}

// Frames shorter than the step: in those without a step, a visitor moved in or out changes
// neither the callbacks nor the contacts read between steps; the next step does.
TEST_F(PhysicsContacts, AFrameWithoutAStepNeitherBeginsNorEndsAContact) {
    SphereCollider* v = Visitor(Kind::Kinematic);
    zoneLog->events.clear();
    const GameObject& zoneObject = zone->gameObject();
    const int64_t stepsBefore = world.time().fixedStepCount;
    auto stepless = [&] {
        const int64_t before = world.time().fixedStepCount;
        world.Frame(kDt / 4);
        return world.time().fixedStepCount == before;
    };
    // Wait out the frames until one steps, so the next ones are step-less.
    while (world.time().fixedStepCount == stepsBefore) world.Frame(kDt / 4);

    v->transform().SetPosition(Vec3(0));
    ASSERT_TRUE(stepless());
    EXPECT_TRUE(physics().ContactsOf(zoneObject).empty()) << "begun without a step";
    EXPECT_TRUE(zoneLog->events.empty());
    while (stepless()) {
    }
    EXPECT_EQ(physics().ContactsOf(zoneObject), std::vector<Collider*>{v});
    EXPECT_EQ(physics().ContactsOf(v->gameObject()), std::vector<Collider*>{zone});
    EXPECT_EQ(zoneLog->events, std::vector<std::string>{"TriggerEnter:Visitor"});

    zoneLog->events.clear();
    v->transform().SetPosition(kFar);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(stepless());
        EXPECT_EQ(physics().ContactsOf(zoneObject), std::vector<Collider*>{v}) << "ended without a step";
    }
    EXPECT_TRUE(zoneLog->events.empty());
    while (stepless()) {
    }
    EXPECT_TRUE(physics().ContactsOf(zoneObject).empty());
    EXPECT_EQ(zoneLog->events, std::vector<std::string>{"TriggerExit:Visitor"});
}

// Moves its object into the zone on its first step and out on its second.
struct InAndOut : Behaviour {
    int steps = 0;
    void FixedUpdate() override {
        ++steps;
        if (steps == 1) transform().SetPosition(Vec3(0));
        if (steps == 2) transform().SetPosition(kFar);
    }
};
// Reads the zone's contacts in the frame's Update, as a damage intake does.
struct ContactReader : Behaviour {
    Ref<GameObject> zone;
    std::vector<size_t> seen;
    void Update() override {
        if (GameObject* z = zone.get()) seen.push_back(world().System<PhysicsSystem>().ContactsOf(*z).size());
    }
};

// A contact that begins and ends within the steps of one frame is read in that frame's Update
// (once), and not in the next frame.
TEST_F(PhysicsContacts, AContactWithinOneFramesStepsIsReadInThatFrame) {
    SphereCollider* v = Visitor(Kind::Kinematic);
    auto* reader = world.CreateObject("Reader")->AddComponent<ContactReader>();
    reader->zone = &zone->gameObject();
    v->gameObject().AddComponent<InAndOut>();
    world.Frame(kDt * 3);  // in, out, and a step without it
    world.Frame(kDt);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"TriggerEnter:Visitor", "TriggerExit:Visitor"}));
    EXPECT_EQ(reader->seen, (std::vector<size_t>{1, 0}));
}

// What ContactsOf reports: every collider once, those of a body's child colliders on the
// body's object too, and a collider that leaves the simulation drops out at once.
TEST_F(PhysicsContacts, ContactsOfAnObjectFollowItsCallbacks) {
    GameObject* bodyObject = world.CreateObject("Body");
    bodyObject->transform().SetPosition(kFar);
    bodyObject->AddComponent<Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 2; ++i) {  // two boxes of one body, both in the zone
        GameObject* part = world.CreateObject("Part" + std::to_string(i), &bodyObject->transform());
        part->transform().SetLocalPosition(Vec3(0.2f * float(i), 0, 0));
        part->AddComponent<BoxCollider>()->size = Vec3(0.2f);
    }
    Step();
    bodyObject->transform().SetPosition(Vec3(0));
    Step();
    const std::vector<Collider*>& fromBody = physics().ContactsOf(*bodyObject);
    EXPECT_EQ(fromBody, std::vector<Collider*>{zone}) << "one entry for two boxes in one zone";
    EXPECT_EQ(physics().ContactsOf(zone->gameObject()).size(), 2u);

    bodyObject->transform().GetChild(0)->gameObject().GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(physics().ContactsOf(zone->gameObject()).size(), 1u) << "a disabled box leaves at once";
    zone->SetEnabled(false);
    EXPECT_TRUE(physics().ContactsOf(*bodyObject).empty());
}

struct EndCase {
    const char* name;
    std::function<void(World&, SphereCollider&)> end;
};

TEST_F(PhysicsContacts, ExitWhenDisabledDestroyedOrMovedToAnIgnoredLayer) {
    const EndCase cases[] = {
        // A destroy request ends the contacts at once, though the object lives to the frame's end.
        {"collider disabled", [](World&, SphereCollider& s) { s.SetEnabled(false); }},
        {"object deactivated", [](World&, SphereCollider& s) { s.gameObject().SetActive(false); }},
        {"object destroyed", [](World& w, SphereCollider& s) { w.Destroy(&s.gameObject()); }},
        {"collider destroyed", [](World& w, SphereCollider& s) { w.Destroy(&s); }},
        {"object destroyed at once",
         [](World& w, SphereCollider& s) { w.DestroyImmediate(&s.gameObject()); }},
        {"layer change", [](World&, SphereCollider& s) { s.gameObject().SetLayer(9); }},
    };
    Physics::IgnoreLayerCollision(0, 9);
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        SphereCollider* v = Visitor(Kind::Dynamic);
        v->transform().SetPosition(Vec3(0));
        Step(2);
        zoneLog->events.clear();
        Ref<GameObject> visitor(&v->gameObject());
        c.end(world, *v);
        Step(2);
        EXPECT_EQ(zoneLog->events, std::vector<std::string>{"TriggerExit:Visitor"});
        zoneLog->events.clear();
        if (visitor) world.DestroyImmediate(visitor.get());
        Step();
        EXPECT_TRUE(zoneLog->events.empty());
    }
}

TEST_F(PhysicsContacts, ReenablingEntersAgain) {
    SphereCollider* v = Visitor(Kind::Kinematic);
    v->transform().SetPosition(Vec3(0));
    Step(2);
    v->SetEnabled(false);
    Step();
    v->SetEnabled(true);
    Step();
    EXPECT_EQ(zoneLog->events,
              (std::vector<std::string>{"TriggerEnter:Visitor", "TriggerStay:Visitor",
                                        "TriggerExit:Visitor", "TriggerEnter:Visitor"}));
}

TEST_F(PhysicsContacts, KinematicNoiseSphereTouchingKinematicBodyParts) {
    // The hearing case: a kinematic trigger sphere against a kinematic body's solid collider.
    GameObject* enemy = world.CreateObject("Enemy");
    auto* enemyBody = enemy->AddComponent<Rigidbody>();
    enemyBody->isKinematic = true;
    GameObject* bone = world.CreateObject("Hips", &enemy->transform());
    bone->AddComponent<CapsuleCollider>();
    auto* enemyLog = enemy->AddComponent<ContactLog>();
    auto* boneLog = bone->AddComponent<ContactLog>();
    GameObject* player = world.CreateObject("Player");
    player->transform().SetPosition(Vec3(0, 0, 20));
    auto* noise = player->AddComponent<SphereCollider>();
    noise->isTrigger = true;
    noise->radius = 3;
    auto* noiseBody = player->AddComponent<Rigidbody>();
    noiseBody->isKinematic = true;
    Step();
    player->transform().SetPosition(Vec3(0, 0, 2.5f));
    Step(2);
    // The bone's own object and the object with its body both hear of it.
    EXPECT_EQ(boneLog->Count("TriggerEnter:Player"), 1);
    EXPECT_EQ(enemyLog->Count("TriggerEnter:Player"), 1);
    EXPECT_EQ(boneLog->Count("TriggerStay:Player"), 1);
    // The radius follows the noise every step: the contact carries on without a break.
    for (int i = 0; i < 5; ++i) {
        noise->radius = 3.0f + 0.1f * float(i % 3);
        Step();
    }
    EXPECT_EQ(boneLog->Count("TriggerStay:Player"), 6);
    EXPECT_EQ(boneLog->Count("TriggerEnter:Player"), 1);
    EXPECT_EQ(boneLog->Count("TriggerExit:Player"), 0);
    noise->radius = 1;  // the radius shrinks: out of reach
    Step();
    EXPECT_EQ(boneLog->Count("TriggerExit:Player"), 1);
}

TEST_F(PhysicsContacts, TriggerToggledOffBecomesSolid) {
    Floor();
    physics().SetGravity(Vec3(0, -9.81f, 0));
    zone->transform().SetPosition(Vec3(0, -10, 0));
    SphereCollider* v = Visitor(Kind::Dynamic);
    v->transform().SetPosition(Vec3(0, 2, 0));
    v->isTrigger = true;
    Step(60);
    EXPECT_LT(v->transform().position().y, -0.5f);  // fell through the floor
    v->transform().SetPosition(Vec3(0, 2, 0));
    v->isTrigger = false;
    v->attachedRigidbody()->SetVelocity(Vec3(0));
    Step(100);
    EXPECT_NEAR(v->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsContacts, CollisionCarriesContactsNormalAndRelativeVelocity) {
    Floor();
    auto* floorLog = world.Find("Floor")->AddComponent<ContactLog>();
    physics().SetGravity(Vec3(0, -9.81f, 0));
    SphereCollider* v = Visitor(Kind::Dynamic);
    v->transform().SetPosition(Vec3(0, 2, 0));
    Step(60);
    ASSERT_FALSE(visitorLog->collisions.empty());
    const Collision& c = visitorLog->collisions.front();
    EXPECT_EQ(c.collider->gameObject().name(), "Floor");
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.gameObject, world.Find("Floor"));
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f);  // from the floor toward the ball
    EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05f);
    EXPECT_EQ(c.contacts[0].thisCollider, v);
    EXPECT_GT(c.relativeVelocity.y, 4);  // the floor rushes up at the falling ball
    EXPECT_GT(c.impulse.y, 0);
    // The floor's view is the mirror image.
    ASSERT_FALSE(floorLog->collisions.empty());
    EXPECT_NEAR(floorLog->collisions.front().contacts[0].normal.y, -1, 1e-3f);
    EXPECT_EQ(floorLog->collisions.front().rigidbody, v->attachedRigidbody());
    EXPECT_GT(visitorLog->Count("CollisionStay:Floor"), 10);
    // Lifting it off ends the contact.
    v->transform().SetPosition(Vec3(0, 5, 0));
    v->attachedRigidbody()->isKinematic = true;
    Step(2);
    EXPECT_EQ(visitorLog->Count("CollisionExit:Floor"), 1);
    EXPECT_EQ(floorLog->Count("CollisionExit:Visitor"), 1);
}

TEST_F(PhysicsContacts, IgnoredLayerPairsDoNotTouch) {
    Floor();
    physics().SetGravity(Vec3(0, -9.81f, 0));
    Physics::IgnoreLayerCollision(0, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 0));
    SphereCollider* v = Visitor(Kind::Dynamic);
    v->gameObject().SetLayer(9);
    v->transform().SetPosition(Vec3(0, 2, 0));
    Step(60);
    EXPECT_LT(v->transform().position().y, -0.5f);
    EXPECT_TRUE(visitorLog->events.empty());
    // Back on: the table is re-read at the next step.
    Physics::IgnoreLayerCollision(0, 9, false);
    v->transform().SetPosition(Vec3(0, 2, 0));
    v->attachedRigidbody()->SetVelocity(Vec3(0));
    Step(100);
    EXPECT_NEAR(v->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsContacts, LayerTableFromProjectSettings) {
    Layers::Reset();
    Layers::Set(8, "Character");
    std::vector<std::string> errors;
    const Json pairs = Json::parse(R"([["Character", "Water"], [8, 8], ["Nope", 1], [3]])");
    EXPECT_FALSE(Physics::LoadLayerCollisionTable(pairs, errors));
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 4));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 0));
    EXPECT_EQ(Physics::layerCollisionTable().ToJson(), Json::parse("[[4, 8], [8, 8]]"));
    errors.clear();
    EXPECT_FALSE(Physics::LoadLayerCollisionTable(Json::object(), errors));
    Layers::Reset();
}

struct SelfDestructor : Behaviour {
    void OnTriggerEnter(Collider& other) override { world().DestroyImmediate(&other.gameObject()); }
};

TEST_F(PhysicsContacts, HandlersMayDestroyWhatTheyTouch) {
    zone->gameObject().AddComponent<SelfDestructor>();
    for (int i = 0; i < 3; ++i) {
        SphereCollider* s = Sphere("Visitor" + std::to_string(i), Vec3(0.1f * i, 0, 0), 0.3f);
        s->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
        s->gameObject().AddComponent<ContactLog>();
    }
    Step(3);
    EXPECT_EQ(world.Find("Visitor0"), nullptr);
    EXPECT_EQ(world.Find("Visitor2"), nullptr);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Visitor1"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerExit:Visitor1"), 1);
}

// A trigger projectile that flies along +X, moved in FixedUpdate, and destroys itself on its
// first hit.
struct Projectile : Behaviour {
    float speed = 20;  // m/s: 0.4 m a step
    int hits = 0;
    void FixedUpdate() override {
        transform().SetPosition(transform().position() +
                                Vec3(speed * world().time().deltaTime, 0, 0));
    }
    void OnTriggerEnter(Collider&) override {
        ++hits;
        world().Destroy(&gameObject());
    }
};

TEST_F(PhysicsTest, SelfDestroyingProjectileHitsOnceInAManyStepFrame) {
    std::vector<ContactLog*> targets;
    for (float x : {0.4f, 1.2f, 2.0f})
        targets.push_back(
            Box("Target", Vec3(x, 0, 0), Vec3(0.3f))->gameObject().AddComponent<ContactLog>());
    SphereCollider* s = Sphere("Projectile", Vec3(0), 0.1f);
    s->isTrigger = true;
    s->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    auto* projectile = s->gameObject().AddComponent<Projectile>();
    Ref<Projectile> ref(projectile);
    world.Frame(0.1f);  // five physics steps, 2 m: through all three targets
    EXPECT_FALSE(ref);
    // A projectile registers one hit only; the target it hit gets Exit when it leaves.
    EXPECT_EQ(targets[0]->events,
              (std::vector<std::string>{"TriggerEnter:Projectile", "TriggerExit:Projectile"}));
    EXPECT_TRUE(targets[1]->events.empty());
    EXPECT_TRUE(targets[2]->events.empty());
}

TEST_F(PhysicsTest, DestroyPendingObjectIsNoLongerHitByQueries) {
    BoxCollider* box = Box("Crate", Vec3(0, 0, 5), Vec3(1));
    GameObject* child = world.CreateObject("Lid", &box->transform());
    child->transform().SetLocalPosition(Vec3(0, 2, 0));
    child->AddComponent<SphereCollider>()->radius = 0.5f;
    physics().SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast(Vec3(0), Vec3(0, 0, 1), &hit));
    ASSERT_TRUE(physics().CheckSphere(Vec3(0, 2, 5), 0.2f));
    world.Destroy(&box->gameObject());
    EXPECT_TRUE(Ref<BoxCollider>(box));  // handles still read it this frame
    EXPECT_FALSE(physics().Raycast(Vec3(0), Vec3(0, 0, 1), &hit));
    EXPECT_TRUE(physics().OverlapSphere(Vec3(0, 0, 5), 3).empty());
    EXPECT_FALSE(physics().CheckSphere(Vec3(0, 2, 5), 0.2f));
}

}  // namespace
}  // namespace sortie::test
