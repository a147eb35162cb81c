// A hostile client speaking raw ENet: malformed, oversized, spoofed and out-of-room requests
// leave the server up and the honest clients' room as it was.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include "nexo_test_util.h"

namespace nexo::test {
namespace {

// One raw ENet connection to the server, driven by hand.
class RawPeer {
public:
    // Only starts the connection: the host has room for one peer, and connected() turns true once
    // Service has seen the connect event.
    explicit RawPeer(uint16_t port) {
        enet_initialize();
        host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
        ENetAddress addr{};
        enet_address_set_host_ip(&addr, "127.0.0.1");
        addr.port = port;
        peer_ = enet_host_connect(host_, &addr, kChannelCount, 0);
    }
    ~RawPeer() {
        // The immediate disconnect tells the server without waiting for an event. It is skipped
        // once the connection has ended, and it must come before the host is destroyed, since the
        // peer belongs to the host.
        if (peer_ && connected_) enet_peer_disconnect_now(peer_, 0);
        enet_host_destroy(host_);
    }

    // Handles whatever is waiting and returns. The zero timeout matters because the honest clients
    // are pumped on the same thread and must not be held up.
    void Service() {
        ENetEvent ev;
        while (host_ && enet_host_service(host_, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                connected_ = false;
                disconnected_ = true;
                disconnect_data_ = ev.data;
            }
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                ServerMessage m;
                // Only messages that parse are kept, so a test waiting for an answer does not see
                // one that fails to decode. The packet is destroyed either way, as ENet hands its
                // ownership to the receiver.
                if (ParseServerMessage(ev.packet->data, ev.packet->dataLength, Limits{}, m))
                    received.push_back(std::move(m));
                enet_packet_destroy(ev.packet);
            }
        }
    }
    // Sends bytes with no check of their own. ENet copies them into the packet, so the vector may
    // be a temporary. Packets on kChannelStream go unreliably and may be lost; on other channels
    // they are reliable and keep their order.
    void SendBytes(const std::vector<uint8_t>& bytes, uint8_t channel = kChannelReliable) {
        ENetPacket* p = enet_packet_create(
            bytes.data(), bytes.size(), channel == kChannelStream ? 0 : ENET_PACKET_FLAG_RELIABLE);
        // A queued packet belongs to ENet; when queuing fails it is still ours and has to be freed
        // here.
        if (enet_peer_send(peer_, channel, p) != 0) enet_packet_destroy(p);
        // Pushes the packet out now instead of at the next Service, which lets a test send a burst
        // without pumping in between.
        enet_host_flush(host_);
    }
    void Send(const ClientMessage& m, uint8_t channel = kChannelReliable) {
        Writer w(Limits{});
        EncodeClientMessage(m, w);  // the raw peer sends what it likes, limits or not
        SendBytes(w.data(), channel);
    }
    // The errors the server answered with, in order.
    std::vector<ErrorCode> Errors() const {
        std::vector<ErrorCode> e;
        for (const auto& m : received)
            if (m.kind == MsgKind::OpFailed || m.kind == MsgKind::PropertiesRejected)
                e.push_back(m.error);
        return e;
    }
    // Searches from the newest message back and gives null if there is none of that kind. The
    // pointer goes into received, so it must not be kept across a Service call, which may grow the
    // vector.
    const ServerMessage* Last(MsgKind kind) const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }

    bool connected() const { return connected_; }
    bool disconnected() const { return disconnected_; }
    uint32_t disconnect_data() const { return disconnect_data_; }
    std::vector<ServerMessage> received;

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    // Stays set once the connection has ended, which tells a dropped peer from one that has not
    // connected yet, as both have connected_ false.
    bool disconnected_ = false;
    // The number sent along with the disconnect; the tests compare it with DisconnectReason
    // values.
    uint32_t disconnect_data_ = 0;
};

ClientMessage Hello() {
    ClientMessage m;
    m.kind = MsgKind::Hello;
    m.app_id = "sortie";
    m.app_version = "1";
    m.name = "Mallory";
    return m;
}

