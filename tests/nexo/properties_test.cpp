// Room and player properties: the writer's copy at once, convergence to the server's order,
// atomic table writes and compare-and-set.
#include <gtest/gtest.h>

#include "nexo_test_util.h"

namespace nexo::test {
namespace {

// Checks how property tables held by several clients stay in step with the server when writes
// race, are refused or arrive late. A write is made on one client, the world is pumped until the
// copies agree or a failure callback fires, and the copies are then compared. The shared fixture
// puts three clients in one room; the packet bound test makes its own world with smaller limits.
// Clients move only when serviced, and several tests rely on this to make writes overlap or to
// keep one client out of date.
class NexoProperties : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.started);
        ASSERT_TRUE(w.ConnectAll());
        ASSERT_TRUE(MakeRoom(w, a, {&b, &c}));
    }
    World w;
    Client& a = w.AddClient("A");
    Client& b = w.AddClient("B");
    Client& c = w.AddClient("C");
    std::vector<Client*> all{&a, &b, &c};

    // Gives a pointer into that client's own copy, or null if the key is absent. It should be
    // fetched again after servicing, as an incoming change may replace the value. The client must
    // be in a room.
    static const Value* RoomValue(const Client& x, const char* key) {
        return Find(x.CurrentRoom()->properties, key);
    }
};

TEST_F(NexoProperties, TwoWritersOfOneKeyInOneFrameConverge) {
    const int32_t c_actor = c.LocalActor();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Values differ from round to round, for example 102 and 202 in round 2, so a leftover
        // from an earlier round cannot pass for agreement.
        int32_t va = 100 + round, vb = 200 + round;
        // Same frame: neither writer has seen the other's write.
        ASSERT_TRUE(a.SetRoomProperties({{"act", Value(va)}}));
        ASSERT_TRUE(b.SetRoomProperties({{"act", Value(vb)}}));
        // The two writers set opposite values, so agreement on this key also needs one of them to
        // give way.
        ASSERT_TRUE(a.SetPlayerProperties(c_actor, {{"lft", Value(round % 2 == 0)}}));
        ASSERT_TRUE(b.SetPlayerProperties(c_actor, {{"lft", Value(round % 2 != 0)}}));
        // Each writer's own copy changed at once.
        EXPECT_EQ(*RoomValue(a, "act"), Value(va));
        EXPECT_EQ(*RoomValue(b, "act"), Value(vb));

        // Everyone is compared with A's copy. Which writer wins is left open, since that depends
        // on the order in which the server takes the writes.
        ASSERT_TRUE(w.PumpUntil([&] {
            const Value* first = RoomValue(a, "act");
            const Value* lft = Find(a.GetPlayer(c_actor)->properties, "lft");
            for (Client* x : all) {
                const Value* v = RoomValue(*x, "act");
                const Value* l = Find(x->GetPlayer(c_actor)->properties, "lft");
                if (!v || !first || !(*v == *first) || !l || !lft || !(*l == *lft)) return false;
            }
            return true;
        }));
        w.Pump(30);  // nothing later changes the agreed value
        for (Client* x : all) {
            EXPECT_EQ(*RoomValue(*x, "act"), *RoomValue(a, "act"));
            EXPECT_TRUE(*RoomValue(*x, "act") == Value(va) || *RoomValue(*x, "act") == Value(vb));
        }
    }
}

TEST_F(NexoProperties, ACounterRaisedEveryFrameNeverRollsBackOnTheWriter) {
    int32_t shown_max = 0;
    for (int32_t i = 1; i <= 60; ++i) {
        ASSERT_TRUE(a.SetRoomProperties({{"st", Value(i)}}));
        // One pass without waiting, so confirmations of older writes can arrive while newer ones
        // are still on their way. Taking such an older value would show as a drop, say from 8 back
        // to 5.
        w.ServiceAll();
        int32_t now = RoomValue(a, "st")->AsInt();
        EXPECT_GE(now, shown_max) << "frame " << i;
        shown_max = now;
    }
    ASSERT_TRUE(w.PumpUntil([&] {
        for (Client* x : all)
            if (!RoomValue(*x, "st") || RoomValue(*x, "st")->AsInt() != 60) return false;
        return true;
    }));
}

