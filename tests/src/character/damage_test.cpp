// Direct hits on a character: bullets by body part, the friendly-fire rule, blasts, kill
// awards and the bookkeeping of a death.
#include <cmath>

#include "engine/core/log.h"
#include "src/character/damage_rules.h"
#include "tests/src/character/damage_fixture.h"

namespace sortie::test {
namespace {

using NexoHelper::CanKillOthers;
using NexoHelper::Teams;

// Each row fires one shot at a new victim and checks the loss twice: as the value ShootBodyPart
// returns and as the drop in health. Truncation makes every loss a whole number, so exact float
// comparison holds.
TEST_F(DamageTest, BulletDamageIsTheBonesMultiplierTimesTheWeaponsDamageTruncated) {
    // The 0.7 rows depend on float arithmetic. 30 x 0.7f rounds to exactly 21 as a float, while
    // the same product kept in double is just under 21 and would truncate to 20.
    struct Case {
        int bone;
        float weaponDamage;
        float expectedLoss;
    } cases[] = {
        {2, 30, 75},   // head x 2.5
        {0, 30, 30},   // hips, body x 1
        {1, 30, 30},   // chest, body
        {3, 30, 21},   // upper leg x 0.7
        {6, 30, 21},   // lower leg
        {7, 30, 15},   // upper arm x 0.5
        {10, 25, 12},  // 12.5 truncated
        {4, 15, 10},   // 10.5 truncated
        {8, 1, 0},     // 0.5 truncated to nothing
    };
    Controller* shooter = Character("Shooter", 5);
    shooter->CanKillOthers = CanKillOthers::Everyone;
    for (const Case& c : cases) {
        // A new victim for each row keeps losses from adding up; the expected health is counted
        // from 100 each time.
        Controller* victim = Character("Victim");
        victim->PlayerHealth = 100;
        const float done = ShootBodyPart(*shooter, Part(*victim, c.bone), c.weaponDamage, nullptr);
        EXPECT_EQ(done, c.expectedLoss) << "bone " << c.bone;
        EXPECT_EQ(victim->PlayerHealth, 100 - c.expectedLoss) << "bone " << c.bone;
    }
}

// One lethal shot per row shows both halves of the rule: whether health drops and whether the
// attacker is awarded a score. The two differ in one row, where a team-mate killed under Everyone
// is hurt but brings no score.
TEST_F(DamageTest, FriendlyFireRuleDecidesDamageAndKillScore) {
    prefs.SetInt("NormKill", 10);
    // Two characters on Teams::Null count as opponents, not as team-mates: the OnlyOpponents row
    // with Null on both sides hurts and scores, while Red against Red does neither.
    struct Case {
        CanKillOthers rule;
        Teams attacker, victim;
        bool hurts, scores;
    } cases[] = {
        {CanKillOthers::NoOne, Teams::Red, Teams::Blue, false, false},
        {CanKillOthers::NoOne, Teams::Null, Teams::Null, false, false},
        {CanKillOthers::OnlyOpponents, Teams::Red, Teams::Blue, true, true},
        {CanKillOthers::OnlyOpponents, Teams::Red, Teams::Red, false, false},
        {CanKillOthers::OnlyOpponents, Teams::Null, Teams::Null, true, true},
        {CanKillOthers::Everyone, Teams::Red, Teams::Blue, true, true},
        {CanKillOthers::Everyone, Teams::Blue, Teams::Blue, true, false},  // team-mate kill
        {CanKillOthers::Everyone, Teams::Null, Teams::Null, true, true},
    };
    for (const Case& c : cases) {
        Controller* attacker = Character("A");
        Controller* victim = Character("V", 3);
        RecordingSync& sync = Sync(*attacker);
        attacker->CanKillOthers = c.rule;
        attacker->MyTeam = c.attacker;
        victim->MyTeam = c.victim;
        // 20 is below the 30 a body hit takes, so a shot the rule lets through must kill (20 - 30
        // = -10). With more health, a missing score could just mean a survivor.
        victim->PlayerHealth = 20;
        ShootBodyPart(*attacker, Part(*victim, 0), 30, nullptr);
        const std::string what = std::to_string(int(c.rule)) + "/" + std::to_string(int(c.attacker)) +
                                 "/" + std::to_string(int(c.victim));
        EXPECT_EQ(victim->PlayerHealth < 20, c.hurts) << what;
        EXPECT_EQ(sync.scores.size(), c.scores ? 1u : 0u) << what;

        // A blast follows the same rule.
        Controller* other = Character("W", 6);
        // The blast gets its own target, because the first victim may already be dead and would
        // then ignore it. At 100 health the 40 blast leaves this one alive, so the row tests
        // damage alone.
        other->MyTeam = c.victim;
        other->PlayerHealth = 100;
        BlastCharacter(attacker, *other, 40, nullptr);
        EXPECT_EQ(other->PlayerHealth < 100, c.hurts) << what;
    }
}

// Three kills by different means must each pick up their own preference value. The values differ,
// so a score read under the wrong key would show.
TEST_F(DamageTest, KillAwardsReadTheirScoresFromThePreferences) {
    prefs.SetInt("Headshot", 150);
    prefs.SetInt("NormKill", 100);
    prefs.SetInt("ExplosionKill", 120);
    Controller* killer = Character("Killer");
    killer->CanKillOthers = CanKillOthers::Everyone;
    killer->MyTeam = Teams::Null;
    RecordingSync& sync = Sync(*killer);

    Controller* a = Character("A", 2);
    a->PlayerHealth = 50;
    ShootBodyPart(*killer, Part(*a, 2), 30, nullptr);  // 75 to the head
    Controller* b = Character("B", 4);
    b->PlayerHealth = 20;
    // The margin is one point: 30 x 0.7 gives 21 against 20 health, leaving -1.
    ShootBodyPart(*killer, Part(*b, 5), 30, nullptr);  // 21 to a leg
    Controller* c = Character("C", 6);
    c->PlayerHealth = 10;
    BlastCharacter(killer, *c, 40, nullptr);
    Controller* d = Character("D", 8);
    ShootBodyPart(*killer, Part(*d, 0), 30, nullptr);  // 30 of 100: not lethal

    using Score = std::pair<int, std::string>;
    // The vectors are compared in order, so this checks the sequence of awards as well as their
    // values, and that the hit on D added none.
    EXPECT_EQ(sync.scores, (std::vector<Score>{{150, "headshot"}, {100, "bullet"}, {120, "explosion"}}));
    EXPECT_EQ(a->KillerName, "Killer");
    // D was hurt by the same killer but lives; the killer's name is recorded at death, not at each
    // hit.
    EXPECT_TRUE(d->KillerName.empty());
}

// The owner is attacker and victim at once. 40 against 30 health is lethal, and the ExplosionKill
// preference is set, so an empty score list means the self-kill was excluded and not that the
// award was missing.
TEST_F(DamageTest, OwnExplosionHurtsUnderTheRuleButNeverScores) {
    prefs.SetInt("ExplosionKill", 120);
    Controller* owner = Character("Owner");
    owner->CanKillOthers = CanKillOthers::Everyone;
    RecordingSync& sync = Sync(*owner);
    owner->PlayerHealth = 30;
    BlastCharacter(owner, *owner, 40, nullptr);
    EXPECT_TRUE(owner->IsDead());
    EXPECT_TRUE(sync.scores.empty());

    // No owner: no character is hurt.
    Controller* bystander = Character("Bystander", 3);
    // The return value is the damage done, so a blast without an attacker reports 0 as well as
    // leaving health alone.
    EXPECT_EQ(BlastCharacter(nullptr, *bystander, 40, nullptr), 0);
    EXPECT_EQ(bystander->PlayerHealth, 100);
}

// A one-shot kill takes the victim's health, cut to a whole number, plus 50. The flag works
// through the shooter's hit but is ignored when the killer is kEnemyKiller.
TEST_F(DamageTest, OneShotKillsTakeHealthPlusFiftyAndScoreButEnemyHitsIgnoreIt) {
    prefs.SetInt("NormKill", 100);
    Controller* killer = Character("Killer");
    killer->CanKillOthers = CanKillOthers::Everyone;
    killer->oneShotOneKill = true;
    RecordingSync& sync = Sync(*killer);
    Controller* victim = Character("Victim", 2);
    victim->PlayerHealth = 80.7f;
    ShootBodyPart(*killer, Part(*victim, 8), 1, nullptr);  // a 0-damage graze still kills
    // 80.7 is cut to 80, plus 50 makes 130, so health ends at -49.3. Without the cut it would end
    // at -50.
    EXPECT_FLOAT_EQ(victim->PlayerHealth, 80.7f - 130);
    EXPECT_EQ(sync.scores.size(), 1u);

    Controller* player = Character("Player", 4);
    // With the flag obeyed this would take 150 and leave -50; the enemy's hit takes its plain 20
    // instead.
    player->Damage(20, kEnemyKiller, nullptr, /*oneShot=*/true);
    EXPECT_EQ(player->PlayerHealth, 80);
    // 90 against the remaining 80 kills, which is what makes the killer's name readable below.
    player->Damage(90, kEnemyKiller, nullptr, false);
    EXPECT_EQ(player->KillerName, "Enemy");
}

// The first lethal hit settles health, killer, weapon image, score and assists. Shots, blasts and
// direct Damage calls that follow must leave all of them as they are.
TEST_F(DamageTest, ADeathCountsOnceAndLaterHitsChangeNothing) {
    prefs.SetInt("NormKill", 100);
    Controller* first = Character("First");
    Controller* second = Character("Second", 2);
    for (Controller* c : {first, second}) c->CanKillOthers = CanKillOthers::Everyone;
    RecordingSync& firstSync = Sync(*first);
    RecordingSync& secondSync = Sync(*second);
    Controller* victim = Character("Victim", 4);
    RecordingSync& victimSync = Sync(*victim);
    auto image = std::make_shared<ui::Texture>();
    victim->PlayerHealth = 5;

    ShootBodyPart(*first, Part(*victim, 0), 20, image);
    EXPECT_EQ(victim->PlayerHealth, -15);
    // Three later hits by three routes, each with a null image: if one got through, it would
    // change the health and could replace the killer's name and image checked below.
    ShootBodyPart(*second, Part(*victim, 2), 20, nullptr);
    BlastCharacter(second, *victim, 50, nullptr);
    victim->Damage(10, "Second", nullptr, false);

    EXPECT_EQ(victim->PlayerHealth, -15);
    EXPECT_EQ(victim->KillerName, "First");
    EXPECT_EQ(victim->KilledWeaponImage, image);
    EXPECT_EQ(firstSync.scores.size(), 1u);
    EXPECT_TRUE(secondSync.scores.empty());
    // Assists are recorded on the victim's own synchronisation, and the killer's name is among
    // them. The single credit shows that the death was handled once.
    EXPECT_EQ(victimSync.assists, std::vector<std::string>{"First"});
    EXPECT_EQ(victimSync.assistCredits, 1);
}

TEST_F(DamageTest, BadInputIsReportedAndChangesNoHealth) {
    Controller* shooter = Character("Shooter");
    shooter->CanKillOthers = CanKillOthers::Everyone;
    Controller* victim = Character("Victim", 2);
    LogCapture log;

    // NaN fails every ordered comparison, so a bare check for damage below zero would let it
    // through and turn health into NaN, after which no test for death could succeed.
    victim->Damage(std::nanf(""), "Shooter", nullptr, false);
    victim->Damage(-10, "Shooter", nullptr, false);
    victim->ExplosionDamage(INFINITY, "Shooter", nullptr, false);
    // Counted before the body-part cases below, so the three errors come from the three direct
    // calls, ExplosionDamage included.
    EXPECT_EQ(log.Count(LogLevel::Error, "damage must be"), 3);

    // A negative multiplier would turn the hit into healing: 30 x -1 = -30.
    Part(*victim, 3).damageMultiplier = -1;
    EXPECT_EQ(ShootBodyPart(*shooter, Part(*victim, 3), 30, nullptr), 0);
    EXPECT_TRUE(log.Contains("damageMultiplier"));

    // Each bone has its own collider record, so breaking bones 3 and 4 leaves bone 0 sound for the
    // NaN shot that follows.
    Part(*victim, 4).Controller = nullptr;
    EXPECT_EQ(ShootBodyPart(*shooter, Part(*victim, 4), 30, nullptr), 0);
    EXPECT_TRUE(log.Contains("no owner"));

    EXPECT_EQ(ShootBodyPart(*shooter, Part(*victim, 0), std::nanf(""), nullptr), 0);
    EXPECT_EQ(victim->PlayerHealth, 100);
}

}  // namespace
}  // namespace sortie::test
