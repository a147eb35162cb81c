// Events (receivers, caching, listeners, the stamped sender), networked objects and the
// late joiner's replay.
#include <gtest/gtest.h>

#include "nexo_test_util.h"

namespace nexo::test {
namespace {

// What one client saw of the room's reliable traffic, as short strings in arrival order.
struct Recorder {
    // One short string for each callback, such as "ev 6 from 2 [0, true]", "inst 12 Soldier" or
    // "destroy 12". Tests compare these strings exactly, so a change of format changes their
    // expectations too.
    std::vector<std::string> log;
    Client::ListenerId listener = 0;

    // The event listener is added beside any others, but the two callbacks are assigned and so
    // replace what the client had. The lambdas capture this recorder's address, so it must not be
    // moved, and must stay alive while the client is still being serviced.
    void Attach(Client& c) {
        listener = c.AddEventListener([this](const EventData& e) {
            log.push_back("ev " + std::to_string(e.code) + " from " + std::to_string(e.sender) +
                          " " + e.payload->ToString());
        });
        c.callbacks.instantiate = [this](const ViewInfo& v) {
            log.push_back("inst " + std::to_string(v.view_id) + " " + v.prefab);
        };
        c.callbacks.destroy = [this](int32_t id) {
            log.push_back("destroy " + std::to_string(id));
        };
    }
    // rfind(prefix, 0) can match only at position 0, which makes it a starts-with test. A prefix
    // without a trailing space also counts longer codes: "ev 1" would match "ev 17".
    size_t Count(const std::string& prefix) const {
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    }
};

// A new client "Late" joins `room`, recorded by `rl`, until at least `entries` of the room's
// replay have come (and a little longer, so that any extra would show).
void JoinLate(World& w, const std::string& room, size_t entries, Recorder& rl) {
    Client& late = w.AddClient("Late");
    // A failed ASSERT returns from this helper alone, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(late.Connect());
    ASSERT_TRUE(w.PumpUntil([&] { return late.IsConnected(); }));
    // The recorder goes on before the join, so that the first replayed entry is already logged.
    rl.Attach(late);
    ASSERT_TRUE(late.JoinRoom(room));
    // The wait uses >= and not ==, so a surplus entry ends it normally and then shows up as a
    // readable difference when the caller compares the whole log.
    ASSERT_TRUE(w.PumpUntil([&] { return late.InRoom() && rl.log.size() >= entries; }));
    w.Pump(30);
}

// An array with the view id in front. The leading integer is what ties an event to an object:
// removal from the cache matches on it, and so does the dropping of events whose view was
// destroyed.
Value Payload(int32_t view, int32_t n) {
    return Value(Array{Value(view), Value(n)});
}

// Three connected clients in one room that A made, so A is the master. The clients are references
// into the World, so w has to be declared before them, and they exist by the time SetUp connects
// everybody.
class NexoEvents : public testing::Test {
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
};

// B raises one event for each kind of receiver. Others reaches A and C, All reaches B as well, and
// MasterClient reaches A alone, which gives logs of three, one and two entries for A, B and C.
TEST_F(NexoEvents, ReceiversAndTheStampedSender) {
    Recorder ra, rb, rc;
    ra.Attach(a);
    rb.Attach(b);
    rc.Attach(c);
    const std::string from_b = " from " + std::to_string(b.LocalActor());
    ASSERT_TRUE(b.RaiseEvent(6, Value(Array{Value(int32_t{0}), Value(true)}), {Receivers::Others}));
    ASSERT_TRUE(b.RaiseEvent(7, Value(), {Receivers::All}));
    ASSERT_TRUE(b.RaiseEvent(8, Value("to master"), {Receivers::MasterClient}));
    ASSERT_TRUE(w.PumpUntil([&] { return ra.log.size() == 3 && rc.log.size() == 2; }));
    // The waits above end as soon as the expected entries are there. Pumping on gives a wrongly
    // delivered one time to arrive before the exact comparisons.
    w.Pump(30);
    EXPECT_EQ(ra.log,
              (std::vector<std::string>{"ev 6" + from_b + " [0, true]", "ev 7" + from_b + " null",
                                        "ev 8" + from_b + " \"to master\""}));
    EXPECT_EQ(rb.log, (std::vector<std::string>{"ev 7" + from_b + " null"}));
    EXPECT_EQ(rc.log, (std::vector<std::string>{"ev 6" + from_b + " [0, true]",
                                                "ev 7" + from_b + " null"}));
}

TEST_F(NexoEvents, ListenersComeAndGoAtRunTime) {
    int first = 0, second = 0;
    // The ids are declared ahead of the lambdas, which hold them by reference: the first listener
    // reads id1 when the event arrives, after AddEventListener has returned and set it.
    Client::ListenerId id1 = 0, id2 = 0;
    id1 = c.AddEventListener([&](const EventData&) {
        ++first;
        // A listener that removes itself and adds another while the event is dispatched.
        c.RemoveEventListener(id1);
        id2 = c.AddEventListener([&](const EventData&) { ++second; });
    });
    // Event 1 reaches the first listener, which swaps itself for the second. Event 2 must reach
    // only the second, and event 3, raised after that one is removed, neither of them.
    ASSERT_TRUE(a.RaiseEvent(1, Value(int32_t{1})));
    ASSERT_TRUE(w.PumpUntil([&] { return first == 1; }));
    ASSERT_TRUE(a.RaiseEvent(1, Value(int32_t{2})));
    ASSERT_TRUE(w.PumpUntil([&] { return second == 1; }));
    EXPECT_EQ(first, 1);
    c.RemoveEventListener(id2);
    ASSERT_TRUE(a.RaiseEvent(1, Value(int32_t{3})));
    // There is no condition to wait for when nothing should happen, so this pumps for a fixed time
    // instead.
    w.Pump(50);
    EXPECT_EQ(second, 1);
}

TEST_F(NexoEvents, LateJoinerGetsCachedTrafficInOrderWithoutGapOrDuplicate) {
    // Late connects now but joins only further down, so that the join falls in the middle of A's
    // stream of events.
    Client& late = w.AddClient("Late");
    ASSERT_TRUE(late.Connect());
    ASSERT_TRUE(w.PumpUntil([&] { return late.IsConnected(); }));

    // C is a member all along: its view of the room's order is the one to replay.
    Recorder rc;
    rc.Attach(c);
    const int32_t va = a.Instantiate("Soldier", {1, 0, 0}, {});
    const int32_t vb = b.Instantiate("Soldier", {2, 0, 0}, {});
    ASSERT_GT(va, 0);
    ASSERT_GT(vb, 0);
    // Interleaved cached and uncached codes from two senders.
    ASSERT_TRUE(a.RaiseEvent(1, Payload(va, 1), {Receivers::Others, CacheOption::Room}));
    ASSERT_TRUE(a.RaiseEvent(5, Payload(va, 2), {Receivers::Others, CacheOption::None}));
    ASSERT_TRUE(b.RaiseEvent(2, Payload(vb, 3), {Receivers::Others, CacheOption::RoomGlobal}));
    ASSERT_TRUE(a.RaiseEvent(9, Payload(va, 4), {Receivers::All, CacheOption::Room}));
    ASSERT_TRUE(b.RaiseEvent(6, Payload(vb, 5), {Receivers::Others, CacheOption::None}));
    ASSERT_TRUE(w.PumpUntil([&] { return c.Views().size() == 2; }));
    // All uncounted traffic has to reach C before the numbered run starts, because the comparison
    // below cuts C's log at the first code 4.
    w.Pump(30);

    // A keeps raising a numbered cached event every frame while Late joins: Late must see
    // every number exactly once, in order, whether it came from the cache or live.
    Recorder rl;
    rl.Attach(late);
    // The second payload element of each code 4 event Late hears, in arrival order. After a join
    // without gap or duplicate it reads 0, 1, 2 and so on.
    std::vector<int32_t> numbers;
    late.AddEventListener([&](const EventData& e) {
        if (e.code != 4) return;
        numbers.push_back(e.payload->If<Array>()->at(1).AsInt());
    });
    // The next number to send, and so also the count of numbered events raised so far. The final
    // wait uses it as the expected size.
    int32_t next = 0;
    auto raise = [&] {
        ASSERT_TRUE(a.RaiseEvent(4, Payload(va, next++), {Receivers::Others, CacheOption::Room}));
    };
    // Numbers 0 to 4 are raised before Late asks to join, so they can reach it only through the
    // cache.
    for (int i = 0; i < 5; ++i) {
        raise();
        w.ServiceAll();
    }
    ASSERT_TRUE(late.JoinRoom(a.CurrentRoom()->name));
    // Runs for at least 40 frames, and longer if Late is not in the room by then, so that numbers
    // are raised before, during and probably after the join. The ASSERT_LT stops the loop if the
    // join never completes.
    for (int i = 0; i < 40 || !late.InRoom(); ++i) {
        raise();
        w.ServiceAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_LT(i, 3000);
    }
    ASSERT_TRUE(w.PumpUntil([&] { return numbers.size() == static_cast<size_t>(next); }));
    // Comparing each number with its index catches a gap, a duplicate and a swap alike. Reading
    // numbers[i] is within bounds because the wait above made the sizes equal.
    for (int32_t i = 0; i < next; ++i) ASSERT_EQ(numbers[i], i);

    // The part before the numbered run: what C saw, in the same order, less the uncached codes.
    std::vector<std::string> head;
    // C saw seven entries before the run: two objects and codes 1, 5, 2, 9 and 6 in the server's
    // order. Without the uncached 5 and 6, five remain.
    for (const std::string& e : rc.log) {
        if (e.rfind("ev 4 ", 0) == 0) break;
        if (e.rfind("ev 5 ", 0) != 0 && e.rfind("ev 6 ", 0) != 0) head.push_back(e);
    }
    ASSERT_EQ(head.size(), 5u);
    // Guards the range built on the next line, which would run past the end of a shorter log.
    ASSERT_GE(rl.log.size(), head.size());
    // Only the front of Late's log is compared, since the numbered events follow it.
    EXPECT_EQ(std::vector<std::string>(rl.log.begin(), rl.log.begin() + head.size()), head);
    EXPECT_EQ(rl.Count("ev 5"), 0u);
    EXPECT_EQ(rl.Count("ev 6"), 0u);
    // The joiner holds the objects with their owners.
    EXPECT_EQ(late.OwnerOf(va), a.LocalActor());
    EXPECT_EQ(late.OwnerOf(vb), b.LocalActor());
    EXPECT_FALSE(late.IsMine(va));
}

TEST_F(NexoEvents, LeaverLosesSenderCachedEntriesButGlobalOnesStay) {
    const int32_t va = a.Instantiate("Soldier", {}, {});
    const int32_t vb = b.Instantiate("Soldier", {}, {});
    // Kept now, because B's actor number is still needed for the expected log after B has left the
    // room.
    const int32_t b_actor = b.LocalActor();
    int heard = 0;
    c.AddEventListener([&](const EventData&) { ++heard; });
    ASSERT_TRUE(b.RaiseEvent(0, Payload(vb, 90), {Receivers::Others, CacheOption::Room}));
    ASSERT_TRUE(b.RaiseEvent(2, Payload(vb, 91), {Receivers::Others, CacheOption::RoomGlobal}));
    // Across senders the order is the server's: let B's events land before A's.
    ASSERT_TRUE(w.PumpUntil([&] { return heard == 2; }));
    ASSERT_TRUE(a.RaiseEvent(1, Payload(va, 92), {Receivers::Others, CacheOption::Room}));
    ASSERT_TRUE(w.PumpUntil([&] { return c.Views().size() == 2 && heard == 3; }));
    // Attached only after the earlier traffic has arrived, so the log holds nothing but the
    // effects of B's leaving: one destroy, for B's object.
    Recorder rc;
    rc.Attach(c);
    ASSERT_TRUE(b.LeaveRoom());
    ASSERT_TRUE(w.PumpUntil([&] { return c.Views().size() == 1; }));
    EXPECT_EQ(rc.log, (std::vector<std::string>{"destroy " + std::to_string(vb)}));
    EXPECT_EQ(c.GetView(vb), nullptr);

    Recorder rl;
    ASSERT_NO_FATAL_FAILURE(JoinLate(w, a.CurrentRoom()->name, 3, rl));
    const std::string from_a = " from " + std::to_string(a.LocalActor());
    const std::string from_b = " from " + std::to_string(b_actor);
    // Of B's three entries, the object and the code 0 event went with it, and the global code 2
    // event stayed. It still stands ahead of A's later code 1 event, so removal does not disturb
    // the order of the rest.
    EXPECT_EQ(rl.log, (std::vector<std::string>{
                          "inst " + std::to_string(va) + " Soldier",
                          "ev 2" + from_b + " " + Payload(vb, 91).ToString(),
                          "ev 1" + from_a + " " + Payload(va, 92).ToString(),
                      }));
}

TEST_F(NexoEvents, RemoveFromCacheDropsTheSendersMatchingEntries) {
    const int32_t va = a.Instantiate("Soldier", {}, {});
    ASSERT_TRUE(a.RaiseEvent(1, Payload(va, 1), {Receivers::Others, CacheOption::Room}));
    // va + 1 serves only as a different leading integer, so this entry shares the code but not the
    // view with the one to be removed.
    ASSERT_TRUE(a.RaiseEvent(1, Payload(va + 1, 2), {Receivers::Others, CacheOption::Room}));
    ASSERT_TRUE(a.RaiseEvent(9, Payload(va, 3), {Receivers::Others, CacheOption::Room}));
    // B cannot remove A's entries.
    ASSERT_TRUE(b.RaiseEvent(9, Value(), {Receivers::Others, CacheOption::RemoveFromCache}));
    // A removes its code 1 entries that start with va.
    ASSERT_TRUE(a.RaiseEvent(1, Value(Array{Value(va)}),
                             {Receivers::Others, CacheOption::RemoveFromCache}));
    // Gives the server time to handle both removals before Late joins and the cache is replayed.
    w.Pump(50);
    Recorder rl;
    ASSERT_NO_FATAL_FAILURE(JoinLate(w, a.CurrentRoom()->name, 3, rl));
    const std::string from_a = " from " + std::to_string(a.LocalActor());
    // A's filter holds one element and the removed entry held two, so only the leading integer had
    // to match. The code 9 entry also starts with va, but survives because its code differs, and
    // B's request for code 9 left it alone.
    EXPECT_EQ(rl.log, (std::vector<std::string>{
                          "inst " + std::to_string(va) + " Soldier",
                          "ev 1" + from_a + " " + Payload(va + 1, 2).ToString(),
                          "ev 9" + from_a + " " + Payload(va, 3).ToString(),
                      }));
}

TEST(NexoCache, ASenderOverItsBoundLosesEntriesOfDestroyedViewsFirstNeverGlobalOnes) {
    ServerConfig config = TestServerConfig();
    // Objects count towards this bound along with events. After v1 is destroyed A holds its two
    // events; v2 and the global event bring that to four, so each further cached event needs an
    // older one to go.
    config.max_cache_per_sender = 4;
    World w(config);
    Client& a = w.AddClient("A");
    Client& b = w.AddClient("B");
    ASSERT_TRUE(w.ConnectAll());
    ASSERT_TRUE(MakeRoom(w, a, {&b}));
    std::vector<ErrorCode> errors;
    a.callbacks.error = [&](MsgKind, ErrorCode e, const std::string&) { errors.push_back(e); };
    const EventOptions cached{Receivers::Others, CacheOption::Room};
    const int32_t v1 = a.Instantiate("Soldier", {}, {});
    ASSERT_TRUE(a.RaiseEvent(0, Payload(v1, 1), cached));
    ASSERT_TRUE(a.RaiseEvent(0, Payload(v1, 2), cached));
    ASSERT_TRUE(a.Destroy(v1));  // its instantiation leaves the cache; its events stay for now
    const int32_t v2 = a.Instantiate("Soldier", {}, {});
    ASSERT_TRUE(a.RaiseEvent(2, Payload(v2, 3), {Receivers::Others, CacheOption::RoomGlobal}));
    ASSERT_TRUE(a.RaiseEvent(0, Payload(v2, 4), cached));  // drops (v1, 1)
    ASSERT_TRUE(a.RaiseEvent(0, Payload(v2, 5), cached));  // drops (v1, 2)
    ASSERT_TRUE(a.RaiseEvent(0, Payload(v2, 6), cached));  // nothing may go: relayed, not cached
    ASSERT_TRUE(w.PumpUntil([&] { return !errors.empty(); }));
    // Exactly one error: dropping the two events of v1 is not reported to the sender, only the
    // refusal of (v2, 6) is.
    EXPECT_EQ(errors, (std::vector<ErrorCode>{ErrorCode::CacheFull}));

    Recorder rl;
    ASSERT_NO_FATAL_FAILURE(JoinLate(w, a.CurrentRoom()->name, 4, rl));
    const std::string from_a = " from " + std::to_string(a.LocalActor());
    EXPECT_EQ(rl.log, (std::vector<std::string>{
                          "inst " + std::to_string(v2) + " Soldier",
                          "ev 2" + from_a + " " + Payload(v2, 3).ToString(),
                          "ev 0" + from_a + " " + Payload(v2, 4).ToString(),
                          "ev 0" + from_a + " " + Payload(v2, 5).ToString(),
                      }));
}

TEST(NexoCache, AnObjectTheServerCannotKeepIsTakenBackFromItsOwner) {
    ServerConfig config = TestServerConfig();
    // Two separate bounds are set so that A runs into the one on views and B into the one on
    // cached entries, each with its own error code.
    config.max_views_per_player = 1;
    config.max_cache_per_sender = 2;
    World w(config);
    Client& a = w.AddClient("A");
    Client& b = w.AddClient("B");
    Client& c = w.AddClient("C");
    ASSERT_TRUE(w.ConnectAll());
    ASSERT_TRUE(MakeRoom(w, a, {&b, &c}));
    std::vector<ErrorCode> errors;
    std::vector<int32_t> destroyed;
    a.callbacks.error = [&](MsgKind op, ErrorCode e, const std::string&) {
        EXPECT_EQ(op, MsgKind::Instantiate);
        errors.push_back(e);
    };
    // The owner gets an ordinary destroy callback for a refused object, so game code that already
    // reacts to destroy also clears up here.
    a.callbacks.destroy = [&](int32_t v) { destroyed.push_back(v); };
    const int32_t kept = a.Instantiate("Soldier", {}, {});
    // The call still returns an id, since the refusal comes only later through the error callback.
    const int32_t over_views = a.Instantiate("Soldier", {}, {});  // over the views bound
    ASSERT_TRUE(w.PumpUntil([&] { return errors.size() == 1; }));
    EXPECT_EQ(errors[0], ErrorCode::LimitExceeded);
    EXPECT_EQ(destroyed, (std::vector<int32_t>{over_views}));
    EXPECT_EQ(a.GetView(over_views), nullptr);
    EXPECT_NE(a.GetView(kept), nullptr);

    // B fills its cache with global entries, which are never dropped: its object is refused.
    b.callbacks.error = [&](MsgKind, ErrorCode e, const std::string&) { errors.push_back(e); };
    const EventOptions global{Receivers::Others, CacheOption::RoomGlobal};
    ASSERT_TRUE(b.RaiseEvent(2, Payload(0, 1), global));
    ASSERT_TRUE(b.RaiseEvent(2, Payload(0, 2), global));
    const int32_t over_cache = b.Instantiate("Soldier", {}, {});
    ASSERT_TRUE(
        w.PumpUntil([&] { return errors.size() == 2 && b.GetView(over_cache) == nullptr; }));
    EXPECT_EQ(errors[1], ErrorCode::CacheFull);
    // Without this extra time the checks on C could pass merely because an object had not arrived
    // yet.
    w.Pump(30);
    // Nobody else ever saw the refused objects.
    EXPECT_NE(c.GetView(kept), nullptr);
    EXPECT_EQ(c.GetView(over_views), nullptr);
    EXPECT_EQ(c.GetView(over_cache), nullptr);
}

TEST_F(NexoEvents, ObjectsHaveOwnersAndOnlyOwnerOrMasterDestroys) {
    Recorder rb;
    rb.Attach(b);
    int local_instantiations = 0;
    c.callbacks.instantiate = [&](const ViewInfo& v) {
        if (v.is_mine) ++local_instantiations;
    };
    const int32_t vc = c.Instantiate("Soldier", {1, 2, 3}, {0, 1, 0, 0}, Value("loadout"));
    // Nothing is pumped between the call and this check, so the callback must have run inside
    // Instantiate.
    EXPECT_EQ(local_instantiations, 1);  // the local object exists at once
    EXPECT_TRUE(c.IsMine(vc));
    ASSERT_TRUE(w.PumpUntil([&] { return b.GetView(vc) != nullptr; }));
    const ViewInfo* seen = b.GetView(vc);
    // These fields are read through the pointer while the object still exists; A destroys it
    // further down.
    EXPECT_EQ(seen->owner, c.LocalActor());
    EXPECT_EQ(seen->position, (Vector3{1, 2, 3}));
    EXPECT_EQ(seen->rotation, (Quaternion{0, 1, 0, 0}));
    EXPECT_EQ(seen->data, Value("loadout"));
    EXPECT_FALSE(b.IsMine(vc));

    // A non-owner who is not master may not destroy it.
    EXPECT_FALSE(b.Destroy(vc));
    // The master may.
    ASSERT_TRUE(a.IsMasterClient());
    ASSERT_TRUE(a.Destroy(vc));
    // The master's destroy must also remove the object from its owner C, not just from the
    // bystander B.
    ASSERT_TRUE(w.PumpUntil([&] { return !b.GetView(vc) && !c.GetView(vc); }));

    // View ids are never reused, not even after a destroy or a rejoin.
    std::set<int32_t> ids{vc};
    for (int i = 0; i < 3; ++i) {
        int32_t v = c.Instantiate("Soldier", {}, {});
        // insert reports false in second when the id is already in the set, so any repeat fails
        // here. Each object is destroyed before the next is made, which leaves its id free to be
        // wrongly handed out again.
        EXPECT_TRUE(ids.insert(v).second);
        ASSERT_TRUE(c.Destroy(v));
    }
    ASSERT_TRUE(c.LeaveRoom());
    ASSERT_TRUE(w.PumpUntil([&] { return !c.InRoom(); }));
    ASSERT_TRUE(c.JoinRoom(a.CurrentRoom()->name));
    ASSERT_TRUE(w.PumpUntil([&] { return c.InRoom(); }));
    EXPECT_TRUE(ids.insert(c.Instantiate("Soldier", {}, {})).second);
}

TEST_F(NexoEvents, TrafficIsHeldWhileLoadingAndDeliveredInOrder) {
    Recorder rc;
    rc.Attach(c);
    // Loading is switched on before any traffic is raised, so everything below falls into the held
    // period.
    c.SetLoading(true);
    const int32_t va = a.Instantiate("Soldier", {}, {});
    ASSERT_TRUE(a.RaiseEvent(17, Payload(va, 1)));
    ASSERT_TRUE(a.SetRoomProperties({{"gs", Value(true)}}));
    // Across senders the order is the server's: B answers once it has A's traffic.
    ASSERT_TRUE(w.PumpUntil([&] { return Find(b.CurrentRoom()->properties, "gs") != nullptr; }));
    ASSERT_TRUE(b.RaiseEvent(1, Payload(va, 2)));
    w.Pump(100);
    EXPECT_TRUE(rc.log.empty());
    // Property changes are held like objects and events: B already sees "gs", while C's copy of
    // the room does not.
    EXPECT_EQ(Find(c.CurrentRoom()->properties, "gs"), nullptr);
    c.SetLoading(false);
    // Three entries and not four, because the recorder does not log property changes.
    ASSERT_TRUE(w.PumpUntil([&] { return rc.log.size() == 3; }));
    EXPECT_EQ(rc.log[0], "inst " + std::to_string(va) + " Soldier");
    EXPECT_EQ(rc.log[1].substr(0, 5), "ev 17");
    EXPECT_EQ(rc.log[2].substr(0, 4), "ev 1");
    // The property was set between the two events, so with delivery in order it must be in place
    // once the last event has arrived.
    EXPECT_EQ(*Find(c.CurrentRoom()->properties, "gs"), Value(true));
}

}  // namespace
}  // namespace nexo::test
