// The room rules on the transport-free core: membership and the master choice, properties with
// compare-and-set, the event cache replayed to late joiners, ownership of views, and strikes
// that mark a session for the loop to disconnect.
#include <gtest/gtest.h>

#include "core_harness.h"

namespace nexo::test {
namespace {

using K = MsgKind;

// Three players are the least that show this: once a has gone, b can take over as master while c
// only watches, and c's outbox records the order of the notices.
TEST(NexoRoomCore, MasterPassesToTheEarliestJoinerBeforeTheLeaveNotice) {
    CoreHarness h;
    Session* a = h.Join("a");
    Session* b = h.Join("b");
    Session* c = h.Join("c");
    h.Feed(*a, Create("r"));
    h.Feed(*b, JoinMsg("r"));
    h.Feed(*c, JoinMsg("r"));
    // The joiner's first message is a snapshot of the whole room, already counting the joiner
    // itself: 3 players once c is in.
    auto joined = h.Take(*c);
    ASSERT_EQ(joined.front().kind, K::RoomJoined);
    EXPECT_EQ(joined.front().master, a->actor);
    EXPECT_EQ(joined.front().players.size(), 3u);
    // Take also empties the outbox. Discarding the join notices here lets the exact comparisons
    // below see only what the leave produced.
    h.Take(*a);
    h.Take(*b);

    h.Feed(*a, Msg(K::LeaveRoom));
    EXPECT_EQ(CoreHarness::Kinds(h.Take(*a)), std::vector<K>{K::LeftRoom});
    auto seen = h.Take(*c);
    // The new master is announced while the old one is still listed, so a client never holds a
    // room whose master is a player it has already removed.
    ASSERT_EQ(CoreHarness::Kinds(seen), (std::vector<K>{K::MasterChanged, K::PlayerLeft}));
    EXPECT_EQ(seen[0].actor, b->actor);
    EXPECT_EQ(h.core.FindRoom("r")->master, b->actor);

    // The last one out closes the room; its name is free again.
    h.Feed(*b, Msg(K::LeaveRoom));
    h.Feed(*c, Msg(K::LeaveRoom));
    EXPECT_EQ(h.core.FindRoom("r"), nullptr);
    h.Feed(*a, Create("r"));
    // Creating a room is answered with the same RoomJoined as joining one. a's outbox was emptied
    // after its leave, so the front message belongs to this second Create.
    EXPECT_EQ(h.Take(*a).front().kind, K::RoomJoined);
}

// Each row sets up the room a creates and names the room b asks for. A new harness per row keeps
// the room "r" of one row from colliding with that of the next.
TEST(NexoRoomCore, JoinsAreRefusedByRoomState) {
    struct Case {
        const char* name;
        uint8_t max_players;
        uint8_t flags;
        const char* join;
        ErrorCode want;
    };
    // In the "full" row the creator already fills the room: max_players is 1 and a holds that
    // place before b asks.
    const Case cases[] = {
        {"open room with space", 3, kFlagOpen | kFlagVisible, "r", ErrorCode::Ok},
        {"full", 1, kFlagOpen | kFlagVisible, "r", ErrorCode::RoomFull},
        {"closed", 3, kFlagVisible, "r", ErrorCode::RoomClosed},
        {"no such room", 3, kFlagOpen, "elsewhere", ErrorCode::RoomNotFound},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        CoreHarness h;
        Session* a = h.Join();
        Session* b = h.Join();
        ClientMessage create = Create("r");
        create.max_players = tc.max_players;
        create.flags = tc.flags;
        h.Feed(*a, create);
        h.Feed(*b, JoinMsg(tc.join));
        auto got = h.Take(*b);
        // A join gets exactly one answer, either the snapshot or the refusal. This has to be an
        // ASSERT because got[0] is read right after it.
        ASSERT_EQ(got.size(), 1u);
        if (tc.want == ErrorCode::Ok) {
            EXPECT_EQ(got[0].kind, K::RoomJoined);
        } else {
            EXPECT_EQ(got[0].kind, K::OpFailed);
            EXPECT_EQ(got[0].error, tc.want);
        }
    }
}

// Each row starts from round = 1 and map = "a", and b, who is not the master, asks to set round to
// 5 under the row's expected values. The write must apply as a whole or leave the room untouched.
TEST(NexoRoomCore, CompareAndSetAppliesOnlyWhenEveryExpectedValueHolds) {
    struct Case {
        const char* name;
        Table expected;
        bool accepted;
    };
    // An empty Value() as the expected value means that the key must be absent: it fails for
    // "round", which is set, and holds for "winner", which is not. In the last row round matches
    // but map is "a" and not "b", and that one mismatch refuses the whole write.
    const Case cases[] = {
        {"matches", {{"round", Value(1)}}, true},
        {"differs", {{"round", Value(2)}}, false},
        {"expects absent, is present", {{"round", Value()}}, false},
        {"expects absent, is absent", {{"winner", Value()}}, true},
        {"one of two differs", {{"round", Value(1)}, {"map", Value("b")}}, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        CoreHarness h;
        Session* a = h.Join();
        Session* b = h.Join();
        ClientMessage create = Create("r");
        create.props = {{"round", Value(1)}, {"map", Value("a")}};
        h.Feed(*a, create);
        h.Feed(*b, JoinMsg("r"));
        h.Take(*a);
        h.Take(*b);

        ClientMessage set = Msg(K::SetProperties);
        // An arbitrary number that must come back in a rejection, so the sender can tell which of
        // its writes was refused.
        set.seq = 7;
        set.props = {{"round", Value(5)}};
        set.has_expected = true;
        set.expected = tc.expected;
        h.Feed(*b, set);
        auto to_a = h.Take(*a);
        auto to_b = h.Take(*b);
        // This refers to the live room rather than a copy, and is taken after the Feed, so it
        // shows what the write left behind.
        const Table& room = h.core.FindRoom("r")->props;
        if (tc.accepted) {
            EXPECT_EQ(*Find(room, "round"), Value(5));
            // An accepted change goes to everybody in the room, the writer included. A refused one
            // is answered to the writer alone, which is why to_a must be empty in the other
            // branch.
            ASSERT_EQ(CoreHarness::Kinds(to_a), std::vector<K>{K::PropertiesChanged});
            EXPECT_EQ(to_a[0].writer, b->actor);
            EXPECT_EQ(CoreHarness::Kinds(to_b), std::vector<K>{K::PropertiesChanged});
        } else {
            EXPECT_EQ(*Find(room, "round"), Value(1));
            EXPECT_TRUE(to_a.empty());
            ASSERT_EQ(CoreHarness::Kinds(to_b), std::vector<K>{K::PropertiesRejected});
            EXPECT_EQ(to_b[0].error, ErrorCode::CompareFailed);
            EXPECT_EQ(to_b[0].seq, 7u);
            // The current values of every key involved come back.
            EXPECT_EQ(*Find(to_b[0].props, "round"), Value(1));
        }
    }
}

// Four events with different cache options are raised and one of their senders leaves before c
// joins. Code 1 survives because a is still there and code 3 because it is global; code 2 went
// with b and code 4 was not cached at all.
TEST(NexoRoomCore, ALateJoinerGetsTheCacheInOrderWithoutTheLeaversOwnEntries) {
    CoreHarness h;
    Session* a = h.Join();
    Session* b = h.Join();
    h.Feed(*a, Create("r"));
    h.Feed(*b, JoinMsg("r"));

    ClientMessage inst = Msg(K::Instantiate);
    inst.name = "Character";
    // View ids are handed out in blocks, one block of kViewIdsPerActor for each actor number. The
    // block's base id itself is refused, so base + 1 is the first an actor can use.
    inst.view_id = a->actor * kViewIdsPerActor + 1;
    h.Feed(*a, inst);
    auto event = [](uint8_t code, CacheOption cache) {
        ClientMessage e = Msg(K::RaiseEvent);
        e.code = code;
        e.cache = cache;
        e.payload = Value(Array{Value(int32_t(code))});
        return e;
    };
    h.Feed(*a, event(1, CacheOption::Room));
    h.Feed(*b, event(2, CacheOption::Room));
    h.Feed(*b, event(3, CacheOption::RoomGlobal));
    h.Feed(*a, event(4, CacheOption::None));
    h.Feed(*b, Msg(K::LeaveRoom));  // b's own entries go, its global one stays

    Session* c = h.Join();
    h.Feed(*c, JoinMsg("r"));
    auto got = h.Take(*c);
    // The snapshot has to come first, since the views and events after it refer to players it
    // introduces. The replay then keeps the order in which the entries were cached.
    ASSERT_EQ(CoreHarness::Kinds(got),
              (std::vector<K>{K::RoomJoined, K::Instantiated, K::Event, K::Event}));
    EXPECT_EQ(got[1].view_id, inst.view_id);
    EXPECT_EQ(got[2].code, 1);
    EXPECT_EQ(got[2].actor, a->actor);
    EXPECT_EQ(got[3].code, 3);
}

// The three sessions stand for the three roles: a is the master, b owns the view, and c is
// neither.
TEST(NexoRoomCore, OnlyTheOwnerOrTheMasterMayTouchAView) {
    CoreHarness h;
    Session* a = h.Join();  // master
    Session* b = h.Join();
    Session* c = h.Join();
    h.Feed(*a, Create("r"));
    h.Feed(*b, JoinMsg("r"));
    h.Feed(*c, JoinMsg("r"));
    ClientMessage inst = Msg(K::Instantiate);
    inst.name = "Crate";
    inst.view_id = b->actor * kViewIdsPerActor + 1;
    h.Feed(*b, inst);

    // Not in one's own block, or reused: refused and counted.
    for (int32_t id : {c->actor * kViewIdsPerActor + 1, a->actor * kViewIdsPerActor + 1,
                       b->actor * kViewIdsPerActor, int32_t(INT32_MIN), int32_t(INT32_MAX)}) {
        SCOPED_TRACE(id);
        // The message differs from the accepted one in its id alone, so a refusal can only be due
        // to that id. The two int32 extremes check that the block test also holds at the ends of
        // the range.
        inst.view_id = id;
        h.Take(*b);
        h.Feed(*b, inst);
        auto got = h.Take(*b);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().kind, K::OpFailed);
        EXPECT_EQ(got.back().error, ErrorCode::InvalidArgument);
    }

    ClientMessage destroy = Msg(K::Destroy);
    destroy.view_id = b->actor * kViewIdsPerActor + 1;
    // Drops the notices c has gathered so far, such as that of b's view, so that the refusal is
    // what c's next Take returns.
    h.Take(*c);
    h.Feed(*c, destroy);
    EXPECT_EQ(h.Take(*c).back().error, ErrorCode::NotOwner);
    // One view is left, so c's Destroy changed nothing and none of the five refused ids above
    // created a view.
    EXPECT_EQ(h.core.FindRoom("r")->views.size(), 1u);
    h.Feed(*a, destroy);  // the master may
    EXPECT_TRUE(h.core.FindRoom("r")->views.empty());
    EXPECT_EQ(CoreHarness::Kinds(h.Take(*c)), std::vector<K>{K::Destroyed});
}

// The filter works on single items, not on the packet: a sends one item for its own view and one
// from b's block, and the first must still arrive.
TEST(NexoRoomCore, StreamItemsOfViewsTheSenderDoesNotOwnAreDropped) {
    CoreHarness h;
    Session* a = h.Join();
    Session* b = h.Join();
    h.Feed(*a, Create("r"));
    h.Feed(*b, JoinMsg("r"));
    ClientMessage inst = Msg(K::Instantiate);
    inst.name = "Character";
    inst.view_id = a->actor * kViewIdsPerActor + 1;
    h.Feed(*a, inst);
    // Emptying a's outbox here is what gives the last check its meaning: a must receive neither
    // its own stream back nor an error for the dropped item.
    h.Take(*a);
    h.Take(*b);

    ClientMessage stream = Msg(K::Stream);
    // The second id lies in the block of b, who has not instantiated a view. Two items go in and
    // one comes out.
    for (int32_t view : {inst.view_id, b->actor * kViewIdsPerActor + 1}) {
        StreamItem item;
        item.view_id = view;
        item.payload = Value(Array{Value(1.5f)});
        stream.streams.push_back(item);
    }
    h.Feed(*a, stream);
    auto got = h.Take(*b);
    ASSERT_EQ(CoreHarness::Kinds(got), std::vector<K>{K::StreamData});
    ASSERT_EQ(got[0].streams.size(), 1u);
    EXPECT_EQ(got[0].streams[0].view_id, inst.view_id);
    EXPECT_TRUE(h.transport.outbox[a].empty());  // never echoed to the owner
}

// ENet drops an unreliable packet older than the newest on its channel: two senders' streams on
// one channel dropped each other's items whenever jitter reordered them.
TEST(NexoRoomCore, EachSendersStreamsAreRelayedOnAChannelOfTheirOwn) {
    CoreHarness h;
    std::vector<Session*> players;
    for (int i = 0; i < 3; ++i) players.push_back(h.Join());
    h.Feed(*players[0], Create("r"));
    for (int i = 1; i < 3; ++i) h.Feed(*players[i], JoinMsg("r"));
    // Each packet names the sender's own first view, because items for other views would be
    // dropped before they reach a channel.
    auto stream_of = [](Session* s) {
        ClientMessage m = Msg(K::Stream);
        StreamItem item;
        item.view_id = s->actor * kViewIdsPerActor + 1;
        item.payload = Value(Array{Value(1.5f)});
        m.streams.push_back(item);
        return m;
    };
    // The views have to exist before the streams are sent, as a stream item counts only for a view
    // its sender owns.
    for (Session* s : {players[0], players[1]}) {
        ClientMessage inst = Msg(K::Instantiate);
        inst.name = "Character";
        inst.view_id = s->actor * kViewIdsPerActor + 1;
        h.Feed(*s, inst);
    }
    for (Session* s : players) h.transport.outbox[s].clear();

    h.Feed(*players[0], stream_of(players[0]));
    h.Feed(*players[1], stream_of(players[1]));
    // Read from the raw outbox and not through Take, because the channel is recorded with the sent
    // packet and is not part of the message.
    const auto& got = h.transport.outbox[players[2]];
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].channel, StreamChannelOf(players[0]->actor));
    EXPECT_EQ(got[1].channel, StreamChannelOf(players[1]->actor));
    // Needed beside the two checks above, which would still pass if StreamChannelOf gave both
    // actors the same channel.
    EXPECT_NE(got[0].channel, got[1].channel);
    for (const auto& sent : got) {
        EXPECT_NE(sent.channel, kChannelReliable);
        // ENet refuses to send on a channel number at or past the count agreed for the peer, so a
        // stream channel must stay below it.
        EXPECT_LT(sent.channel, kChannelCount);
    }
}

