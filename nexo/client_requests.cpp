// The client's requests: lobby and rooms, properties, events, networked objects and streams,
// and the lookups of the room it is in.
#include "nexo/client.h"

namespace nexo {

namespace {

constexpr size_t kStreamPacketBudget = 1100;  // keep unreliable packets inside one datagram

}  // namespace

// ---- lobby and rooms ----------------------------------------------------------------------

void Client::SetNickname(const std::string& name) {
    // A long name is cut to the byte limit rather than refused.
    nickname_ = name.substr(0, config_.limits.max_nickname_bytes);
    if (Player* p = FindPlayer(actor_)) p->nickname = nickname_;
    // Before the connection is up the name is just stored. The local player entry above changes at
    // once, without a nickname_changed callback.
    if (state_ == State::Connected) {
        ClientMessage m;
        m.kind = MsgKind::SetNickname;
        m.name = nickname_;
        SendMsg(m);
    }
}

bool Client::JoinLobby() {
    // in_lobby_ is not touched here; it changes when the server's answer reaches OnLobbyJoined.
    if (state_ != State::Connected || room_) return false;
    ClientMessage m;
    m.kind = MsgKind::JoinLobby;
    SendMsg(m);
    return true;
}

bool Client::LeaveLobby() {
    if (state_ != State::Connected || !in_lobby_) return false;
    ClientMessage m;
    m.kind = MsgKind::LeaveLobby;
    SendMsg(m);
    return true;
}

bool Client::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (state_ != State::Connected || room_ || op_pending_) return false;
    // The count travels in one byte: 256 would become 0 in the cast below.
    if (options.max_players < 0 || options.max_players > 255) return false;
    ClientMessage m;
    m.kind = MsgKind::CreateRoom;
    m.name = name;
    m.max_players = static_cast<uint8_t>(options.max_players);
    m.flags =
        static_cast<uint8_t>((options.open ? kFlagOpen : 0) | (options.visible ? kFlagVisible : 0));
    m.lobby_keys = options.lobby_keys;
    m.props = options.properties;
    // A trial encoding whose bytes are thrown away. It finds a name, key or property over the
    // limits before anything is sent or op_pending_ is set, so a refusal leaves the client as it
    // was.
    Writer w(config_.limits);
    if (!EncodeClientMessage(m, w)) return false;
    SendMsg(m);
    // Blocks further create and join requests until OnRoomJoined or OnOpFailed clears it.
    op_pending_ = true;
    return true;
}

bool Client::JoinRoom(const std::string& name) {
    if (state_ != State::Connected || room_ || op_pending_) return false;
    // The name is the one part of variable size, so this check stands in for the trial encoding
    // that CreateRoom does.
    if (name.size() > config_.limits.max_name_bytes) return false;
    ClientMessage m;
    m.kind = MsgKind::JoinRoom;
    m.name = name;
    SendMsg(m);
    op_pending_ = true;
    return true;
}

bool Client::JoinRandomRoom(const Table& expected, int max_players) {
    if (state_ != State::Connected || room_ || op_pending_) return false;
    if (max_players < 0 || max_players > 255) return false;
    ClientMessage m;
    m.kind = MsgKind::JoinRandom;
    m.max_players = static_cast<uint8_t>(max_players);
    m.props = expected;
    // As in CreateRoom, properties that can't be encoded are refused before a request counts as
    // pending.
    Writer w(config_.limits);
    if (!EncodeClientMessage(m, w)) return false;
    SendMsg(m);
    op_pending_ = true;
    return true;
}

bool Client::LeaveRoom() {
    // room_ stays filled until OnLeftRoom, so lookups still work meanwhile, but leaving_ makes the
    // room requests refuse.
    if (!room_ || leaving_ || state_ != State::Connected) return false;
    ClientMessage m;
    m.kind = MsgKind::LeaveRoom;
    SendMsg(m);
    leaving_ = true;  // room traffic from now on is dropped
    return true;
}

// ---- properties ---------------------------------------------------------------------------

bool Client::SetRoomProperties(const Table& changes, const Table* expected) {
    return SetPlayerProperties(0, changes, expected);
}

