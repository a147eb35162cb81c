// libFuzzer target for the room core: several peers send it sequences of messages (most built
// from the input's choices so that they pass the decoder and reach the rules, some raw bytes),
// with connections coming and going and time moving on. The core must never crash or trip the
// sanitizers, must only ever send messages that parse, and must keep its books: the players it
// counts are the members of its rooms, the cache stays inside its byte bound.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "nexo/room_core.h"

namespace {

// Feeds one fuzz input to a fresh RoomCore as a run of up to 64 steps and aborts as soon as a rule
// is broken. A step connects a peer, drops one, moves the clock or delivers a message, either raw
// bytes or one put together by Build from SmallValue and SmallTable. What the core sends back goes
// through CheckingTransport, which parses it on the spot. After a step, sessions the core marked
// as closing are taken out first, because the counts compared next cover just the peers still
// held. Abort is used rather than an assert, so the checks stay in builds that define NDEBUG.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "room core fuzz: %s\n", what);
        std::abort();
    }
}

class CheckingTransport final : public nexo::Transport {
public:
    // The limits must be the ones the core was configured with, since they decide what
    // ParseServerMessage accepts.
    explicit CheckingTransport(const nexo::Limits& l) : limits(l) {}
    size_t Send(std::span<nexo::Session* const> to, uint8_t, const uint8_t* data,
                size_t size) override {
        nexo::ServerMessage m;
        Check(nexo::ParseServerMessage(data, size, limits, m), "the core sent a bad message");
        for (nexo::Session* s : to) Check(!s->closing, "sent to a closing session");
        // Reports every recipient as reached, so a failed send is a path this transport does not
        // produce.
        return to.size();
    }
    // Nothing happens here; the fuzz loop sees the closing flag at the end of the step and calls
    // Disconnected itself.
    void Close(nexo::Session&, nexo::DisconnectReason) override {}
    nexo::Limits limits;
};

// A view id a little past another, wrapping as the wire's 32 bits would.
int32_t Offset(int32_t id, int32_t by) {
    // The sum is done unsigned because signed overflow is undefined and would trip the sanitizer
    // in the harness itself. INT32_MAX plus 1 gives INT32_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(id) + static_cast<uint32_t>(by));
}

const char* const kNames[] = {"", "a", "b", "arena"};

nexo::Value SmallValue(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            return {};
        case 1:
            return nexo::Value(in.ConsumeIntegral<int32_t>());
        case 2:
            return nexo::Value(in.ConsumeRandomLengthString(24));
        case 3:
            return nexo::Value(nexo::Array{nexo::Value(in.ConsumeIntegral<int32_t>()),
                                           nexo::Value(in.ConsumeBool())});
        default:
            // A length drawn from the input yields up to 3000 bytes for very few input bytes, so
            // small inputs can still press on the size bounds.
            return nexo::Value(std::string(in.ConsumeIntegralInRange<size_t>(0, 3000), 'x'));
    }
}

nexo::Table SmallTable(FuzzedDataProvider& in) {
    nexo::Table t;
    // Keys come from the four letters k to n, so separate writes often hit the same key. A repeat
    // within one table overwrites, which means three rounds may leave fewer than three entries.
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n)
        t.insert_or_assign(std::string(1, char('k' + in.ConsumeIntegralInRange(0, 3))),
                           SmallValue(in));
    return t;
}

