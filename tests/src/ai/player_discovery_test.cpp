// The enemy's discovery of the player characters: after its first 2 s, in every frame in which
// it knows none, it takes every character on an active object, the first made first.
#include "tests/src/ai/enemy_fixture.h"

namespace sortie::test {
namespace {

std::vector<GameObject*> Known(const EnemyController& e) {
    std::vector<GameObject*> out;
    for (const AIHelper::Player& p : e.Players) out.push_back(p.player.get());
    return out;
}

TEST_F(EnemyTest, FindsTheCharactersOnActiveObjectsInTheOrderTheyWereMade) {
    Controller* first = Player({0, 0, -20});
    Controller* asleep = Player({5, 0, -20});
    asleep->gameObject().SetActive(false);
    Controller* gone = Player({-5, 0, -20});
    Controller* disabled = Player({10, 0, -20});
    disabled->SetEnabled(false);  // a disabled controller on an active object still counts
    EnemyController* e = Enemy();
    world.Destroy(&gone->gameObject());
    Run(1.9f);
    EXPECT_TRUE(e->Players.empty()) << "looked before its first 2 s";
    Run(0.2f);
    EXPECT_EQ(Known(*e), (std::vector<GameObject*>{&first->gameObject(), &disabled->gameObject()}));
    EXPECT_EQ(e->target()->player.get(), &first->gameObject());
}

TEST_F(EnemyTest, KeepsLookingUntilACharacterAppears) {
    EnemyController* e = Enemy();
    Run(3);
    EXPECT_TRUE(e->Players.empty());
    Controller* late = Player({0, 0, -20});
    world.Frame(kDt);
    EXPECT_EQ(Known(*e), std::vector<GameObject*>{&late->gameObject()});
}

}  // namespace
}  // namespace sortie::test