// Target 0 is the room. A plain write shows locally at once and is taken back if the server
// refuses it; a write with expected values shows only when the server reports it.
bool Client::SetPlayerProperties(int32_t actor, const Table& changes, const Table* expected) {
    if (!room_ || leaving_ || state_ != State::Connected) return false;
    Table* display = DisplayOf(actor);
    if (!display) return false;
    ClientMessage m;
    m.kind = MsgKind::SetProperties;
    // The number is used up even if SendMsg then fails, so gaps in the sequence are normal.
    m.seq = next_seq_++;
    m.target = actor;
    m.props = changes;
    m.has_expected = expected != nullptr;
    if (expected) m.expected = *expected;
    // Must come before WriteOwn: a write that was never sent would get no answer to settle it.
    if (!SendMsg(m)) return false;
    // Write number 7, say, is recorded under 7. OnPropertiesChanged or OnPropertiesRejected later
    // brings 7 back, and shadows_ can tell which pending write is meant. A conditional write may
    // well lose, so it isn't shown early.
    if (!expected) shadows_.WriteOwn(actor, m.seq, changes, *display);
    return true;
}

bool Client::SetRoomOpen(bool open) {
    // Success also means that room_ is set, which the next line relies on.
    if (!SendRoomFlag(kFlagOpen, open)) return false;
    room_->open = open;
    return true;
}

bool Client::SetRoomVisible(bool visible) {
    if (!SendRoomFlag(kFlagVisible, visible)) return false;
    room_->visible = visible;
    return true;
}

bool Client::SendRoomFlag(uint8_t flag, bool on) {
    if (!room_ || leaving_ || state_ != State::Connected) return false;
    ClientMessage m;
    m.kind = MsgKind::SetRoomFlags;
    // The mask says which flag is meant and flags gives its new value. Closing a room sends
    // kFlagOpen in the mask and 0 in flags, which leaves visibility out of the request.
    m.flags_mask = flag;
    m.flags = on ? flag : 0;
    SendMsg(m);
    return true;
}

// ---- events -------------------------------------------------------------------------------

bool Client::RaiseEvent(uint8_t code, const Value& payload, const EventOptions& options) {
    if (!room_ || leaving_ || state_ != State::Connected) return false;
    ClientMessage m;
    m.kind = MsgKind::RaiseEvent;
    m.code = code;
    m.receivers = options.receivers;
    m.cache = options.cache;
    m.linked_view = options.linked_view;
    m.payload = payload;
    // No trial encoding here: nothing local changes, so the result of SendMsg can simply be passed
    // on.
    return SendMsg(m);
}