TEST(NexoRoomCore, StrikesMarkTheSessionAndTheLoopDisconnectsItOnce) {
    ServerConfig cfg = CoreHarness::Quiet();
    cfg.max_strikes = 2;
    CoreHarness h(cfg);
    Session* a = h.Join();
    Session* b = h.Join();
    h.Feed(*a, Create("r"));
    h.Feed(*b, JoinMsg("r"));
    h.Take(*a);

    // A second hello is out of state; the third strike is one too many.
    Session* bad = b;
    for (int i = 0; i < 3; ++i) h.Feed(*bad, Msg(K::Hello));
    // The transport keeps a list of reasons for each session, so closing the same session twice
    // would show up as a second entry.
    ASSERT_EQ(h.transport.closed[bad].size(), 1u);
    EXPECT_EQ(h.transport.closed[bad][0], DisconnectReason::ProtocolViolation);
    EXPECT_TRUE(bad->closing);
    // Its room heard it leave; nothing more is sent to it.
    EXPECT_EQ(CoreHarness::Kinds(h.Take(*a)), std::vector<K>{K::PlayerLeft});
    h.transport.outbox[bad].clear();
    // A live session gets a TimeReply to this request, so an empty outbox shows that input from a
    // closing session is ignored.
    h.Feed(*bad, Msg(K::TimeRequest));
    EXPECT_TRUE(h.transport.outbox[bad].empty());
}

