// The client's handling of server messages: one handler per message kind.
#include <algorithm>

#include "nexo/client.h"

namespace nexo {

void Client::Dispatch(ServerMessage& m) {
    // This is the one guard in front of handlers that use room_ without testing it, such as
    // OnPlayerEntered. A new kind whose handler does the same must therefore count as room traffic
    // in IsRoomTraffic.
    if (IsRoomTraffic(m.kind) && (!room_ || leaving_)) return;
    switch (m.kind) {
        case MsgKind::Welcome:
            return OnWelcome(m);
        case MsgKind::TimeReply:
            return OnTimeReply(m);
        case MsgKind::OpFailed:
            return OnOpFailed(m);
        case MsgKind::LobbyJoined:
            return OnLobbyJoined();
        case MsgKind::LobbyLeft:
            return OnLobbyLeft();
        case MsgKind::RoomList:
            return OnRoomList(m);
        case MsgKind::RoomJoined:
            return OnRoomJoined(m);
        case MsgKind::PlayerEntered:
            return OnPlayerEntered(m);
        case MsgKind::PlayerLeft:
            return OnPlayerLeft(m);
        case MsgKind::MasterChanged:
            return OnMasterChanged(m);
        case MsgKind::PropertiesChanged:
            return OnPropertiesChanged(m);
        case MsgKind::PropertiesRejected:
            return OnPropertiesRejected(m);
        case MsgKind::RoomFlagsChanged:
            return OnRoomFlagsChanged(m);
        case MsgKind::Event:
            return OnEvent(m);
        case MsgKind::Instantiated:
            return OnInstantiated(m);
        case MsgKind::Destroyed:
            return OnDestroyed(m);
        case MsgKind::StreamData:
            return OnStreamData(m);
        case MsgKind::NicknameChanged:
            return OnNicknameChanged(m);
        case MsgKind::LeftRoom:
            return OnLeftRoom();
        default:
            return;
    }
}

void Client::OnWelcome(const ServerMessage& m) {
    // A second welcome is ignored, so it can't change the actor-independent client id or restart
    // the time sync midway.
    if (state_ != State::Handshaking) return;
    client_id_ = m.client_id;
    state_ = State::Syncing;
    state_since_ = Now();
    SendTimeRequest();
}

void Client::OnTimeReply(const ServerMessage& m) {
    // Cleared before the sample is judged, so a refused reply also ends the wait for it.
    sync_in_flight_ = false;
    if (!clock_.AddSample(m.client_time, m.server_time, Now())) return;
    if (state_ != State::Syncing) return;
    // With time_sync_samples at 3 and the count at 0, the first two accepted replies each send
    // another request and the third connects. The max makes 0 or a negative setting act as 1.
    // Replies accepted once connected just refine the clock.
    if (++time_samples_ < std::max(1, config_.time_sync_samples)) {
        SendTimeRequest();
    } else {
        state_ = State::Connected;
        Fire(callbacks.connected);
    }
}

void Client::OnOpFailed(const ServerMessage& m) {
    switch (m.failed_op) {
        case MsgKind::CreateRoom:
            // Cleared before the callback, so the game may try another CreateRoom or JoinRoom from
            // inside it; both refuse while op_pending_ is set.
            op_pending_ = false;
            if (callbacks.create_room_failed) callbacks.create_room_failed(m.error, m.text);
            break;
        case MsgKind::JoinRoom:
            op_pending_ = false;
            if (callbacks.join_room_failed) callbacks.join_room_failed(m.error, m.text);
            break;
        case MsgKind::JoinRandom:
            op_pending_ = false;
            if (callbacks.join_random_failed) callbacks.join_random_failed(m.error, m.text);
            break;
        default:
            // Other failures leave op_pending_ alone, since a room request may still be waiting
            // for its answer.
            if (callbacks.error) callbacks.error(m.failed_op, m.error, m.text);
            break;
    }
}

void Client::OnLobbyJoined() {
    in_lobby_ = true;
    room_list_.clear();
    Fire(callbacks.joined_lobby);
}

void Client::OnLobbyLeft() {
    in_lobby_ = false;
    room_list_.clear();
    Fire(callbacks.left_lobby);
}

void Client::OnRoomList(ServerMessage& m) {
    // A full list replaces what is stored; otherwise the entries are changes laid over it.
    if (m.full) room_list_.clear();
    std::vector<RoomInfo> changed;
    changed.reserve(m.rooms.size());
    for (auto& e : m.rooms) {
        RoomInfo info;
        info.name = e.name;
        info.player_count = e.player_count;
        info.max_players = e.max_players;
        info.open = e.flags & kFlagOpen;
        info.visible = e.flags & kFlagVisible;
        info.properties = std::move(e.properties);
        // A room with no players leaves the stored list, yet its entry still goes to the callback,
        // where the count of 0 tells the game that the room is gone.
        if (info.player_count <= 0)
            room_list_.erase(info.name);
        else
            room_list_[info.name] = info;
        changed.push_back(std::move(info));
    }
    // The game gets the entries of this message, not the whole of room_list_.
    if (callbacks.room_list_update) callbacks.room_list_update(changed);
}

void Client::OnRoomJoined(ServerMessage& m) {
    // A join while in a room (only a faulty server sends one) first leaves the old room, so
    // that the game is told of every object going.
    if (room_) ClearRoom(true);
    // Ends the wait begun by CreateRoom, JoinRoom or JoinRandomRoom, whichever it was.
    op_pending_ = false;
    in_lobby_ = false;
    room_list_.clear();
    Room r;
    r.name = m.room_name;
    r.max_players = m.max_players;
    r.open = m.flags & kFlagOpen;
    r.visible = m.flags & kFlagVisible;
    r.lobby_keys = m.lobby_keys;
    // Copied here because the table is moved into shadows_ below: the room shows one table while
    // shadows_ holds the confirmed one, and the two can differ while own writes are pending.
    r.properties = m.props;
    r.master_actor = m.master;
    // Must come before the Confirm calls, or it would wipe the new room's tables. Target 0 stands
    // for the room, other targets are actor numbers.
    shadows_.Clear();
    shadows_.Confirm(0, std::move(m.props));
    actor_ = m.actor;
    for (auto& pe : m.players) {
        Player p;
        p.actor = pe.actor;
        p.nickname = pe.nickname;
        p.properties = pe.properties;
        p.is_local = pe.actor == m.actor;
        shadows_.Confirm(pe.actor, std::move(pe.properties));
        r.players.push_back(std::move(p));
    }
    room_ = std::move(r);
    // Were this left set, Dispatch would go on dropping room traffic in the new room.
    leaving_ = false;
    // View numbers start at 1 in each room; Instantiate adds them to a base made from actor_,
    // which was set above.
    next_view_ = 1;
    views_.Clear();
    // Callbacks come last, when room_, shadows_ and views_ all describe the new room. A creator
    // hears created_room first, then joined_room.
    if (m.created) Fire(callbacks.created_room);
    Fire(callbacks.joined_room);
}

void Client::OnPlayerEntered(ServerMessage& m) {
    Player p;
    p.actor = m.actor;
    p.nickname = m.nickname;
    p.properties = m.props;
    // The move has to follow the copy into p.properties, which is the table the game sees.
    shadows_.Confirm(m.actor, std::move(m.props));
    room_->players.push_back(std::move(p));
    if (callbacks.player_entered) callbacks.player_entered(room_->players.back());
}

void Client::OnPlayerLeft(const ServerMessage& m) {
    auto& ps = room_->players;
    auto it = std::find_if(ps.begin(), ps.end(), [&](const Player& p) { return p.actor == m.actor; });
    if (it == ps.end()) return;
    // Taken out of the list before the callback, so the game can still read the player who left
    // while lookups no longer find them.
    Player gone = std::move(*it);
    ps.erase(it);
    shadows_.Forget(m.actor);
    if (callbacks.player_left) callbacks.player_left(gone);
}

void Client::OnMasterChanged(const ServerMessage& m) {
    room_->master_actor = m.actor;
    // The new master is recorded even when no such player is listed; then there is just no
    // callback.
    if (const Player* p = GetPlayer(m.actor))
        if (callbacks.master_client_switched) callbacks.master_client_switched(*p);
}

void Client::OnPropertiesChanged(const ServerMessage& m) {
    // The server's word on a write, including this client's own. The writer test and m.seq let
    // shadows_ match it with the pending write that SetPlayerProperties recorded.
    if (Table* display = DisplayOf(m.target))
        shadows_.ApplyRemote(m.target, m.writer == actor_, m.seq, m.props, *display);
    if (m.target == 0) {
        // The callback gets the changed keys, not the full table, and runs after the shown table
        // was updated.
        if (callbacks.room_properties_changed) callbacks.room_properties_changed(m.props);
    } else if (const Player* p = GetPlayer(m.target)) {
        if (callbacks.player_properties_changed) callbacks.player_properties_changed(*p, m.props);
    }
}

void Client::OnPropertiesRejected(const ServerMessage& m) {
    // m.seq names the write to take back. If the player has gone there is no table to mend, but
    // the failure is still reported below.
    if (Table* display = DisplayOf(m.target)) shadows_.DropPending(m.target, m.seq, *display);
    if (callbacks.property_write_failed)
        callbacks.property_write_failed({m.target, m.error, m.props});
}

void Client::OnRoomFlagsChanged(const ServerMessage& m) {
    room_->open = m.flags & kFlagOpen;
    room_->visible = m.flags & kFlagVisible;
    if (callbacks.room_flags_changed) callbacks.room_flags_changed(room_->open, room_->visible);
}

void Client::OnEvent(ServerMessage& m) {
    Value payload = std::move(m.payload);  // m is reused if a listener re-enters
    EventData e{m.code, m.actor, &payload};
    // While the depth is above 0, RemoveEventListener blanks slots instead of erasing them, so
    // index i keeps its meaning.
    ++dispatch_depth_;
    // The count is taken once, so a listener added during this event first hears the next one.
    size_t n = listeners_.size();
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
        if (!listeners_[i].fn) continue;
        auto fn = listeners_[i].fn;  // the slot may go while it runs
        fn(e);
        if (!room_ || leaving_) break;
    }
    // With an event raised inside another, the inner one brings the depth from 2 to 1 and erases
    // nothing; the outer one clears the blanked slots.
    if (--dispatch_depth_ == 0)
        std::erase_if(listeners_, [](const ListenerSlot& s) { return !s.fn; });
}

