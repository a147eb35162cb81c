// The room cache's bounds and its drop rule.
#include "nexo/event_cache.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace nexo {
namespace {

CacheEntry Event(int32_t sender, int32_t view, uint8_t code, bool global = false) {
    CacheEntry e;
    e.sender = sender;
    e.view = view;
    e.code = code;
    e.global = global;
    return e;
}

CacheEntry Object(int32_t sender, int32_t view) {
    CacheEntry e;
    e.sender = sender;
    e.view = view;
    e.instantiation = true;
    return e;
}

// Entries as "sender:view:code" (objects as "sender:view:obj"), oldest first.
std::vector<std::string> Describe(const EventCache& c) {
    std::vector<std::string> out;
    for (const auto& e : c.entries())
        out.push_back(std::to_string(e.sender) + ":" + std::to_string(e.view) + ":" +
                      (e.instantiation ? "obj" : std::to_string(e.code)) + (e.global ? "g" : ""));
    return out;
}

TEST(NexoEventCache, SenderBoundDropsItsOldestEntryOfADestroyedViewFirst) {
    std::set<int32_t> alive{11, 21};
    auto is_alive = [&](int32_t v) { return alive.count(v) != 0; };
    EventCache c(100, 3);
    ASSERT_TRUE(c.Add(Event(1, 10, 0), is_alive));  // view 10 is gone
    ASSERT_TRUE(c.Add(Event(1, 11, 0), is_alive));
    ASSERT_TRUE(c.Add(Event(2, 20, 0), is_alive));  // another sender's, of a gone view
    ASSERT_TRUE(c.Add(Event(1, 10, 1), is_alive));
    // Sender 1 is at its bound: its oldest entry of a gone view goes, not sender 2's.
    ASSERT_TRUE(c.Add(Event(1, 11, 2), is_alive));
    EXPECT_EQ(Describe(c), (std::vector<std::string>{"1:11:0", "2:20:0", "1:10:1", "1:11:2"}));
    ASSERT_TRUE(c.Add(Event(1, 11, 3), is_alive));
    EXPECT_EQ(Describe(c), (std::vector<std::string>{"1:11:0", "2:20:0", "1:11:2", "1:11:3"}));
    // Nothing of sender 1 may go now: refused, and nothing was dropped.
    EXPECT_FALSE(c.Add(Event(1, 11, 4), is_alive));
    EXPECT_EQ(c.size(), 4u);
    EXPECT_EQ(c.CountOf(1), 3u);
}

TEST(NexoEventCache, GlobalEntriesAndObjectsAreNeverDropped) {
    auto nothing_alive = [](int32_t) { return false; };
    EventCache c(3, 10);
    ASSERT_TRUE(c.Add(Event(1, 10, 2, /*global=*/true), nothing_alive));
    ASSERT_TRUE(c.Add(Object(1, 11), nothing_alive));
    ASSERT_TRUE(c.Add(Event(2, 0, 5), nothing_alive));  // about no view: kept too
    EXPECT_FALSE(c.Reserve(3, 0, nothing_alive));
    EXPECT_EQ(c.size(), 3u);
    // The room bound drops any sender's entry of a gone view.
    c.RemoveInstantiation(11);
    ASSERT_TRUE(c.Add(Event(2, 12, 0), nothing_alive));
    ASSERT_TRUE(c.Add(Event(3, 13, 0), nothing_alive));
    EXPECT_EQ(Describe(c), (std::vector<std::string>{"1:10:2g", "2:0:5", "3:13:0"}));
}

TEST(NexoEventCache, LeaverKeepsOnlyItsGlobalEntries) {
    auto all_alive = [](int32_t) { return true; };
    EventCache c(100, 100);
    c.Add(Object(1, 11), all_alive);
    c.Add(Event(1, 11, 0), all_alive);
    c.Add(Event(2, 21, 0), all_alive);
    c.Add(Event(1, 11, 2, true), all_alive);
    c.RemoveSender(1);
    EXPECT_EQ(Describe(c), (std::vector<std::string>{"2:21:0", "1:11:2g"}));
    EXPECT_EQ(c.CountOf(1), 1u);
    EXPECT_EQ(c.CountOf(2), 1u);
}

CacheEntry Sized(CacheEntry e, size_t bytes) {
    e.message.assign(bytes, 0);
    return e;
}

TEST(NexoEventCache, ByteBoundsDropGoneViewsOldestFirstAndCountEveryRoomTogether) {
    std::set<int32_t> alive{11};
    auto is_alive = [&](int32_t v) { return alive.count(v) != 0; };
    CacheByteBudget total;
    total.max = 1500;
    {
        EventCache room_a(CacheBounds{100, 100, 1000}, &total);
        EventCache room_b(CacheBounds{100, 100, 1000}, &total);
        ASSERT_TRUE(room_a.Add(Sized(Event(1, 10, 0), 300), is_alive));  // view 10 is gone
        ASSERT_TRUE(room_a.Add(Sized(Event(1, 10, 1), 300), is_alive));
        ASSERT_TRUE(room_a.Add(Sized(Event(1, 11, 2), 300), is_alive));
        // Over the room's bytes: the two oldest entries of the gone view make room.
        ASSERT_TRUE(room_a.Add(Sized(Event(1, 11, 3), 600), is_alive));
        EXPECT_EQ(Describe(room_a), (std::vector<std::string>{"1:11:2", "1:11:3"}));
        EXPECT_EQ(room_a.bytes(), 900u);
        // Too big for any room, or for what the rooms together may still hold: refused, and
        // nothing of room A went for it.
        EXPECT_FALSE(room_b.Add(Sized(Event(2, 0, 0), 1001), is_alive));
        ASSERT_TRUE(room_b.Add(Sized(Event(2, 0, 0), 500), is_alive));
        EXPECT_FALSE(room_b.Add(Sized(Event(2, 0, 1), 200), is_alive));
        EXPECT_EQ(total.used, 1400u);
        EXPECT_EQ(room_a.size(), 2u);
    }
    EXPECT_EQ(total.used, 0u);  // a closed room gives its bytes back
}

}  // namespace
}  // namespace nexo
