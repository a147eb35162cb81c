// Connecting, the lobby's room list and the room requests, end to end on loopback.
#include <gtest/gtest.h>

#include <cmath>

#include "nexo_test_util.h"

namespace nexo::test {
namespace {

// A joiner must not see a half-filled room: properties, players, their own properties and the
// master all have to be in place when the joined callback runs, without waiting for later updates.
TEST(NexoRoom, JoinerHoldsTheFullTableWhenJoined) {
    World w;
    ASSERT_TRUE(w.started);
    Client& host = w.AddClient("Host");
    Client& a = w.AddClient("Alpha");
    Client& b = w.AddClient("Bravo");
    ASSERT_TRUE(w.ConnectAll());

    RoomOptions options;
    options.max_players = 8;
    // The values mix int, bool and float, and the comparison further down needs each to come back
    // with its type as well as its value.
    options.properties = {{"gm", Value(int32_t{2})},
                          {"m", Value(int32_t{1})},
                          {"e", Value(false)},
                          {"tar", Value(int32_t{0})},
                          {"cpt", Value(3.5f)}};
    // Leaves out "tar" and "cpt". Members must still receive those two, as this list limits only
    // what the lobby sees.
    options.lobby_keys = {"m", "gm", "e"};
    bool created = false;
    host.callbacks.created_room = [&] { created = true; };
    ASSERT_TRUE(host.CreateRoom("arena", options));
    // A true return from CreateRoom does not mean the client is in the room yet, so the state is
    // awaited separately.
    ASSERT_TRUE(w.PumpUntil([&] { return host.InRoom(); }));
    EXPECT_TRUE(created);
    EXPECT_TRUE(host.IsMasterClient());
    host.SetPlayerProperties(host.LocalActor(),
                             {{"t", Value(int32_t{1})}, {"k", Value(int32_t{0})}});

    ASSERT_TRUE(a.JoinRoom("arena"));
    ASSERT_TRUE(w.PumpUntil([&] { return a.InRoom(); }));
    a.SetPlayerProperties(a.LocalActor(), {{"t", Value(int32_t{2})}, {"ai", Value("none")}});
    // Gives Alpha's properties time to reach the server before Bravo joins over another
    // connection. Without this wait Bravo's snapshot could lack them.
    w.Pump(50);

    // What Bravo sees at the moment of its joined callback.
    Room seen;
    // Stays 0 if the callback finds no master, which then fails the comparison with the host's
    // actor number.
    int32_t seen_master = 0;
    bool b_created = false;
    b.callbacks.created_room = [&] { b_created = true; };
    b.callbacks.joined_room = [&] {
        // Copies the room instead of keeping the pointer, so that updates arriving after the
        // callback cannot fill in what was missing at that moment.
        seen = *b.CurrentRoom();
        seen_master = b.MasterClient() ? b.MasterClient()->actor : 0;
    };
    ASSERT_TRUE(b.JoinRoom("arena"));
    ASSERT_TRUE(w.PumpUntil([&] { return b.InRoom(); }));
    // Bravo entered a room that already existed, so only the joined callback may fire. The
    // creator's own flag was checked above.
    EXPECT_FALSE(b_created);

    EXPECT_EQ(seen.name, "arena");
    EXPECT_EQ(seen.max_players, 8);
    EXPECT_EQ(seen.properties, options.properties);
    ASSERT_EQ(seen.players.size(), 3u);
    EXPECT_EQ(seen.players[0].nickname, "Host");
    EXPECT_EQ(seen.players[1].nickname, "Alpha");
    EXPECT_EQ(seen.players[2].nickname, "Bravo");
    // Actor numbers grow in join order, and the player list follows the same order.
    EXPECT_LT(seen.players[0].actor, seen.players[1].actor);
    EXPECT_LT(seen.players[1].actor, seen.players[2].actor);
    EXPECT_EQ(seen.players[0].properties,
              (Table{{"t", Value(int32_t{1})}, {"k", Value(int32_t{0})}}));
    EXPECT_EQ(seen.players[1].properties, (Table{{"t", Value(int32_t{2})}, {"ai", Value("none")}}));
    EXPECT_TRUE(seen.players[2].is_local);
    EXPECT_EQ(seen_master, host.LocalActor());
    EXPECT_FALSE(b.IsMasterClient());

    // The earlier members learn of Bravo, in join order.
    ASSERT_TRUE(w.PumpUntil([&] {
        return host.CurrentRoom()->players.size() == 3 && a.CurrentRoom()->players.size() == 3;
    }));
    EXPECT_EQ(host.CurrentRoom()->players.back().nickname, "Bravo");
    EXPECT_EQ(a.CurrentRoom()->players.back().actor, b.LocalActor());
}

// Alpha makes every failing request while host and Bravo put the room "duel" into the state that
// causes the refusal. The request itself returns true and the reason arrives later through a
// callback.
TEST(NexoRoom, RequestsThatFailSayWhy) {
    ServerConfig config = TestServerConfig();
    // The server's own ceiling, which the request for 5 players further down exceeds by one.
    config.max_players_per_room = 4;
    World w(config);
    Client& host = w.AddClient("Host");
    Client& a = w.AddClient("Alpha");
    Client& b = w.AddClient("Bravo");
    ASSERT_TRUE(w.ConnectAll());
    RoomOptions two;
    two.max_players = 2;
    ASSERT_TRUE(host.CreateRoom("duel", two));
    ASSERT_TRUE(w.PumpUntil([&] { return host.InRoom(); }));

    ErrorCode create_error = ErrorCode::Ok, join_error = ErrorCode::Ok;
    a.callbacks.create_room_failed = [&](ErrorCode e, const std::string&) { create_error = e; };
    a.callbacks.join_room_failed = [&](ErrorCode e, const std::string&) { join_error = e; };
    // Ok stands for "no answer yet". Without the reset the next wait would end at once on the
    // previous error and the check would read a stale code.
    auto reset = [&] { create_error = join_error = ErrorCode::Ok; };

    ASSERT_TRUE(a.CreateRoom("duel", {}));
    ASSERT_TRUE(w.PumpUntil([&] { return create_error != ErrorCode::Ok; }));
    EXPECT_EQ(create_error, ErrorCode::RoomExists);
    reset();
    RoomOptions too_big;
    too_big.max_players = 5;
    ASSERT_TRUE(a.CreateRoom("big", too_big));
    ASSERT_TRUE(w.PumpUntil([&] { return create_error != ErrorCode::Ok; }));
    EXPECT_EQ(create_error, ErrorCode::InvalidArgument);
    reset();
    ASSERT_TRUE(a.JoinRoom("nowhere"));
    ASSERT_TRUE(w.PumpUntil([&] { return join_error != ErrorCode::Ok; }));
    EXPECT_EQ(join_error, ErrorCode::RoomNotFound);
    reset();

    // Bravo takes the second of two places, so Alpha's join is the first one past the limit.
    ASSERT_TRUE(b.JoinRoom("duel"));
    ASSERT_TRUE(w.PumpUntil([&] { return b.InRoom(); }));
    ASSERT_TRUE(a.JoinRoom("duel"));
    ASSERT_TRUE(w.PumpUntil([&] { return join_error != ErrorCode::Ok; }));
    EXPECT_EQ(join_error, ErrorCode::RoomFull);
    reset();

    // The room needs a free place again, so that Alpha's next refusal can only come from the room
    // being closed and not from it being full.
    ASSERT_TRUE(b.LeaveRoom());
    ASSERT_TRUE(w.PumpUntil([&] { return !b.InRoom(); }));
    ASSERT_TRUE(host.SetRoomOpen(false));
    ASSERT_TRUE(w.PumpUntil([&] { return host.CurrentRoom()->players.size() == 1; }));
    // Host and Alpha use separate connections, whose messages have no order between them. This
    // wait lets the closing reach the server before Alpha asks to join.
    w.Pump(30);
    ASSERT_TRUE(a.JoinRoom("duel"));
    ASSERT_TRUE(w.PumpUntil([&] { return join_error != ErrorCode::Ok; }));
    EXPECT_EQ(join_error, ErrorCode::RoomClosed);
    EXPECT_FALSE(a.InRoom());
    EXPECT_TRUE(a.IsConnected());  // refusals are not held against an honest client
}

TEST(NexoRoom, AFullServerRefusesJoinsAndTheClientReportsIt) {
    ServerConfig config = TestServerConfig();
    // The host alone uses up the whole server's allowance of room members, so the refusal comes
    // from the server's bound and not from the room's.
    config.max_room_members = 1;
    World w(config);
    Client& host = w.AddClient("Host");
    Client& late = w.AddClient("Late");
    ASSERT_TRUE(w.ConnectAll());
    ASSERT_TRUE(host.CreateRoom("only", {}));
    ASSERT_TRUE(w.PumpUntil([&] { return host.InRoom(); }));

    ErrorCode error = ErrorCode::Ok;
    std::string text;
    late.callbacks.join_room_failed = [&](ErrorCode e, const std::string& t) {
        error = e;
        text = t;
    };
    ASSERT_TRUE(late.JoinRoom("only"));
    ASSERT_TRUE(w.PumpUntil([&] { return error != ErrorCode::Ok; }));
    EXPECT_EQ(error, ErrorCode::ServerFull);
    // The server's wording reaches the callback unchanged, next to the code.
    EXPECT_EQ(text, "server full");
    EXPECT_TRUE(late.IsConnected());
    EXPECT_EQ(host.CurrentRoom()->players.size(), 1u);
}

// All three rooms carry gm = 2 and differ only in being open and visible, so just the third may be
// picked for a seeker who asks for that value.
TEST(NexoRoom, JoinRandomMatchesExpectedProperties) {
    World w;
    Client& h1 = w.AddClient("H1");
    Client& h2 = w.AddClient("H2");
    Client& h3 = w.AddClient("H3");
    Client& seeker = w.AddClient("Seeker");
    ASSERT_TRUE(w.ConnectAll());
    // The ASSERTs in this helper end only the helper, not the test. It waits until each creator is
    // in its room, so that all three rooms exist before the search begins.
    auto make = [&](Client& c, const char* name, int gm, bool open, bool visible) {
        RoomOptions o;
        o.max_players = 4;
        o.open = open;
        o.visible = visible;
        o.properties = {{"gm", Value(int32_t{gm})}};
        ASSERT_TRUE(c.CreateRoom(name, o));
        ASSERT_TRUE(w.PumpUntil([&] { return c.InRoom(); }));
    };
    make(h1, "closed-gm2", 2, false, true);
    make(h2, "hidden-gm2", 2, true, false);
    make(h3, "open-gm2", 2, true, true);

    ErrorCode failed = ErrorCode::Ok;
    seeker.callbacks.join_random_failed = [&](ErrorCode e, const std::string&) { failed = e; };
    // No room has gm = 3, so this covers the refusal before the matching request puts the seeker
    // into a room.
    ASSERT_TRUE(seeker.JoinRandomRoom({{"gm", Value(int32_t{3})}}));
    ASSERT_TRUE(w.PumpUntil([&] { return failed != ErrorCode::Ok; }));
    EXPECT_EQ(failed, ErrorCode::NoMatchFound);
    // The value type counts too: a float 2 is not the int 2.
    failed = ErrorCode::Ok;
    ASSERT_TRUE(seeker.JoinRandomRoom({{"gm", Value(2.0f)}}));
    ASSERT_TRUE(w.PumpUntil([&] { return failed != ErrorCode::Ok; }));

    ASSERT_TRUE(seeker.JoinRandomRoom({{"gm", Value(int32_t{2})}}));
    ASSERT_TRUE(w.PumpUntil([&] { return seeker.InRoom(); }));
    // The closed and the hidden room match the property too, so this name shows that both were
    // passed over.
    EXPECT_EQ(seeker.CurrentRoom()->name, "open-gm2");
}

// The list reports a room that can no longer be joined from the lobby with a player count of 0,
// whatever the reason and however many players are still inside.
TEST(NexoRoom, RoomListReportsChangesAndRemovalsAsCountZero) {
    World w;
    Client& watcher = w.AddClient("Watcher");
    Client& host = w.AddClient("Host");
    Client& a = w.AddClient("Alpha");
    ASSERT_TRUE(w.ConnectAll());
    // Collects every update in order of arrival, so the checks can look for the newest one about a
    // room even when several arrive in one pump.
    std::vector<RoomInfo> updates;
    watcher.callbacks.room_list_update = [&](const std::vector<RoomInfo>& rooms) {
        updates.insert(updates.end(), rooms.begin(), rooms.end());
    };
    bool in_lobby = false;
    watcher.callbacks.joined_lobby = [&] { in_lobby = true; };
    ASSERT_TRUE(watcher.JoinLobby());
    // Being in the lobby first makes sure the watcher hears of the room from its creation on.
    ASSERT_TRUE(w.PumpUntil([&] { return in_lobby; }));

    // The last update about "arena", after traffic settles.
    auto last = [&]() -> std::optional<RoomInfo> {
        // Searches from the newest update backwards, so an older one with the expected count
        // cannot satisfy a wait.
        for (auto it = updates.rbegin(); it != updates.rend(); ++it)
            if (it->name == "arena") return *it;
        return std::nullopt;
    };
    // The count comes from the last update only. Before the first update about the room there is
    // no value, which counts as not yet arrived.
    auto wait_count = [&](int count) {
        return w.PumpUntil([&] {
            auto l = last();
            return l && l->player_count == count;
        });
    };

    RoomOptions o;
    // Two places, so that Alpha's join alone makes the room full in the steps below.
    o.max_players = 2;
    o.properties = {{"m", Value(int32_t{3})},
                    {"gm", Value(int32_t{1})},
                    {"e", Value(true)},
                    {"st", Value(int32_t{120})}};
    o.lobby_keys = {"m", "gm", "e"};
    ASSERT_TRUE(host.CreateRoom("arena", o));
    ASSERT_TRUE(wait_count(1));
    EXPECT_EQ(last()->max_players, 2);
    EXPECT_TRUE(last()->open);
    EXPECT_TRUE(last()->visible);
    // Only the lobby-listed keys travel to the lobby.
    EXPECT_EQ(last()->properties,
              (Table{{"m", Value(int32_t{3})}, {"gm", Value(int32_t{1})}, {"e", Value(true)}}));
    ASSERT_EQ(watcher.RoomList().count("arena"), 1u);

    struct Step {
        const char* what;
        std::function<void()> act;
        int count;
    };
    // The expected counts alternate, starting from the 1 awaited above: 0, 1, 0, 1, 0, 1, 0. Each
    // step thus needs a new update to pass. In the "full" step two players are inside, yet the
    // reported count is 0 because the room has left the list.
    const std::vector<Step> steps = {
        {"closed", [&] { host.SetRoomOpen(false); }, 0},
        {"reopened", [&] { host.SetRoomOpen(true); }, 1},
        {"invisible", [&] { host.SetRoomVisible(false); }, 0},
        {"visible again", [&] { host.SetRoomVisible(true); }, 1},
        {"full", [&] { a.JoinRoom("arena"); }, 0},
        {"a place again", [&] { a.LeaveRoom(); }, 1},
        {"gone", [&] { host.LeaveRoom(); }, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_TRUE(wait_count(s.count));
        // The client's stored list must agree with the updates: a count of 0 removes the entry
        // instead of keeping an empty room.
        EXPECT_EQ(watcher.RoomList().count("arena"), s.count > 0 ? 1u : 0u);
    }

    // A lobby-listed property change reaches the list.
    ASSERT_TRUE(w.PumpUntil([&] { return !host.InRoom(); }));
    // The host's leave closed the first room, so the same name and options can be used again.
    ASSERT_TRUE(host.CreateRoom("arena", o));
    ASSERT_TRUE(wait_count(1));
    host.SetRoomProperties({{"m", Value(int32_t{4})}});
    ASSERT_TRUE(w.PumpUntil([&] {
        auto l = last();
        // Checks that the key is present before at() reads it, as an update without "m" must count
        // as not yet arrived.
        return l && l->properties.count("m") && l->properties.at("m") == Value(int32_t{4});
    }));
}

TEST(NexoConnection, ServerTimeAgreesAcrossClientsAndNeverGoesBack) {
    World w;
    Client& a = w.AddClient("A");
    Client& b = w.AddClient("B");
    // Below any time the check accepts, so a callback that never ran would fail it.
    double at_connect = -1;
    a.callbacks.connected = [&] { at_connect = a.ServerTime(); };
    ASSERT_TRUE(w.ConnectAll());
    EXPECT_GT(at_connect, 0);  // agreed before the callback
    double prev = a.ServerTime();
    for (int i = 0; i < 50; ++i) {
        w.ServiceAll();
        double t = a.ServerTime();
        // Equal readings are allowed, since the clock may not advance between two calls. Only a
        // step back is an error.
        EXPECT_GE(t, prev);
        prev = t;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Both estimate the one server clock (loopback: within a round trip, loose for busy CI).
    EXPECT_NEAR(a.ServerTime(), b.ServerTime(), 0.25);
    EXPECT_GE(a.Ping(), 0);
    EXPECT_LT(a.Ping(), 1000);
}

// One way for a connection to fail. setup changes the server's and the client's settings before
// either is built, and cause is what the client must report.
struct CauseCase {
    const char* what;
    std::function<void(ServerConfig&, ClientConfig&)> setup;
    DisconnectCause cause;
};

TEST(NexoConnection, RejectionsReportTheirCause) {
    const std::vector<CauseCase> cases = {
        {"application version", [](ServerConfig& s, ClientConfig&) { s.app_version = "2"; },
         DisconnectCause::VersionRejected},
        {"application id", [](ServerConfig& s, ClientConfig&) { s.app_id = "other"; },
         DisconnectCause::AppRejected},
        {"region",
         [](ServerConfig& s, ClientConfig& c) {
             // The server serves "eu" alone while the client asks for "us"; every other setting
             // still agrees.
             s.regions = {"eu"};
             c.region = "us";
         },
         DisconnectCause::RegionRejected},
        {"nobody listening",
         [](ServerConfig&, ClientConfig& c) {
             c.server.port = 1;  // a privileged port nobody serves in the test
             // Keeps the failure well within the 4000 that the wait below allows.
             c.connect_timeout_ms = 500;
         },
         DisconnectCause::ConnectFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServerConfig sc = TestServerConfig();
        ClientConfig cc = TestClientConfig(0, "X");
        // Has to run before the World is built, because the server takes its settings from sc at
        // that point.
        c.setup(sc, cc);
        World w(sc);
        // The port is known only once the server has started. Port 0 means that the case chose
        // none, so the one with port 1 keeps its own.
        if (cc.server.port == 0) cc.server.port = w.service.endpoint().port;
        // Built by hand because the settings differ from case to case. Putting the client into the
        // World's list lets the pump service it like the others.
        w.clients.push_back(std::make_unique<Client>(cc));
        Client& client = *w.clients.back();
        std::optional<DisconnectCause> cause;
        bool connected = false;
        client.callbacks.disconnected = [&](DisconnectCause d) { cause = d; };
        client.callbacks.connected = [&] { connected = true; };
        ASSERT_TRUE(client.Connect());
        ASSERT_TRUE(w.PumpUntil([&] { return cause.has_value(); }, 4000));
        EXPECT_EQ(*cause, c.cause) << DisconnectCauseName(*cause);
        // A rejected client must hear of the disconnect only, without first being told that it is
        // connected.
        EXPECT_FALSE(connected);
    }
}

// Two clients sit in a room and one in the lobby, so both kinds of farewell are covered: leaving
// the room and then disconnecting, or disconnecting alone.
TEST(NexoConnection, ShutdownTellsEveryClientAndLeavesRoomsFirst) {
    World w;
    Client& host = w.AddClient("Host");
    Client& a = w.AddClient("Alpha");
    Client& lobby = w.AddClient("Lobby");
    ASSERT_TRUE(w.ConnectAll());
    ASSERT_TRUE(MakeRoom(w, host, {&a}));
    ASSERT_TRUE(lobby.JoinLobby());
    ASSERT_TRUE(w.PumpUntil([&] { return lobby.InLobby(); }));

    std::vector<std::string> log;
    // Host and Alpha log two lines each and the lobby client one, which makes the five entries
    // awaited below.
    for (Client* c : {&host, &a, &lobby}) {
        c->callbacks.left_room = [&log, c] { log.push_back(c->Nickname() + " left room"); };
        c->callbacks.disconnected = [&log, c](DisconnectCause d) {
            log.push_back(c->Nickname() + " " + DisconnectCauseName(d));
        };
    }
    // The server stops on its own thread while the clients keep servicing.
    std::thread stopper([&] { w.service.Stop(); });
    // The result is kept instead of asserted here. An ASSERT that returned before the join would
    // destroy a running std::thread, which ends the whole process.
    bool all = w.PumpUntil([&] { return log.size() == 5; }, 4000);
    stopper.join();
    ASSERT_TRUE(all) << testing::PrintToString(log);
    // Returns the log's size for an entry that is not there. An order check alone would accept a
    // missing second entry, so each name is also tested against the size.
    auto pos = [&](const std::string& s) {
        return std::find(log.begin(), log.end(), s) - log.begin();
    };
    for (const char* n : {"Host", "Alpha"}) {
        std::string name = n;
        EXPECT_LT(pos(name + " left room"), pos(name + " server shutdown"));
        EXPECT_LT(pos(name + " server shutdown"), static_cast<long>(log.size()));
    }
    EXPECT_LT(pos("Lobby server shutdown"), static_cast<long>(log.size()));
}

TEST(NexoConnection, RegionsPickTheServerFromSettings) {
    World w;
    ClientConfig cc = TestClientConfig(0, "A");
    // The client gets its server address from this table by region name, as the port in its
    // settings was left at 0.
    cc.regions = {{"eu", w.service.endpoint()}};
    w.clients.push_back(std::make_unique<Client>(cc));
    Client& a = *w.clients.back();
    std::vector<DisconnectCause> causes;
    a.callbacks.disconnected = [&](DisconnectCause d) { causes.push_back(d); };
    // An unknown region is reported twice: at once by the return value, and later as a cause
    // through the callback, which is why the test pumps before reading it.
    EXPECT_FALSE(a.ConnectToRegion("xx"));
    ASSERT_TRUE(w.PumpUntil([&] { return !causes.empty(); }));
    EXPECT_EQ(causes[0], DisconnectCause::InvalidRegion);
    // The failed attempt must leave the client usable, so the same object now connects with a
    // region from the table.
    ASSERT_TRUE(a.ConnectToRegion("eu"));
    ASSERT_TRUE(w.PumpUntil([&] { return a.IsConnected(); }));
    EXPECT_EQ(a.Region(), "eu");
}

TEST(NexoConnection, AFloodingClientIsKicked) {
    ServerConfig config = TestServerConfig();
    // With 100 messages allowed at once and 100 more each second, a tight loop of up to 1000
    // events soon runs out of allowance.
    config.rate_limit_per_s = 100;
    config.rate_burst = 100;
    World w(config);
    Client& host = w.AddClient("Host");
    Client& flooder = w.AddClient("Flooder");
    ASSERT_TRUE(w.ConnectAll());
    ASSERT_TRUE(MakeRoom(w, host, {&flooder}));
    std::optional<DisconnectCause> cause;
    flooder.callbacks.disconnected = [&](DisconnectCause d) { cause = d; };
    // Stops as soon as the client notices that it is out of the room, as further events would have
    // nowhere to go.
    for (int i = 0; i < 1000 && flooder.InRoom(); ++i) {
        flooder.RaiseEvent(6, Value(Array{Value(int32_t{0}), Value(true)}));
        // Servicing on every 50th pass moves the events to the server in bunches and gives the
        // flooder the chance to learn that it was kicked.
        if (i % 50 == 0) w.ServiceAll();
    }
    ASSERT_TRUE(w.PumpUntil([&] { return cause.has_value(); }));
    EXPECT_EQ(*cause, DisconnectCause::Kicked);
    // The others stay, and learn that the flooder left.
    ASSERT_TRUE(w.PumpUntil([&] { return host.CurrentRoom()->players.size() == 1; }));
    EXPECT_TRUE(host.IsConnected());
}

TEST(NexoConnection, DisconnectThenConnectAgainIsQueued) {
    World w;
    Client& a = w.AddClient("A");
    ASSERT_TRUE(w.ConnectAll());
    std::vector<DisconnectCause> causes;
    int connects = 0;
    a.callbacks.disconnected = [&](DisconnectCause d) { causes.push_back(d); };
    // Set after the first connect has finished, so the counter sees only the second one.
    a.callbacks.connected = [&] { ++connects; };
    a.Disconnect();
    // A region change: connect again before the disconnect has finished.
    ASSERT_TRUE(a.Connect());
    ASSERT_TRUE(w.PumpUntil([&] { return connects == 1; }));
    // Exactly one disconnect, the requested one: the queued connect must neither cancel it nor
    // cause another.
    ASSERT_EQ(causes.size(), 1u);
    EXPECT_EQ(causes[0], DisconnectCause::ClientRequest);
    EXPECT_TRUE(a.IsConnected());
}

}  // namespace
}  // namespace nexo::test
