// The client's handling of server messages, fed without a transport.
#include <gtest/gtest.h>

#include <vector>

#include "client_probe.h"

namespace nexo {
namespace {

ServerMessage Joined(int32_t actor) {
    ServerMessage m;
    m.kind = MsgKind::RoomJoined;
    m.room_name = "r";
    m.actor = m.master = actor;
    m.max_players = 4;
    m.players = {{actor, "me", {}}};
    return m;
}

// Found by the client fuzz target: a second RoomJoined dropped the first room's objects
// without the game hearing of it.
TEST(NexoClientHandling, AJoinWhileInARoomTellsTheGameOfEveryObjectGoing) {
    Client c;
    ClientProbe::Pretend(c);
    std::vector<int32_t> live;
    int left = 0;
    c.callbacks.instantiate = [&](const ViewInfo& v) { live.push_back(v.view_id); };
    c.callbacks.destroy = [&](int32_t id) { std::erase(live, id); };
    c.callbacks.left_room = [&] { ++left; };
    ClientProbe::Feed(c, Joined(1));
    ServerMessage made;
    made.kind = MsgKind::Instantiated;
    made.owner = 2;
    made.view_id = 2 * kViewIdsPerActor + 1;
    made.prefab = "Crate";
    ClientProbe::Feed(c, made);
    ASSERT_EQ(live.size(), 1u);

    ClientProbe::Feed(c, Joined(3));
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(c.Views().empty());
    EXPECT_EQ(c.LocalActor(), 3);
}

}  // namespace
}  // namespace nexo