// Fills the fields whatever the kind turns out to be, with ranges kept narrow so that names,
// actors and views of different peers collide often. The result may still be unencodable, so the
// caller has to look at what EncodeClientMessage returns.
nexo::ClientMessage Build(FuzzedDataProvider& in, const nexo::Session& s) {
    using nexo::MsgKind;
    nexo::ClientMessage m;
    m.kind = static_cast<MsgKind>(in.ConsumeIntegralInRange(1, 15));
    m.name = kNames[in.ConsumeIntegralInRange(0, 3)];
    m.max_players = in.ConsumeIntegralInRange<uint8_t>(0, 4);
    m.flags = in.ConsumeIntegral<uint8_t>() & 3;
    m.flags_mask = in.ConsumeIntegral<uint8_t>() & 3;
    m.props = SmallTable(in);
    m.has_expected = in.ConsumeBool();
    if (m.has_expected) m.expected = SmallTable(in);
    m.seq = in.ConsumeIntegral<uint8_t>();
    m.target = in.ConsumeIntegralInRange(-1, 5);
    m.code = in.ConsumeIntegralInRange<uint8_t>(0, 3);
    m.receivers = static_cast<nexo::Receivers>(in.ConsumeIntegralInRange(0, 2));
    m.cache = static_cast<nexo::CacheOption>(in.ConsumeIntegralInRange(0, 3));
    m.linked_view = in.ConsumeIntegralInRange(-1, 3);
    m.payload = SmallValue(in);
    // View ids near the blocks of the first actors, and the ends of the range.
    const int32_t actor = in.ConsumeBool() ? s.actor : in.ConsumeIntegralInRange(0, 5);
    // Half the ids are arbitrary 32-bit values, the rest sit around an actor's multiple. For actor
    // 2 they run from 2 * kViewIdsPerActor - 1, just below it, to 2 * kViewIdsPerActor + 4.
    m.view_id = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>()
                                 : actor * nexo::kViewIdsPerActor + in.ConsumeIntegralInRange(-1, 4);
    // The offsets are drawn separately, so two entries may name the same view. Offset is needed
    // because view_id may already be INT32_MAX.
    for (int n = in.ConsumeIntegralInRange(0, 2); n > 0; --n)
        m.streams.push_back({Offset(m.view_id, in.ConsumeIntegralInRange(0, 2)), 0, SmallValue(in), {}});
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    nexo::ServerConfig cfg;
    cfg.log_level = nexo::LogLevel::Off;
    // The bounds are tiny so that 64 steps can reach them. With three addresses of three
    // connections each, nine peers could ask for a place where max_clients is 6, so both the
    // address bound and the client bound come into play.
    cfg.max_strikes = 4;
    cfg.max_players_per_room = 4;
    cfg.max_clients = 6;
    cfg.reserved_slots = 1;
    cfg.max_connections_per_address = 3;
    cfg.max_room_members = 5;
    cfg.max_cache_per_room = 16;
    cfg.max_cache_per_sender = 8;
    cfg.max_cache_bytes_per_room = cfg.limits.max_packet_bytes;
    // Two rooms with full caches use up the total, so a third room meets this bound before its
    // own.
    cfg.max_cache_bytes_total = 2 * cfg.limits.max_packet_bytes;
    // Comes to three full packets: one for the room's whole cache and two on top.
    cfg.max_queued_bytes_per_client = cfg.max_cache_bytes_per_room + 2 * cfg.limits.max_packet_bytes;
    cfg.max_views_per_player = 4;
    // Declared before the core, which is given a reference to it, so that it is destroyed after
    // the core.
    CheckingTransport transport(cfg.limits);
    nexo::RoomCore core(cfg, transport);
    auto now = nexo::Clock::now();
    core.StartClock(now);
    // Only the addresses matter, as distinct link handles. A deque keeps its elements in place as
    // it grows at the end, where a vector would move them and leave earlier handles dangling.
    std::deque<int> links;
    std::vector<nexo::Session*> peers;
    nexo::Writer w(cfg.limits);

    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        const int op = in.ConsumeIntegralInRange(0, 9);
        // With no peers the step becomes a connection whatever op says; the branches below draw an
        // index up to peers.size() - 1, which would wrap around at zero.
        if (op == 0 || peers.empty()) {  // a connection, said hello to or not
            nexo::Session* s =
                core.Connect(&links.emplace_back(), in.ConsumeIntegralInRange<uint32_t>(1, 3));
            // A refused connection gives null and is not added to peers, in step with the session
            // count checked later.
            if (!s) continue;
            peers.push_back(s);
            if (in.ConsumeBool()) {
                nexo::ClientMessage h;
                h.kind = nexo::MsgKind::Hello;
                w.Clear();
                nexo::EncodeClientMessage(h, w);
                std::vector<uint8_t> bytes = w.data();
                core.Receive(*s, nexo::kChannelReliable, bytes.data(), bytes.size());
            }
        } else if (op == 1) {  // one goes away
            size_t i = in.ConsumeIntegralInRange<size_t>(0, peers.size() - 1);
            core.Disconnected(*peers[i]);
            peers.erase(peers.begin() + static_cast<long>(i));
        } else if (op == 2) {  // time passes
            // A single step may jump up to 20 seconds. The new time is set before Housekeeping
            // runs, so that its timeouts are judged against it.
            now += std::chrono::milliseconds(in.ConsumeIntegralInRange(0, 20000));
            core.SetNow(now);
            core.Housekeeping();
        } else {
            nexo::Session& s = *peers[in.ConsumeIntegralInRange<size_t>(0, peers.size() - 1)];
            std::vector<uint8_t> bytes;
            if (op == 3) {
                bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 64));
            } else {
                nexo::ClientMessage m = Build(in, s);
                w.Clear();
                if (!nexo::EncodeClientMessage(m, w)) continue;
                bytes = w.data();
            }
            // The first byte holds the kind, so raw bytes that happen to start with the stream
            // kind also go by the stream channel. The empty test guards the access to bytes[0].
            const bool stream = !bytes.empty() && bytes[0] == uint8_t(nexo::MsgKind::Stream);
            core.Receive(s, stream ? nexo::kChannelStream : nexo::kChannelReliable, bytes.data(),
                         bytes.size());
        }
        core.ApplyDisconnects();
        core.FlushRoomList();
        // The transport would report a closed session as gone; do the same.
        for (size_t i = 0; i < peers.size();) {
            // The index stays put after an erase because the next peer has moved into that place.
            // Disconnected comes before the pointer is dropped, as it is the last use of the
            // session.
            if (peers[i]->closing) {
                core.Disconnected(*peers[i]);
                peers.erase(peers.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        uint32_t members = 0;
        for (nexo::Session* p : peers) members += p->room != nullptr;
        Check(members == core.room_members(), "players in rooms miscounted");
        Check(core.cache_bytes() <= cfg.max_cache_bytes_total, "cache over its byte bound");
        Check(core.session_count() == peers.size(), "sessions miscounted");
    }
    return 0;
}
