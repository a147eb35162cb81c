// Master handover: the earliest remaining joiner takes over, and every member learns it before
// the leave notice, both on a clean leave and when the master's process dies.
#include <gtest/gtest.h>

#include "nexo_test_util.h"

namespace nexo::test {
namespace {

// Takes the first master out of a room of four and checks that the others agree on what happened
// and in which order. One test body runs once for each way of going. The remaining clients write
// their callbacks as lines into one log each, so comparing a log with the expected list checks
// content, order and number together. Views and properties must have spread before the exit,
// because the destroy line and the leaver's last table depend on them.
enum class Exit { Leave, Disconnect, Killed };

class NexoMaster : public testing::TestWithParam<Exit> {};

TEST_P(NexoMaster, EarliestJoinerTakesOverBeforeTheLeaveNotice) {
    ServerConfig config = TestServerConfig();
    config.peer_timeout_ms = 1000;  // a dead peer is noticed within about a second
    World w(config);
    Client& a = w.AddClient("A");
    Client& b = w.AddClient("B");
    Client& c = w.AddClient("C");
    Client& d = w.AddClient("D");
    ASSERT_TRUE(w.ConnectAll());
    ASSERT_TRUE(MakeRoom(w, a, {&b, &c, &d}));
    ASSERT_TRUE(a.IsMasterClient());
    const int32_t old_master = a.LocalActor();
    const int32_t va = a.Instantiate("Soldier", {}, {});
    a.SetPlayerProperties(old_master, {{"t", Value(int32_t{1})}, {"k", Value(int32_t{4})}});
    ASSERT_TRUE(w.PumpUntil([&] { return d.GetView(va) != nullptr; }));
    // Seeing the view at D does not prove that the property write sent after it has arrived
    // everywhere, so a short pause lets that settle.
    w.Pump(30);

    std::map<Client*, std::vector<std::string>> logs;
    std::map<Client*, Table> leaver_props;
    for (Client* x : {&b, &c, &d}) {
        // The client pointer is captured by value, since the loop variable changes. The role is
        // asked inside the callback, which requires the client to have switched its own idea of
        // the master before calling.
        x->callbacks.master_client_switched = [&logs, x](const Player& p) {
            logs[x].push_back("master " + p.nickname + (x->IsMasterClient() ? " (me)" : ""));
        };
        x->callbacks.player_left = [&logs, &leaver_props, x](const Player& p) {
            // By now the master is already the new one.
            logs[x].push_back("left " + p.nickname + ", master " + x->MasterClient()->nickname);
            leaver_props[x] = p.properties;
        };
        x->callbacks.destroy = [&logs, x](int32_t id) {
            logs[x].push_back("destroy " + std::to_string(id));
        };
    }
    switch (GetParam()) {
        case Exit::Leave:
            ASSERT_TRUE(a.LeaveRoom());
            break;
        case Exit::Disconnect:
            a.Disconnect();
            break;
        // No leave request is made here; the server has to find out through its peer timeout of
        // 1000 ms, which is why the wait below is allowed 5000.
        case Exit::Killed:
            a.Abandon();
            break;
    }
    ASSERT_TRUE(w.PumpUntil(
        [&] {
            for (Client* x : {&b, &c, &d})
                if (logs[x].size() < 3) return false;
            return true;
        },
        5000));
    const std::string destroyed = "destroy " + std::to_string(va);
    // B joined first after A, so B takes over, and only its own log has the "(me)" mark.
    EXPECT_EQ(logs[&b], (std::vector<std::string>{destroyed, "master B (me)", "left A, master B"}));
    for (Client* x : {&c, &d})
        EXPECT_EQ(logs[x], (std::vector<std::string>{destroyed, "master B", "left A, master B"}));
    for (Client* x : {&b, &c, &d}) {
        EXPECT_EQ(x->CurrentRoom()->players.size(), 3u);
        EXPECT_EQ(x->CurrentRoom()->master_actor, b.LocalActor());
        // The leaver's last properties come with the notice.
        EXPECT_EQ(leaver_props[x], (Table{{"t", Value(int32_t{1})}, {"k", Value(int32_t{4})}}));
    }
    EXPECT_TRUE(b.IsMasterClient());
    EXPECT_FALSE(c.IsMasterClient());

    // The new master has the master's powers: it may destroy C's object.
    const int32_t vc = c.Instantiate("Soldier", {}, {});
    ASSERT_TRUE(w.PumpUntil([&] { return b.GetView(vc) != nullptr; }));
    ASSERT_TRUE(b.Destroy(vc));
    ASSERT_TRUE(w.PumpUntil([&] { return c.GetView(vc) == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Exits, NexoMaster,
                         testing::Values(Exit::Leave, Exit::Disconnect, Exit::Killed),
                         [](const testing::TestParamInfo<Exit>& i) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite, so each case is spelled out.
                             switch (i.param) {
                                 case Exit::Leave:
                                     return "CleanLeave";
                                 case Exit::Disconnect:
                                     return "Disconnect";
                                 case Exit::Killed:
                                     return "KilledClient";
                             }
                             return "Unknown";
                         });

}  // namespace
}  // namespace nexo::test
