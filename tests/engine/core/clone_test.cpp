// Instantiate: deep copies of trees with configured fields and re-pointed references.
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace sortie {
namespace {

// A nested group with its own Visit, so the copy has to descend into a plain struct.
struct Speeds {
    float walk = 1;
    float run = 2;
    template <class V>
    void Visit(V& v) {
        v("walk", walk);
        v("run", run);
    }
};

// Holds one field of each kind that a copy must handle: an object, a component, a list of
// references and a nested struct. Only members named in Visit are copied, so a new configured
// field must be added there too.
struct Linker : Behaviour {
    static constexpr const char* kTypeName = "Linker";
    Ref<GameObject> target;  // inside or outside the tree
    Ref<Transform> bone;
    std::vector<Ref<Linker>> peers;
    Speeds speeds;
    int runtimeOnly = 0;  // not a configured field: not copied
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
    template <class V>
    void Visit(V& v) {
        v("target", target);
        v("bone", bone);
        v("peers", peers);
        v("speeds", speeds);
    }
};

TEST(Clone, RepointsReferencesInsideTheTreeAndKeepsOutsideOnes) {
    World world;
    GameObject* outside = world.CreateObject("Outside");
    GameObject* root = world.CreateObject("Root");
    GameObject* child = world.CreateObject("Hand", &root->transform());
    child->transform().SetLocalPosition({1, 2, 3});
    auto* l = root->AddComponent<Linker>();
    auto* lc = child->AddComponent<Linker>();
    l->target = child;
    l->bone = &child->transform();
    // The list holds the component itself as well as the child's, so the copy's second entry must
    // be the copy and not the original.
    l->peers = {lc, l};
    l->speeds.run = 7;
    // Differs from the default of 0, so the check below can tell a fresh field from a copied one.
    l->runtimeOnly = 42;
    // Points out of the tree, so the copy must keep this very object.
    lc->target = outside;

    GameObject* copy = world.Instantiate(*root);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->name(), "Root(Clone)");
    auto* cl = copy->GetComponent<Linker>();
    ASSERT_NE(cl, nullptr);
    // A missing child becomes null here, so the assert below fails instead of the test crashing.
    GameObject* copyChild =
        copy->transform().GetChild(0) ? &copy->transform().GetChild(0)->gameObject() : nullptr;
    ASSERT_NE(copyChild, nullptr);
    EXPECT_EQ(cl->target.get(), copyChild);
    EXPECT_EQ(cl->bone.get(), &copyChild->transform());
    ASSERT_EQ(cl->peers.size(), 2u);
    EXPECT_EQ(cl->peers[0].get(), copyChild->GetComponent<Linker>());
    EXPECT_EQ(cl->peers[1].get(), cl);
    EXPECT_EQ(cl->speeds.run, 7);
    EXPECT_EQ(cl->runtimeOnly, 0);
    EXPECT_EQ(copyChild->GetComponent<Linker>()->target.get(), outside);
    EXPECT_EQ(copyChild->transform().localPosition(), Vec3(1, 2, 3));
    // The counter is not visited, so it starts at 0 in the copy and shows that Awake ran exactly
    // once.
    EXPECT_EQ(cl->awakeCount, 1);
}

TEST(Clone, FromDormantTemplateWorldAwakesOnlyTheCopy) {
    World prefabs(WorldConfig{.dormant = true});
    World world;
    GameObject* tpl = prefabs.CreateObject("Crate");
    auto* l = tpl->AddComponent<Linker>();
    // The object is active, yet Awake has not run, because its world is dormant.
    EXPECT_EQ(l->awakeCount, 0);
    GameObject* a = world.Instantiate(*tpl, Vec3(5, 0, 0), QuatIdentity());
    EXPECT_EQ(&a->world(), &world);
    EXPECT_EQ(a->GetComponent<Linker>()->awakeCount, 1);
    EXPECT_EQ(a->transform().position(), Vec3(5, 0, 0));
    EXPECT_EQ(l->awakeCount, 0);
}

TEST(Clone, InactiveTemplateGivesInactiveCopyWithoutAwake) {
    World world;
    GameObject* tpl = world.CreateObject("T");
    // Deactivated before the component is added, so the template does not awake either.
    tpl->SetActive(false);
    tpl->AddComponent<Linker>();
    GameObject* copy = world.Instantiate(*tpl);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->GetComponent<Linker>()->awakeCount, 0);
    // The Awake held back by the inactive copy comes with its first activation.
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Linker>()->awakeCount, 1);
}

}  // namespace
}  // namespace sortie
