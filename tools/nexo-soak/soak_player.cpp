/*
 * Drives one client through setup, measuring and draining, one Step at a time. Step sets the phase
 * and services the client, and the callbacks installed by the constructor use that phase to decide
 * what to send and how to count a disconnect. Those callbacks capture this, so a player must stay
 * at one address for as long as its client can call them.
 */
#include "soak_player.h"

namespace soak {

namespace {

// A moving character's stream: its number first, then what changes every tick.
nexo::Array CharacterElements(int32_t seq) {
    using nexo::Value;
    // Deriving the values from the number makes them differ from one item to the next: item 20 has
    // t = 1.0, item 21 has 1.05.
    float t = static_cast<float>(seq) * 0.05f;
    return {Value(seq),
            Value(nexo::Vector3{0, t, 0}),
            Value(nexo::Quaternion{0, t, 0, 1}),
            Value(0.5f),
            Value(-9.8f + t),
            Value(nexo::Vector3{t, 1.7f, 0}),
            Value(nexo::Vector3{10, t, 0}),
            Value(0.9f),
            Value(nexo::Vector3{0, 0, t}),
            Value(-60.f),
            Value(60.f),
            Value(-30.f),
            Value(30.f)};
}

}  // namespace

SoakPlayer::SoakPlayer(const nexo::ClientConfig& config, std::string room, bool creator,
                       uint32_t room_size, double event_hz)
    : client(config),
      room_(std::move(room)),
      creator_(creator),
      room_size_(room_size),
      event_interval_(event_hz > 0 ? 1.0 / event_hz : 0) {
    client.callbacks.serialize_view = [this](int32_t, nexo::Array& out) {
        if (phase_ != Phase::Measure) return;  // nothing is sent outside the measured time
        out = CharacterElements(++stream_seq);
    };
    client.callbacks.stream = [this](int32_t view, const nexo::Array& in) {
        if (in.empty()) return;
        const int32_t* seq = in[0].If<int32_t>();
        if (!seq || *seq < 1) return;
        Received& r = streams[view];
        // Numbers start at 1, so the initial last_seq of 0 accepts the first item. Arrivals 1, 3,
        // 2, 3 count as two items.
        if (*seq <= r.last_seq) return;  // sequenced: an older or repeated item
        r.last_seq = *seq;
        ++r.items;
    };
    client.AddEventListener([this](const nexo::EventData& e) {
        const nexo::Array* a = e.payload ? e.payload->If<nexo::Array>() : nullptr;
        if (e.code != 1 || !a || a->empty()) return;
        // Unlike stream items, events are stored unfiltered, so repeats, gaps and wrong order stay
        // visible in the list.
        if (const int32_t* n = (*a)[0].If<int32_t>()) events[e.sender].push_back(*n);
    });
    // Clearing asked_ and view_ lets Setup join and instantiate again after a reconnect. Later
    // phases never reconnect, so a player lost there stays out.
    client.callbacks.disconnected = [this](nexo::DisconnectCause cause) {
        ++disconnects;
        ++causes[nexo::DisconnectCauseName(cause)];
        if (phase_ != Phase::Setup) dropped_in_measure = true;
        asked_ = false;
        view_ = 0;
    };
    client.callbacks.join_room_failed = [this](nexo::ErrorCode, const std::string&) {
        asked_ = false;  // the creator may not be in yet: try again
    };
    client.callbacks.create_room_failed = client.callbacks.join_room_failed;
}

bool SoakPlayer::Ready() const {
    const nexo::Room* r = client.CurrentRoom();
    return r && view_ != 0 && r->players.size() >= room_size_ &&
           client.Views().size() >= room_size_;
}

void SoakPlayer::Step(Phase phase, double now) {
    // Set before Service, so that a callback running inside it sees the phase of this turn.
    phase_ = phase;
    client.Service();
    if (phase == Phase::Setup) {
        if (!client.IsConnected() && !client.IsConnecting() && now >= next_try_) {
            client.Connect();
            next_try_ = now + 2;
        }
        // next_try_ is shared with connecting: after a Connect at 10 s, the first room request
        // waits until 12 s. Later requests are at least 0.5 s apart.
        if (client.IsConnected() && !client.InRoom() && !asked_ && now >= next_try_) {
            nexo::RoomOptions options;
            options.max_players = static_cast<int>(room_size_);
            asked_ = creator_ ? client.CreateRoom(room_, options) : client.JoinRoom(room_);
            next_try_ = now + 0.5;
        }
        if (client.InRoom() && view_ == 0) view_ = client.Instantiate("Character", {}, {});
        return;
    }
    if (phase == Phase::Measure && event_interval_ > 0 && client.InRoom() && now >= next_event_) {
        // Counting from the previous due time keeps late turns from lowering the rate. At 2 Hz, a
        // first event at 10.0 makes the next due at 10.5; if that goes out at 10.53, the following
        // one is still due at 11.0.
        next_event_ = (next_event_ == 0 ? now : next_event_) + event_interval_;
        // The number advances only when RaiseEvent succeeds, so a refused event leaves no gap in
        // the numbering.
        if (client.RaiseEvent(1, nexo::Value(nexo::Array{nexo::Value(events_sent + 1)})))
            ++events_sent;
    }
}

}  // namespace soak
