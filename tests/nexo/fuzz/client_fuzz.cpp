// libFuzzer target for the client: whatever a server sends (messages built from the input's
// choices so that they parse and reach the handlers, and raw bytes), in any order and in any
// state, with callbacks that call back into the client as a game would. It must never crash
// or trip the sanitizers, and what it shows must stay consistent.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "../client_probe.h"

namespace {

// Aborting makes libFuzzer treat a broken rule as a crash and keep the input that caused it.
// Unlike assert, it also works in builds that define NDEBUG.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "client fuzz: %s\n", what);
        std::abort();
    }
}

int32_t Offset(int32_t id, int32_t by) {
    return static_cast<int32_t>(static_cast<uint32_t>(id) + static_cast<uint32_t>(by));
}

nexo::Value SmallValue(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return {};
        case 1:
            return nexo::Value(in.ConsumeIntegral<int32_t>());
        case 2:
            return nexo::Value(in.ConsumeRandomLengthString(16));
        default:
            return nexo::Value(nexo::Array{nexo::Value(in.ConsumeIntegralInRange(0, 3)),
                                           nexo::Value(in.ConsumeBool())});
    }
}

// Keys come from the four letters k to n, so tables from different messages often touch the same
// key. A key drawn twice overwrites its earlier value, which can leave fewer entries than n.
nexo::Table SmallTable(FuzzedDataProvider& in) {
    nexo::Table t;
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n)
        t.insert_or_assign(std::string(1, char('k' + in.ConsumeIntegralInRange(0, 3))),
                           SmallValue(in));
    return t;
}

// Fills the fields whatever the kind is. Ids are drawn from small ranges such as 0 to 4, so that
// separate messages often speak of the same actors and rooms, and -1 or 0 also turn up as odd
// cases.
nexo::ServerMessage Build(FuzzedDataProvider& in) {
    using nexo::MsgKind;
    nexo::ServerMessage m;
    m.kind = static_cast<MsgKind>(in.ConsumeIntegralInRange(64, 82));
    m.client_id = in.ConsumeIntegral<uint8_t>();
    m.server_time = in.ConsumeFloatingPoint<double>();
    m.client_time = in.ConsumeFloatingPoint<double>();
    m.failed_op = static_cast<MsgKind>(in.ConsumeIntegralInRange(1, 15));
    m.error = static_cast<nexo::ErrorCode>(in.ConsumeIntegralInRange(0, 20));
    m.text = in.ConsumeRandomLengthString(8);
    m.full = in.ConsumeBool();
    for (int n = in.ConsumeIntegralInRange(0, 2); n > 0; --n)
        m.rooms.push_back({in.ConsumeBool() ? "a" : "b", in.ConsumeIntegralInRange<uint8_t>(0, 3),
                           4, 3, SmallTable(in)});
    m.created = in.ConsumeBool();
    m.room_name = "a";
    m.actor = in.ConsumeIntegralInRange(-1, 4);
    m.master = in.ConsumeIntegralInRange(0, 4);
    m.max_players = 4;
    m.flags = in.ConsumeIntegral<uint8_t>() & 3;
    m.props = SmallTable(in);
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n)
        m.players.push_back({in.ConsumeIntegralInRange(0, 4), "p", SmallTable(in)});
    m.target = in.ConsumeIntegralInRange(-1, 4);
    m.writer = in.ConsumeIntegralInRange(0, 4);
    m.seq = in.ConsumeIntegralInRange<uint32_t>(0, 4);
    m.code = in.ConsumeIntegralInRange<uint8_t>(0, 2);
    m.payload = SmallValue(in);
    m.owner = in.ConsumeIntegralInRange(0, 4);
    // Either any 32-bit number or one of the first four ids in the owner's block: owner 2 gives 2
    // * kViewIdsPerActor plus 0 to 3. The owner must therefore be drawn first, and view_id before
    // the streams that use it.
    m.view_id = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>()
                                 : m.owner * nexo::kViewIdsPerActor + in.ConsumeIntegralInRange(0, 3);
    m.prefab = "x";
    for (int n = in.ConsumeIntegralInRange(0, 2); n > 0; --n)
        m.streams.push_back({m.view_id, 0, SmallValue(in), {}});
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    nexo::ClientConfig cfg;
    cfg.time_sync_samples = 1;
    nexo::Client client(cfg);
    nexo::ClientProbe::Pretend(client);
    // The game's own list of objects, kept purely from the instantiate and destroy callbacks. A
    // missed or doubled callback makes its size differ from the client's views.
    std::vector<int32_t> live;
    // A game reacts inside its callbacks: it leaves, writes, raises and makes objects there.
    const int reaction = in.ConsumeIntegralInRange(0, 3);
    client.callbacks.instantiate = [&](const nexo::ViewInfo& v) { live.push_back(v.view_id); };
    client.callbacks.destroy = [&](int32_t id) { std::erase(live, id); };
    client.callbacks.stream = [&](int32_t, const nexo::Array&) {
        if (reaction == 1) client.LeaveRoom();
    };
    client.AddEventListener([&](const nexo::EventData&) {
        if (reaction == 2) client.Instantiate("x", {}, {});
        if (reaction == 3) client.SetRoomProperties({{"k", nexo::Value(1)}});
    });
    client.callbacks.player_left = [&](const nexo::Player&) {
        // With no object left this asks to destroy view 0, so the call is also tried with an id
        // that came from no callback.
        if (reaction == 1) client.Destroy(live.empty() ? 0 : live.front());
    };
    nexo::Writer w(cfg.limits);
    // Ends after 48 messages or when the input is used up, which bounds the time one run can take.
    for (int step = 0; step < 48 && in.remaining_bytes() > 0; ++step) {
        std::vector<uint8_t> bytes;
        // One value in five feeds raw bytes, possibly none at all; the others build a message that
        // gets past the parser.
        if (in.ConsumeIntegralInRange(0, 4) == 0) {
            bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 64));
        } else {
            // The writer is reused between steps, so the previous message has to be cleared out
            // first.
            w.Clear();
            // A combination that the encoder refuses is skipped, and the loop goes on with the
            // next choices.
            if (!nexo::EncodeServerMessage(Build(in), w)) continue;
            bytes = w.data();
        }
        // Set this variable when replaying an input to see which messages led to a failure. The
        // empty check protects the read of bytes[0].
        if (std::getenv("NEXO_FUZZ_TRACE"))
            std::fprintf(stderr, "feed %s, %zu bytes\n",
                         bytes.empty() ? "-" : nexo::MsgKindName(nexo::MsgKind(bytes[0])),
                         bytes.size());
        // Loading is drawn afresh at each step, so messages can be held over several steps and
        // then delivered together.
        client.SetLoading(in.ConsumeIntegralInRange(0, 7) == 0);
        // The channel is drawn independently of the message, so a kind may also arrive on a
        // channel where it does not belong.
        nexo::ClientProbe::Feed(client, bytes, in.ConsumeBool() ? nexo::kChannelStream
                                                                : nexo::kChannelReliable);
        if (!client.IsLoading()) client.Service();  // delivers what loading held
        // Checked after every message, including while loading, since the callbacks and the view
        // list must change together.
        Check(client.Views().size() == live.size(), "views and the game's objects differ");
        if (const nexo::Room* r = client.CurrentRoom()) {
            Check(client.InRoom(), "a room while not in one");
            for (const auto& [id, v] : client.Views())
                Check(v.is_mine == (v.owner == client.LocalActor()), "ownership mislabelled");
            (void)r;
        }
    }
    return 0;
}