// Two limits work together: how many connections one address may hold, and how many of the last
// slots are kept for addresses that have none yet.
TEST(NexoRoomCore, ConnectionsPerAddressAndTheSlotsKeptForNewAddresses) {
    struct Case {
        const char* name;
        uint32_t per_address, reserved, max_clients;
        std::vector<uint32_t> addresses;  // one connection each, in order
        std::vector<bool> accepted;
    };
    // In "kept slots" the per-address bound of 10 plays no part. Three connections from address 1
    // leave 2 of 5 slots, so its fourth is refused, while addresses 2 and 3 take one each. In the
    // row without a bound, 0 switches the per-address limit off.
    const Case cases[] = {
        {"under every bound", 3, 1, 10, {1, 1, 2}, {true, true, true}},
        {"per-address bound", 2, 1, 10, {1, 1, 1, 2}, {true, true, false, true}},
        {"no per-address bound", 0, 1, 10, {1, 1, 1, 1}, {true, true, true, true}},
        // With 2 slots left, only an address without a connection gets one.
        {"kept slots", 10, 2, 5, {1, 1, 1, 1, 2, 3}, {true, true, true, false, true, true}},
        {"full", 10, 1, 2, {1, 2, 3}, {true, true, false}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ServerConfig cfg = CoreHarness::Quiet();
        cfg.max_connections_per_address = tc.per_address;
        cfg.reserved_slots = tc.reserved;
        cfg.max_clients = tc.max_clients;
        CoreHarness h(cfg);
        std::vector<bool> got;
        // Connect returns null on refusal, which the vector<bool> stores as false. Each attempt
        // brings a link of its own, whether or not it is accepted.
        for (uint32_t a : tc.addresses) got.push_back(h.core.Connect(&h.links.emplace_back(), a));
        EXPECT_EQ(got, tc.accepted);
    }
    // A slot comes back when its connection goes.
    ServerConfig cfg = CoreHarness::Quiet();
    cfg.max_connections_per_address = 1;
    CoreHarness h(cfg);
    Session* first = h.core.Connect(&h.links.emplace_back(), 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(h.core.Connect(&h.links.emplace_back(), 7), nullptr);
    // The core has to give back the address's count here. With a bound of 1, address 7 could
    // otherwise not connect again.
    h.core.Disconnected(*first);
    EXPECT_NE(h.core.Connect(&h.links.emplace_back(), 7), nullptr);
}

TEST(NexoRoomCore, JoinsPastTheServersPlayerBoundAreRefusedAsServerFull) {
    ServerConfig cfg = CoreHarness::Quiet();
    // This bound counts the players in rooms across the whole server, not per room, so even
    // creating an empty room is refused once a and b are in one.
    cfg.max_room_members = 2;
    CoreHarness h(cfg);
    Session* a = h.Join();
    Session* b = h.Join();
    Session* c = h.Join();
    h.Feed(*a, Create("r"));
    h.Feed(*b, JoinMsg("r"));
    for (const ClientMessage& m : {JoinMsg("r"), Create("other"), Msg(MsgKind::JoinRandom)}) {
        SCOPED_TRACE(MsgKindName(m.kind));
        h.Feed(*c, m);
        auto got = h.Take(*c);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, K::OpFailed);
        // Create, join and random join share the same refusal, so failed_op is what tells the
        // client which request it answers.
        EXPECT_EQ(got[0].failed_op, m.kind);
        EXPECT_EQ(got[0].error, ErrorCode::ServerFull);
        EXPECT_EQ(got[0].text, "server full");
    }
    EXPECT_TRUE(h.transport.closed.empty());  // a refusal, not a strike
    // b stays connected and only leaves the room, which is enough to free a place: the bound
    // follows room membership, not connections.
    h.Feed(*b, Msg(K::LeaveRoom));
    h.Feed(*c, JoinMsg("r"));
    EXPECT_EQ(h.Take(*c).front().kind, K::RoomJoined);
}

TEST(NexoRoomCore, APacketOverTheBoundIsAnsweredAndTheSessionGoesOn) {
    CoreHarness h;
    Session* a = h.Join();
    // One byte over the limit, the smallest packet that must be refused.
    std::vector<uint8_t> big(h.cfg.limits.max_packet_bytes + 1, 0);
    // The first byte of a packet is its kind, which lets the answer name the failed operation for
    // a packet that is refused for its size.
    big[0] = static_cast<uint8_t>(K::RaiseEvent);
    h.FeedBytes(*a, kChannelReliable, big);
    auto got = h.Take(*a);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, K::OpFailed);
    EXPECT_EQ(got[0].failed_op, K::RaiseEvent);
    EXPECT_EQ(got[0].error, ErrorCode::LimitExceeded);
    EXPECT_EQ(got[0].text, "packet over 65536 bytes");
    h.Feed(*a, Msg(K::TimeRequest));
    EXPECT_EQ(CoreHarness::Kinds(h.Take(*a)), std::vector<K>{K::TimeReply});
}