class NexoHostile : public testing::Test {
protected:
    // Builds the state that ExpectHonestRoomIntact later looks for: two players, a view each, and
    // "rs" at 3. A failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(w.started);
        ASSERT_TRUE(w.ConnectAll());
        ASSERT_TRUE(MakeRoom(w, a, {&b}));
        va = a.Instantiate("Soldier", {}, {});
        vb = b.Instantiate("Soldier", {}, {});
        ASSERT_TRUE(a.SetRoomProperties({{"rs", Value(int32_t{3})}}));
        ASSERT_TRUE(a.RaiseEvent(1, Value(Array{Value(va), Value(int32_t{1})}),
                                 {Receivers::Others, CacheOption::Room}));
        ASSERT_TRUE(w.PumpUntil([&] { return a.GetView(vb) && b.GetView(va); }));
        // Attached only after both views have arrived, so that the instantiation of va during
        // setup is not recorded as a foreign view.
        b.callbacks.instantiate = [&](const ViewInfo& v) { foreign_views.push_back(v.view_id); };
        b.callbacks.destroy = [&](int32_t id) { destroyed.push_back(id); };
        b.callbacks.stream = [&](int32_t id, const Array&) { streamed.push_back(id); };
        b.AddEventListener([&](const EventData& e) { events.push_back(e); });
    }

    // Runs the raw peer and the honest clients until cond() or the time is up.
    bool Drive(RawPeer& raw, const std::function<bool()>& cond, int ms = 3000) {
        // The raw peer is served inside the condition, so each round runs the honest clients, then
        // the raw peer, then the test. A plain w.Pump leaves the raw peer unserved, and answers to
        // it wait for the next Drive.
        return w.PumpUntil(
            [&] {
                raw.Service();
                return cond();
            },
            ms);
    }

    // The honest room is as the setup left it.
    void ExpectHonestRoomIntact() {
        for (Client* x : {&a, &b}) {
            EXPECT_TRUE(x->IsConnected());
            ASSERT_TRUE(x->InRoom());
            // Exactly two players, so a raw peer that joined must have left, and both clients must
            // have heard of it, before this is called.
            EXPECT_EQ(x->CurrentRoom()->players.size(), 2u);
            EXPECT_EQ(*Find(x->CurrentRoom()->properties, "rs"), Value(int32_t{3}));
            EXPECT_NE(x->GetView(va), nullptr);
            EXPECT_NE(x->GetView(vb), nullptr);
        }
        EXPECT_TRUE(destroyed.empty());
        EXPECT_TRUE(streamed.empty());
        // Checked before the probe event below, because the fixture's own listener records that
        // one too. A second call in the same test would therefore fail here unless events is
        // cleared in between.
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(foreign_views.empty());
        // And the room still works for them.
        int heard = 0;
        auto id = b.AddEventListener([&](const EventData&) { ++heard; });
        ASSERT_TRUE(a.RaiseEvent(3, Value(int32_t{0})));
        EXPECT_TRUE(w.PumpUntil([&] { return heard == 1; }));
        // The listener holds a reference to the local counter, so it has to go before the function
        // returns.
        b.RemoveEventListener(id);
    }

    // Declared first because a and b are made from it. The references stay good as more clients
    // are added, since the world holds each client by its own pointer.
    World w;
    Client& a = w.AddClient("A");
    Client& b = w.AddClient("B");
    int32_t va = 0, vb = 0;
    std::vector<int32_t> foreign_views, destroyed, streamed;
    std::vector<EventData> events;
};

