// Per-view streams: written by the owner at the send rate, read in the same order on copies.
#include <gtest/gtest.h>

#include "nexo_test_util.h"

namespace nexo::test {
namespace {

// The 13 elements a character writes, in order (elements 8 and 13 always present here).
Array CharacterElements(float t) {
    return {Value(Vector3{0, t, 0}),
            Value(Quaternion{0, 0, 0, 1}),
            Value(0.5f),
            Value(-9.8f),
            Value(Vector3{t, 1.7f, 0}),
            Value(Vector3{10, t, 0}),
            Value(0.9f),
            Value(Vector3{0, 0, t}),
            Value(-60.f),
            Value(60.f),
            Value(-30.f),
            Value(30.f),
            Value(t * 2)};
}

TEST(NexoStream, CopiesReadTheOwnersElementsInOrder) {
    World w;
    Client& a = w.AddClient("A");
    Client& b = w.AddClient("B");
    Client& c = w.AddClient("C");
    for (Client* x : {&a, &b, &c}) x->mutable_config().stream_send_rate_hz = 50;
    ASSERT_TRUE(w.ConnectAll());
    ASSERT_TRUE(MakeRoom(w, a, {&b, &c}));

    float t = 0;
    int serialized = 0;
    a.callbacks.serialize_view = [&](int32_t, Array& out) {
        ++serialized;
        out = CharacterElements(t);
    };
    // C's serializer runs only for C's own views: it has none.
    int c_serialized = 0;
    c.callbacks.serialize_view = [&](int32_t, Array&) { ++c_serialized; };
    std::map<Client*, std::vector<float>> received;
    for (Client* x : {&b, &c}) {
        x->callbacks.stream = [&received, x](int32_t, const Array& in) {
            ASSERT_EQ(in.size(), 13u);
            EXPECT_TRUE(in[0].Is<Vector3>());
            EXPECT_TRUE(in[1].Is<Quaternion>());
            received[x].push_back(in[12].AsFloat());
        };
    }
    const int32_t va = a.Instantiate("Soldier", {}, {});
    ASSERT_TRUE(w.PumpUntil([&] { return b.GetView(va) && c.GetView(va); }));
    for (int i = 1; i <= 10; ++i) {
        t = static_cast<float>(i);
        ASSERT_TRUE(w.PumpUntil([&] {
            return !received[&b].empty() && received[&b].back() == 2 * t && !received[&c].empty() &&
                   received[&c].back() == 2 * t;
        }));
    }
    EXPECT_EQ(c_serialized, 0);
    for (Client* x : {&b, &c}) {
        // Newest last, never older after newer (the stream channel drops late packets).
        const auto& r = received[x];
        EXPECT_TRUE(std::is_sorted(r.begin(), r.end()));
    }
}

TEST(NexoStream, FramePacedServicingLosesNoUpdatesOnAnIdleLink) {
    // A game services once a frame: the acknowledgement timing then jitters by a frame, which
    // must not make the transport throttle (drop) the unreliable stream.
    World w;
    Client& a = w.AddClient("A");
    Client& b = w.AddClient("B");
    ASSERT_TRUE(w.ConnectAll());
    ASSERT_TRUE(MakeRoom(w, a, {&b}));
    float t = 0;
    int sent = 0, received = 0;
    a.callbacks.serialize_view = [&](int32_t, Array& out) {
        ++sent;
        out = CharacterElements(t);
    };
    b.callbacks.stream = [&](int32_t, const Array&) { ++received; };
    const int32_t va = a.Instantiate("Soldier", {}, {});
    ASSERT_TRUE(w.PumpUntil([&] { return b.GetView(va) != nullptr; }));
    // Reliable traffic alongside, as a match has: a property write every frame.
    for (int frame = 0; frame < 60; ++frame) {
        t += 1.0f / 60;
        a.SetRoomProperties({{"st", Value(frame)}});
        w.ServiceAll();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    const int sent_total = sent;
    ASSERT_TRUE(w.PumpUntil([&] { return received >= sent_total; }, 500))
        << received << " of " << sent_total;
    EXPECT_GE(sent_total, 15);  // about 20 Hz over one second
}

TEST(NexoStream, UnchangedStateIsSentOnlyAsOccasionalKeyframes) {
    World w;
    Client& a = w.AddClient("A");
    Client& b = w.AddClient("B");
    a.mutable_config().stream_send_rate_hz = 100;
    a.mutable_config().stream_keyframe_interval = 10;
    ASSERT_TRUE(w.ConnectAll());
    ASSERT_TRUE(MakeRoom(w, a, {&b}));
    int serialized = 0, received = 0;
    a.callbacks.serialize_view = [&](int32_t, Array& out) {
        ++serialized;
        out = CharacterElements(1);
    };
    b.callbacks.stream = [&](int32_t, const Array&) { ++received; };
    const int32_t va = a.Instantiate("Soldier", {}, {});
    ASSERT_TRUE(w.PumpUntil([&] { return b.GetView(va) != nullptr; }));
    ASSERT_TRUE(w.PumpUntil([&] { return serialized >= 60; }, 5000));
    w.Pump(50);
    // The first send and about one keyframe in ten.
    EXPECT_GE(received, 3);
    EXPECT_LE(received, serialized / 10 + 3);
}

}  // namespace
}  // namespace nexo::test