TEST(NexoRoomCore, CachedEventsStopAtTheRoomsBytesAndAPeerThatDoesNotDrainIsDropped) {
    ServerConfig cfg = CoreHarness::Quiet();
    cfg.max_cache_bytes_per_room = 64 * 1024;
    // A full cache and two packets of the largest size fit in the queue, so replaying the cache to
    // a joiner does not by itself get it dropped.
    cfg.max_queued_bytes_per_client = cfg.max_cache_bytes_per_room + 2 * cfg.limits.max_packet_bytes;
    CoreHarness h(cfg);
    Session* a = h.Join();
    Session* b = h.Join();
    h.Feed(*a, Create("r"));
    h.Feed(*b, JoinMsg("r"));
    ClientMessage e = Msg(K::RaiseEvent);
    e.cache = CacheOption::RoomGlobal;
    e.payload = Value(std::string(3000, 'x'));
    int cached = 0;
    for (int i = 0; i < 40; ++i) {
        // An accepted event brings its sender no answer, so after this Take whatever a receives is
        // the refusal.
        h.Take(*a);
        h.Feed(*a, e);
        auto answer = h.Take(*a);
        if (!answer.empty()) {
            EXPECT_EQ(answer[0].error, ErrorCode::CacheFull);
            break;
        }
        ++cached;
    }
    // 21 payloads of 3000 bytes make 63000 and a 22nd would make 66000, past 65536. The count
    // holds while an entry costs at most 3120 bytes, so a larger overhead per entry would change
    // it.
    EXPECT_EQ(cached, 21);  // 21 of about 3 KiB fill 64 KiB
    EXPECT_LE(h.core.cache_bytes(), cfg.max_cache_bytes_per_room);

    // b stops acknowledging: once its queue would pass the bound it is disconnected, and the
    // room goes on without it.
    h.transport.drains = false;
    // The cache is full by now, so a cached event would be refused with CacheFull and would not
    // add to b's queue.
    e.cache = CacheOption::None;
    e.payload = Value(std::string(4000, 'y'));
    // The loop ends with the first disconnect. With packets of up to 65536 bytes the queue bound
    // is 196608, which payloads of 4000 pass at about the 50th, within the 60 tries.
    for (int i = 0; i < 60 && h.transport.closed.empty(); ++i) h.Feed(*a, e);
    ASSERT_EQ(h.transport.closed.size(), 1u);
    EXPECT_EQ(h.transport.closed.begin()->first, b);
    EXPECT_EQ(h.transport.closed.begin()->second,
              std::vector<DisconnectReason>{DisconnectReason::NotDraining});
    // The packet that would have passed the bound was not queued, so the count stays within it
    // even for the session being dropped.
    EXPECT_LE(b->queued_bytes, cfg.max_queued_bytes_per_client);
    EXPECT_EQ(h.core.FindRoom("r")->members.size(), 1u);
}

}  // namespace
}  // namespace nexo::test