Client::ListenerId Client::AddEventListener(std::function<void(const EventData&)> listener) {
    ListenerId id = next_listener_++;
    // May run inside a listener. OnEvent calls a copy of each function, so the vector can move its
    // slots meanwhile.
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Client::RemoveEventListener(ListenerId id) {
    for (auto& s : listeners_)
        if (s.id == id) s.fn = nullptr;
    if (dispatch_depth_ == 0)
        std::erase_if(listeners_, [](const ListenerSlot& s) { return !s.fn; });
}

// ---- networked objects --------------------------------------------------------------------

int32_t Client::Instantiate(const std::string& prefab, const Vector3& position,
                            const Quaternion& rotation, const Value& data) {
    if (!room_ || leaving_ || state_ != State::Connected) return 0;
    // Past this bound an id would run into the next actor's range. Numbers are not reused after
    // Destroy, so the bound counts every object made in this room. 0 is the failure result.
    if (next_view_ >= kViewIdsPerActor || actor_ > kMaxActor) return 0;
    ClientMessage m;
    m.kind = MsgKind::Instantiate;
    // Actor 3's fifth object gets 3 * kViewIdsPerActor + 5, from which ViewOwnerActor can tell the
    // owner again.
    m.view_id = actor_ * kViewIdsPerActor + next_view_;
    m.name = prefab;
    m.position = position;
    m.rotation = rotation;
    m.payload = data;
    Writer w(config_.limits);
    // Checked before next_view_ moves on, so a refused object uses up no number.
    if (!EncodeClientMessage(m, w)) return 0;
    ++next_view_;
    SendMsg(m);
    ViewInfo info;
    info.view_id = m.view_id;
    info.owner = actor_;
    info.prefab = prefab;
    info.position = position;
    info.rotation = rotation;
    info.data = data;
    info.is_mine = true;
    // The object exists here without waiting for the server, and the instantiate callback runs
    // before the caller has the returned id.
    views_.Add(info);
    if (callbacks.instantiate) callbacks.instantiate(info);
    return m.view_id;
}

bool Client::Destroy(int32_t view_id) {
    if (!room_ || leaving_ || state_ != State::Connected) return false;
    const ViewInfo* v = views_.Get(view_id);
    if (!v) return false;
    // The master client may destroy anyone's objects, others just their own.
    if (!v->is_mine && !IsMasterClient()) return false;
    ClientMessage m;
    m.kind = MsgKind::Destroy;
    m.view_id = view_id;
    SendMsg(m);
    // Removed before the callback, and a later Destroyed message for this id then finds nothing to
    // do.
    views_.Remove(view_id);
    if (callbacks.destroy) callbacks.destroy(view_id);
    return true;
}

bool Client::IsMine(int32_t view_id) const {
    const ViewInfo* v = views_.Get(view_id);
    return v && v->is_mine;
}

int32_t Client::OwnerOf(int32_t view_id) const {
    const ViewInfo* v = views_.Get(view_id);
    return v ? v->owner : 0;
}

const ViewInfo* Client::GetView(int32_t view_id) const {
    return views_.Get(view_id);
}

// Sends one view's state right away, outside the pace and the packing of SendStreams; the caller
// decides whether it is a keyframe.
bool Client::SendStream(int32_t view_id, const Array& elements, bool keyframe) {
    if (!room_ || leaving_ || state_ != State::Connected || !IsMine(view_id)) return false;
    ClientMessage m;
    m.kind = MsgKind::Stream;
    StreamItem item;
    item.view_id = view_id;
    item.flags = keyframe ? kStreamKeyframe : 0;
    item.payload = Value(elements);
    m.streams.push_back(std::move(item));
    Writer w(config_.limits);
    if (!EncodeClientMessage(m, w)) return false;
    SendMsg(m, kChannelStream);
    return true;
}

void Client::SendStreams() {
    if (!callbacks.serialize_view || config_.stream_send_rate_hz <= 0) return;
    double now = Now();
    if (now < next_stream_send_) return;
    double interval = 1.0 / config_.stream_send_rate_hz;
    // At 10 Hz with a send due at 5.00, a call at 5.03 sets the next to 5.10, which keeps the
    // rhythm. A call at 5.30 is more than one interval late and sets 5.40, so missed sends are
    // skipped rather than made up in a burst.
    next_stream_send_ =
        (now - next_stream_send_ > interval) ? now + interval : next_stream_send_ + interval;
    ClientMessage m;
    m.kind = MsgKind::Stream;
    size_t budget = 0;
    Writer scratch(config_.limits);
    for (int32_t id : views_.OwnIds()) {
        Array elements;
        callbacks.serialize_view(id, elements);
        // Items gathered so far are dropped as well, since they belong to the room being left.
        if (!room_ || leaving_) return;  // the callback left the room
        StreamItem item;
        size_t bytes = 0;
        // False leaves the view out of this round. On success bytes is the size to count for the
        // item.
        if (!views_.PrepareStream(id, std::move(elements), config_.stream_keyframe_interval,
                                  scratch, item, bytes))
            continue;
        // With 1000 bytes gathered, an item of 95 would make 1101, so the packet goes out and the
        // item opens the next one at 101. The empty test lets an item that is over the budget
        // alone still go, in a packet of its own.
        if (budget + bytes + 6 > kStreamPacketBudget && !m.streams.empty()) {
            SendMsg(m, kChannelStream);
            m.streams.clear();
            budget = 0;
        }
        budget += bytes + 6;
        m.streams.push_back(std::move(item));
    }
    if (!m.streams.empty()) SendMsg(m, kChannelStream);
}

// The pointer leads into room_->players, so it must not be kept once players enter or leave.
Player* Client::FindPlayer(int32_t actor) {
    if (!room_) return nullptr;
    for (auto& p : room_->players)
        if (p.actor == actor) return &p;
    return nullptr;
}

const Player* Client::GetPlayer(int32_t actor) const {
    // FindPlayer changes nothing itself, so the cast just lets both forms share one loop.
    return const_cast<Client*>(this)->FindPlayer(actor);
}

const Player* Client::LocalPlayer() const {
    return GetPlayer(actor_);
}

const Player* Client::MasterClient() const {
    return room_ ? GetPlayer(room_->master_actor) : nullptr;
}

bool Client::IsMasterClient() const {
    // The test against 0 keeps an unset actor number from matching an unset master.
    return room_ && actor_ != 0 && room_->master_actor == actor_;
}

// Gives the table that the game reads and that shadows_ updates: the room's for 0, else the
// player's. Null means no room or no such player, which callers must check.
Table* Client::DisplayOf(int32_t target) {
    if (!room_) return nullptr;
    if (target == 0) return &room_->properties;
    Player* p = FindPlayer(target);
    return p ? &p->properties : nullptr;
}

}  // namespace nexo