TEST_F(NexoHostile, MalformedAndOversizedInputIsRefused) {
    RawPeer raw(w.service.endpoint().port);
    ASSERT_TRUE(Drive(raw, [&] { return raw.connected(); }));
    raw.Send(Hello());
    ASSERT_TRUE(Drive(raw, [&] { return raw.Last(MsgKind::Welcome) != nullptr; }));

    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Eight leading bytes, a pair repeated 200 times and a closing byte make 409 bytes, so this
    // message is refused for its depth while being small.
    std::vector<uint8_t> deep = {static_cast<uint8_t>(MsgKind::RaiseEvent), 1, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 200; ++i) deep.insert(deep.end(), {9, 1});
    deep.push_back(0);
    std::vector<uint8_t> huge_string = {
        static_cast<uint8_t>(MsgKind::SetNickname), 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    const std::vector<Bad> bad = {
        {"empty", {}},
        {"unknown kind", {250, 1, 2, 3}},
        {"server message kind", {static_cast<uint8_t>(MsgKind::Welcome), 0, 0, 0, 0}},
        {"truncated hello-sized event", {static_cast<uint8_t>(MsgKind::RaiseEvent), 1}},
        {"nested too deep", deep},
        {"string length over everything", huge_string},
        {"array count lie",
         {static_cast<uint8_t>(MsgKind::RaiseEvent), 1, 0, 0, 0, 0, 0, 0, 9, 0xFF, 0xFF, 0x03}},
    };
    for (const Bad& x : bad) raw.SendBytes(x.bytes);
    // Seven inputs are sent and six answers awaited, so one of them may go unanswered. Those that
    // do come must all be Malformed.
    ASSERT_TRUE(Drive(raw, [&] { return raw.Errors().size() >= bad.size() - 1; }));
    for (ErrorCode e : raw.Errors()) EXPECT_EQ(e, ErrorCode::Malformed);
    // Gives any side effect time to reach the honest clients before they are examined.
    w.Pump(50);

    // A packet over the message bound never reaches the decoder; its sender is told at once
    // and its connection goes on.
    const size_t errors = raw.Errors().size();
    raw.SendBytes(std::vector<uint8_t>(200 * 1024, 9));
    ASSERT_TRUE(Drive(raw, [&] { return raw.Errors().size() > errors; }));
    EXPECT_EQ(raw.Errors().back(), ErrorCode::LimitExceeded);
    // An ordinary request afterwards shows that the connection was kept and is still being
    // answered.
    ClientMessage time;
    time.kind = MsgKind::TimeRequest;
    raw.Send(time);
    EXPECT_TRUE(Drive(raw, [&] { return raw.Last(MsgKind::TimeReply) != nullptr; }));
    ExpectHonestRoomIntact();
    EXPECT_GE(w.service.server().stats().malformed, bad.size() - 1);
}

TEST_F(NexoHostile, SpoofedAndNonMemberRequestsAreRefused) {
    RawPeer raw(w.service.endpoint().port);
    ASSERT_TRUE(Drive(raw, [&] { return raw.connected(); }));
    raw.Send(Hello());
    ASSERT_TRUE(Drive(raw, [&] { return raw.Last(MsgKind::Welcome) != nullptr; }));

    // Outside any room: writes, events, objects and streams go nowhere.
    ClientMessage m;
    m.kind = MsgKind::SetProperties;
    m.target = 0;
    // The key is the one the setup wrote with 3, so a write that got through would show as 99 in
    // the final check.
    m.props = {{"rs", Value(int32_t{99})}};
    raw.Send(m);
    m.target = a.LocalActor();
    raw.Send(m);
    // Resetting the message keeps fields such as target and props from leaking into the next
    // request.
    m = {};
    m.kind = MsgKind::RaiseEvent;
    m.code = 0;
    m.payload = Value(Array{Value(vb), Value(0.0f)});
    raw.Send(m);
    m = {};
    m.kind = MsgKind::Destroy;
    m.view_id = va;
    raw.Send(m);
    m = {};
    m.kind = MsgKind::Stream;
    m.streams.push_back({vb, kStreamKeyframe, Value(Array{Value(1.0f)}), {}});
    raw.Send(m, kChannelStream);
    // Four errors for the two property writes, the event and the destroy. The stream is not
    // counted; whether it had an effect is judged by the streamed list staying empty.
    ASSERT_TRUE(Drive(raw, [&] { return raw.Errors().size() >= 4; }));
    w.Pump(50);
    ExpectHonestRoomIntact();
}

TEST_F(NexoHostile, MemberCannotClaimOtherPlayersViewsOrSpoofTheSender) {
    RawPeer raw(w.service.endpoint().port);
    ASSERT_TRUE(Drive(raw, [&] { return raw.connected(); }));
    raw.Send(Hello());
    ASSERT_TRUE(Drive(raw, [&] { return raw.Last(MsgKind::Welcome) != nullptr; }));
    ClientMessage m;
    m.kind = MsgKind::JoinRoom;
    m.name = a.CurrentRoom()->name;
    raw.Send(m);
    ASSERT_TRUE(Drive(raw, [&] { return raw.Last(MsgKind::RoomJoined) != nullptr; }));
    // The actor is copied out at once, because the message Last points to may move when more
    // arrive.
    const int32_t me = raw.Last(MsgKind::RoomJoined)->actor;
    ASSERT_TRUE(w.PumpUntil([&] { return a.CurrentRoom()->players.size() == 3; }));
    // Errors accumulate over the life of the peer, so the spoofs are counted from this baseline.
    const size_t errors_before = raw.Errors().size();
    struct Spoof {
        const char* what;
        ClientMessage msg;
        uint8_t channel = kChannelReliable;
    };
    std::vector<Spoof> spoofs;
    m = {};
    m.kind = MsgKind::Destroy;
    m.view_id = va;
    spoofs.push_back({"destroy another's view", m});
    m = {};
    m.kind = MsgKind::Instantiate;
    m.view_id = a.LocalActor() * kViewIdsPerActor + 77;  // inside A's block
    m.name = "Soldier";
    spoofs.push_back({"instantiate in another's id block", m});
    // Kind and name are kept from the previous case and just the id changes, here to one that is
    // already in use.
    m.view_id = va;
    spoofs.push_back({"instantiate over a live view", m});
    // Ids at both ends of the range try the server's arithmetic on view ids where it could
    // overflow.
    for (int32_t id : {INT32_MIN, INT32_MAX}) {  // (the strikes stay under the bound)
        m.view_id = id;
        spoofs.push_back({"instantiate with a view id at the ends of the range", m});
    }
    m = {};
    m.kind = MsgKind::SetProperties;
    m.target = -5;
    m.props = {{"k", Value(int32_t{1})}};
    spoofs.push_back({"write to a negative target", m});
    m = {};
    m.kind = MsgKind::CreateRoom;
    m.name = "second";
    spoofs.push_back({"create while in a room", m});
    m = {};
    m.kind = MsgKind::SetNickname;
    m.name = "renamed";
    spoofs.push_back({"a request on a stream channel", m, StreamChannelOf(3)});
    for (const Spoof& s : spoofs) raw.Send(s.msg, s.channel);
    // A stream for a view it does not own is dropped without an answer.
    m = {};
    m.kind = MsgKind::Stream;
    m.streams.push_back({vb, kStreamKeyframe, Value(Array{Value(1.0f)}), {}});
    raw.Send(m, kChannelStream);
    // The list holds eight spoofs, so eight further errors are due. They are counted but not
    // matched to their cases.
    ASSERT_TRUE(Drive(raw, [&] { return raw.Errors().size() >= errors_before + spoofs.size(); }));
    w.Pump(50);

    // The events it may raise carry its own actor, whatever the payload claims.
    events.clear();
    m = {};
    m.kind = MsgKind::RaiseEvent;
    m.code = 11;
    m.payload = Value(Array{Value(va)});
    raw.Send(m);
    ASSERT_TRUE(Drive(raw, [&] { return events.size() == 1; }));
    EXPECT_EQ(events[0].sender, me);
    // This event was legitimate, so it is removed before the final check that demands an empty
    // list.
    events.clear();

    // It leaves; the room is as it was for the honest members.
    m = {};
    m.kind = MsgKind::LeaveRoom;
    raw.Send(m);
    // The raw peer is served here too, and both honest clients must see two players, as the intact
    // check reads the count from each of them.
    ASSERT_TRUE(w.PumpUntil([&] {
        raw.Service();
        return a.CurrentRoom()->players.size() == 2 && b.CurrentRoom()->players.size() == 2;
    }));
    ExpectHonestRoomIntact();
}

TEST_F(NexoHostile, RepeatOffendersAndFloodersAreDisconnected) {
    {
        RawPeer raw(w.service.endpoint().port);
        ASSERT_TRUE(Drive(raw, [&] { return raw.connected(); }));
        raw.Send(Hello());
        // Sent without waiting for the welcome. Both go reliably on one channel, so the hello
        // still arrives first and the drop is due to the repeated bad kind, not to a missing
        // hello.
        for (int i = 0; i < 50; ++i) raw.SendBytes({250});
        ASSERT_TRUE(Drive(raw, [&] { return raw.disconnected(); }));
        EXPECT_EQ(raw.disconnect_data(),
                  static_cast<uint32_t>(DisconnectReason::ProtocolViolation));
    }
    {
        // Anything but a hello first ends the connection at once.
        RawPeer raw(w.service.endpoint().port);
        ASSERT_TRUE(Drive(raw, [&] { return raw.connected(); }));
        ClientMessage m;
        m.kind = MsgKind::JoinLobby;
        raw.Send(m);
        ASSERT_TRUE(Drive(raw, [&] { return raw.disconnected(); }));
    }
    {
        RawPeer raw(w.service.endpoint().port);
        ASSERT_TRUE(Drive(raw, [&] { return raw.connected(); }));
        raw.Send(Hello());
        ASSERT_TRUE(Drive(raw, [&] { return raw.Last(MsgKind::Welcome) != nullptr; }));
        ClientMessage t;
        t.kind = MsgKind::TimeRequest;
        // Well-formed but far over the rate: 1000 a second with a burst of 2000.
        for (int i = 0; i < 5000 && !raw.disconnected(); ++i) {
            raw.Send(t);
            // The disconnect is noticed only when events are read, so without this the loop
            // condition could not end the flood early.
            if (i % 100 == 0) raw.Service();
        }
        ASSERT_TRUE(Drive(raw, [&] { return raw.disconnected(); }));
        EXPECT_EQ(raw.disconnect_data(), static_cast<uint32_t>(DisconnectReason::RateLimited));
    }
    {
        // Connected but silent: dropped after the handshake timeout.
        RawPeer raw(w.service.endpoint().port);
        // No hello is sent. The test config sets the handshake timeout to 1000 ms, so 4000 leaves
        // ample room.
        ASSERT_TRUE(Drive(
            raw, [&] { return raw.disconnected(); }, 4000));
        EXPECT_EQ(raw.disconnect_data(), static_cast<uint32_t>(DisconnectReason::HandshakeTimeout));
    }
    ExpectHonestRoomIntact();
    // One forced disconnect for each of the four blocks above.
    EXPECT_GE(w.service.server().stats().disconnects_forced, 4u);
}

}  // namespace
}  // namespace nexo::test