TEST_F(NexoProperties, ATableWriteArrivesAsOneChange) {
    std::vector<Table> seen;
    c.callbacks.room_properties_changed = [&](const Table& t) { seen.push_back(t); };
    Table round_reset{{"rs", Value(int32_t{0})},
                      {"bs", Value(int32_t{0})},
                      {"gs", Value(false)},
                      {"t", Value(12.5)},
                      {"pos", Value(Vector3{1, 2, 3})},
                      {"rot", Value(Quaternion{0, 0, 0, 1})},
                      {"list", Value(Array{Value("a"), Value(int32_t{1})})},
                      {"nested", Value(Table{{"x", Value()}})}};
    ASSERT_TRUE(a.SetRoomProperties(round_reset));
    ASSERT_TRUE(w.PumpUntil([&] { return !seen.empty(); }));
    // The wait ends at the first callback, and by then all eight keys must be in it; a write split
    // into pieces would give a smaller table or several calls.
    ASSERT_EQ(seen.size(), 1u);
    // The nested table holds a null under "x" and must come through unchanged, so the removal by
    // null applies to the top level of a write and not inside a value.
    EXPECT_EQ(seen[0], round_reset);
    EXPECT_EQ(c.CurrentRoom()->properties, round_reset);

    // A null removes its key, in the same atomic change as the others.
    seen.clear();
    ASSERT_TRUE(b.SetRoomProperties({{"t", Value()}, {"gs", Value(true)}}));
    ASSERT_TRUE(w.PumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(RoomValue(c, "t"), nullptr);
    EXPECT_EQ(*RoomValue(c, "gs"), Value(true));
    // The writer's own copy must drop the key too, rather than keep it with a null value.
    EXPECT_EQ(RoomValue(b, "t"), nullptr);
}

TEST_F(NexoProperties, CompareAndSetCountsConcurrentIncrements) {
    ASSERT_TRUE(a.SetRoomProperties({{"n", Value(int32_t{0})}}));
    // Each client reads "n" from its own copy to build its first attempt, so the key must have
    // reached all of them.
    ASSERT_TRUE(w.PumpUntil([&] {
        for (Client* x : all)
            if (!RoomValue(*x, "n")) return false;
        return true;
    }));
    const int kEach = 5;
    struct Counter {
        int done = 0;
        int failures = 0;
        bool in_flight = false;
    };
    std::map<Client*, Counter> state;
    for (Client* x : all) {
        x->callbacks.property_write_failed = [&state, x](const PropertyWriteFailure& f) {
            EXPECT_EQ(f.error, ErrorCode::CompareFailed);
            // The failure carries the current value.
            EXPECT_TRUE(f.current.count("n"));
            ++state[x].failures;
            // A failed attempt only clears the flag; the pump loop below then tries again with the
            // value known by that time.
            state[x].in_flight = false;
        };
    }
    // Each try carries a marker key of its writer, so that its acceptance can be seen.
    std::map<Client*, int> tries;
    auto marker = [](Client* x) { return "w" + std::to_string(x->LocalActor()); };
    // Reads the client's current n and asks for one more on condition that n is unchanged: with 4
    // seen, the write expects 4 and sets 5. The marker travels in the same table, so it is
    // accepted or refused together with the increment.
    auto try_increment = [&](Client* x) {
        int32_t cur = RoomValue(*x, "n")->AsInt();
        Table expected{{"n", Value(cur)}};
        Table change{{"n", Value(cur + 1)}, {marker(x), Value(int32_t{++tries[x]})}};
        state[x].in_flight = true;
        ASSERT_TRUE(x->SetRoomProperties(change, &expected));
    };
    auto accepted = [&](Client* x) {
        const Value* m = RoomValue(*x, marker(x).c_str());
        // Failed attempts raise the number as well, so a marker left by an earlier success, say 2,
        // does not count for attempt 3.
        return m && m->AsInt() == tries[x];
    };
    // All three start before anyone is serviced, so each expects n to be 0 and the writes compete.
    for (Client* x : all) try_increment(x);
    ASSERT_TRUE(w.PumpUntil(
        [&] {
            bool finished = true;
            for (Client* x : all) {
                Counter& s = state[x];
                if (s.in_flight && accepted(x)) {
                    s.in_flight = false;
                    ++s.done;
                }
                // Starts the next attempt after a success or a failure alike, one at a time per
                // client, until five have been accepted.
                if (!s.in_flight && s.done < kEach) try_increment(x);
                if (s.done < kEach) finished = false;
            }
            return finished;
        },
        8000));
    ASSERT_TRUE(w.PumpUntil([&] {
        // Three clients with five accepted increments each give 15. A lower number would mean that
        // one increment overwrote another.
        for (Client* x : all)
            if (RoomValue(*x, "n")->AsInt() != 3 * kEach) return false;
        return true;
    }));
    int failures = 0;
    for (Client* x : all) failures += state[x].failures;
    // Three writers racing from the same start: at least one lost a compare.
    EXPECT_GT(failures, 0);
}

TEST_F(NexoProperties, AWriteToAPlayerWhoJustLeftIsRefusedWithoutADisconnect) {
    const int32_t gone = c.LocalActor();
    std::optional<PropertyWriteFailure> failure;
    a.callbacks.property_write_failed = [&](const PropertyWriteFailure& f) { failure = f; };
    ASSERT_TRUE(c.LeaveRoom());
    // Only C runs until the server has taken its leave; A still believes C is there.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // PumpUntil would service A as well and let it learn of the leave, so C is driven alone here,
    // with a deadline in place of the helper's.
    while (c.InRoom() && std::chrono::steady_clock::now() < deadline) {
        c.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(c.InRoom());
    // Confirms the stale view the test depends on: A must still list the player for its write to
    // be sent at all.
    ASSERT_NE(a.GetPlayer(gone), nullptr);
    ASSERT_TRUE(a.SetPlayerProperties(gone, {{"lft", Value(true)}}));
    ASSERT_TRUE(w.PumpUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->error, ErrorCode::PlayerNotFound);
    EXPECT_EQ(failure->target, gone);
    w.Pump(50);
    EXPECT_TRUE(a.IsConnected());
    EXPECT_TRUE(a.InRoom());
    // The leave notice has reached A by now, so the refusal did not stop the normal update.
    EXPECT_EQ(a.GetPlayer(gone), nullptr);
}

TEST(NexoRoomBound, WritesThatWouldOutgrowTheJoinMessageAreRefused) {
    // The whole room (its table and every player's) reaches a joiner in one packet.
    ServerConfig config = TestServerConfig();
    // Two values of 3000 bytes fit into 8192, while three make 9000 and do not. Each stays under
    // the 4096 allowed for a table, so it is the room's total that refuses the third.
    config.limits.max_packet_bytes = 8192;
    config.limits.max_table_bytes = 4096;
    World w(config);
    Client& a = w.AddClient("A");
    Client& b = w.AddClient("B");
    Client& c = w.AddClient("C");
    Client& late = w.AddClient("Late");
    ASSERT_TRUE(w.ConnectAll());
    ASSERT_TRUE(MakeRoom(w, a, {&b, &c}));
    const Value big(std::string(3000, 'x'));
    std::optional<PropertyWriteFailure> refused;
    c.callbacks.property_write_failed = [&](const PropertyWriteFailure& f) { refused = f; };
    ASSERT_TRUE(a.SetPlayerProperties(a.LocalActor(), {{"ai", big}}));
    // Waits until the server has passed this write on before the next is made, so that C's write
    // is the one that goes over.
    ASSERT_TRUE(w.PumpUntil([&] { return Find(c.GetPlayer(a.LocalActor())->properties, "ai"); }));
    ASSERT_TRUE(b.SetPlayerProperties(b.LocalActor(), {{"ai", big}}));
    ASSERT_TRUE(w.PumpUntil([&] { return Find(c.GetPlayer(b.LocalActor())->properties, "ai"); }));
    ASSERT_TRUE(c.SetPlayerProperties(c.LocalActor(), {{"ai", big}}));
    ASSERT_TRUE(w.PumpUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(refused->error, ErrorCode::LimitExceeded);
    // The writer's own copy went back to the server's.
    EXPECT_EQ(Find(c.LocalPlayer()->properties, "ai"), nullptr);

    // A late joiner still gets the whole room.
    ASSERT_TRUE(late.JoinRoom(a.CurrentRoom()->name));
    ASSERT_TRUE(w.PumpUntil([&] { return late.InRoom(); }));
    EXPECT_EQ(*Find(late.GetPlayer(a.LocalActor())->properties, "ai"), big);
    EXPECT_EQ(*Find(late.GetPlayer(b.LocalActor())->properties, "ai"), big);
}

TEST_F(NexoProperties, NicknamesReachEveryMember) {
    std::string heard;
    c.callbacks.nickname_changed = [&](const Player& p) { heard = p.nickname; };
    b.SetNickname("Bravo (2)");
    ASSERT_TRUE(w.PumpUntil([&] {
        // Both the callback on C and the stored player on A are checked, which covers the notice
        // and the updated copy.
        return heard == "Bravo (2)" && a.GetPlayer(b.LocalActor())->nickname == "Bravo (2)";
    }));
    EXPECT_EQ(b.LocalPlayer()->nickname, "Bravo (2)");
}

}  // namespace
}  // namespace nexo::test