void Client::OnInstantiated(ServerMessage& m) {
    // The owner must be the actor that the id belongs to. An id already known is ignored, which
    // covers objects this client added itself in Instantiate.
    if (ViewOwnerActor(m.view_id) != m.owner || views_.Get(m.view_id)) return;
    ViewInfo info;
    info.view_id = m.view_id;
    info.owner = m.owner;
    info.prefab = m.prefab;
    info.position = m.position;
    info.rotation = m.rotation;
    info.data = std::move(m.payload);
    info.is_mine = m.owner == actor_;
    // Added before the callback, so that the game can already look the object up there.
    views_.Add(info);
    if (callbacks.instantiate) callbacks.instantiate(info);
}

void Client::OnDestroyed(const ServerMessage& m) {
    // An object that Destroy already removed here is not found, so the game isn't told twice.
    if (!views_.Remove(m.view_id)) return;
    if (callbacks.destroy) callbacks.destroy(m.view_id);
}

void Client::OnStreamData(ServerMessage& m) {
    if (!callbacks.stream) return;
    for (auto& item : m.streams) {
        // Looked up anew for each item, as an earlier callback may have removed the view. Own
        // views are skipped, because their state comes from this side.
        const ViewInfo* v = views_.Get(item.view_id);
        if (!v || v->is_mine) continue;
        Array* a = item.payload.If<Array>();
        if (!a) continue;
        Array elements = std::move(*a);
        callbacks.stream(item.view_id, elements);
        // The callback may leave the room; the remaining items then no longer matter.
        if (!room_ || leaving_) break;
    }
}

void Client::OnNicknameChanged(const ServerMessage& m) {
    if (Player* p = FindPlayer(m.actor)) {
        p->nickname = m.text;
        if (callbacks.nickname_changed) callbacks.nickname_changed(*p);
    }
}

void Client::OnLeftRoom() {
    // room_ has stayed filled since LeaveRoom, and is given up here.
    ClearRoom(true);
    // Tells the game that it is back outside a room and may join again, so connected can fire many
    // times in one connection.
    if (state_ == State::Connected) Fire(callbacks.connected);
}

}  // namespace nexo
