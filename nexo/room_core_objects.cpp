// The room core's objects: relayed and cached events, networked objects (instantiate and
// destroy, with the ownership checks) and the per-view streams.
#include <algorithm>

#include "nexo/room_core.h"

namespace nexo {

void RoomCore::OnRaiseEvent(Session& s, const ClientMessage& m) {
    if (!s.room) return Strike(s, m.kind, ErrorCode::NotInRoom);
    RoomState& room = *s.room;
    if (m.cache == CacheOption::RemoveFromCache) return RemoveFromCache(room, s.actor, m);

    ServerMessage e;
    e.kind = MsgKind::Event;
    e.code = m.code;
    e.actor = s.actor;
    e.raw = m.raw;
    writer_.Clear();
    if (!EncodeServerMessage(e, writer_)) return Fail(s, m.kind, ErrorCode::LimitExceeded);
    const size_t payload_offset = 1 + 1 + 4;
    recipients_.clear();
    for (auto& mem : room.members) {
        bool to = m.receivers == Receivers::All ||
                  (m.receivers == Receivers::Others && mem.session != &s) ||
                  (m.receivers == Receivers::MasterClient && mem.actor == room.master);
        if (to && !mem.session->closing) recipients_.push_back(mem.session);
    }
    SendBytes(recipients_, kChannelReliable, writer_.data().data(), writer_.size());
    if (m.cache == CacheOption::Room || m.cache == CacheOption::RoomGlobal) {
        CacheEntry c;
        c.sender = s.actor;
        c.global = m.cache == CacheOption::RoomGlobal;
        c.code = m.code;
        c.view = m.linked_view > 0 ? m.linked_view : 0;
        if (m.linked_view < 0) PeekLeadingInt(m.raw.data, m.raw.size, c.view);
        c.message = writer_.data();
        c.payload_offset = payload_offset;
        c.payload_size = m.raw.size;
        if (!room.cache.Add(std::move(c), room.AliveViews()))
            Fail(s, m.kind, ErrorCode::CacheFull, "event relayed but not cached");
    }
}

// The sender's cached events of the request's code whose payload starts with the filter's
// elements (all of them for a null or empty filter).
void RoomCore::RemoveFromCache(RoomState& room, int32_t sender, const ClientMessage& m) {
    Value filter;
    DecodeValue(m.raw.data, m.raw.size, filter, cfg_.limits);
    const Array* prefix = filter.If<Array>();
    const bool everything = filter.IsNull() || (prefix && prefix->empty());
    const uint8_t code = m.code;
    room.cache.RemoveIf([&](const CacheEntry& e) {
        if (e.instantiation || e.sender != sender || e.code != code) return false;
        if (everything) return true;
        Value payload;
        DecodeValue(e.message.data() + e.payload_offset, e.payload_size, payload, cfg_.limits);
        if (!prefix) return payload == filter;
        const Array* pa = payload.If<Array>();
        return pa && pa->size() >= prefix->size() &&
               std::equal(prefix->begin(), prefix->end(), pa->begin());
    });
}

// Takes back an instantiation the sender already shows: its own copy goes away as a destroy
// would remove it.
void RoomCore::RefuseInstantiation(Session& s, const ClientMessage& m, ErrorCode e,
                                   const char* why) {
    ServerMessage d;
    d.kind = MsgKind::Destroyed;
    d.view_id = m.view_id;
    Send(s, d);
    Fail(s, m.kind, e, why);
}

void RoomCore::OnInstantiate(Session& s, const ClientMessage& m) {
    if (!s.room) return Strike(s, m.kind, ErrorCode::NotInRoom);
    RoomState& room = *s.room;
    Member* mem = room.FindMember(s.actor);
    // The block check comes first: inside the actor's own block the subtraction cannot overflow.
    if (ViewOwnerActor(m.view_id) != s.actor)
        return Strike(s, m.kind, ErrorCode::InvalidArgument, "view id not yours or reused");
    int32_t n = m.view_id - s.actor * kViewIdsPerActor;
    if (n <= mem->last_view || n <= 0)
        return Strike(s, m.kind, ErrorCode::InvalidArgument, "view id not yours or reused");
    mem->last_view = n;  // refused or not, the id is used up
    if (mem->views >= cfg_.max_views_per_player)
        return RefuseInstantiation(s, m, ErrorCode::LimitExceeded, "too many views");

    ServerMessage i;
    i.kind = MsgKind::Instantiated;
    i.view_id = m.view_id;
    i.owner = s.actor;
    i.prefab = m.name;
    i.position = m.position;
    i.rotation = m.rotation;
    i.raw = m.raw;
    writer_.Clear();
    if (!EncodeServerMessage(i, writer_))
        return RefuseInstantiation(s, m, ErrorCode::LimitExceeded, "object data too large");
    // An object late joiners would not get is not made at all.
    if (!room.cache.Reserve(s.actor, writer_.size(), room.AliveViews()))
        return RefuseInstantiation(s, m, ErrorCode::CacheFull, "object cache full");
    ++mem->views;
    room.views[m.view_id] = s.actor;
    CacheEntry c;
    c.sender = s.actor;
    c.instantiation = true;
    c.view = m.view_id;
    c.message = writer_.data();
    BroadcastBytes(room, c.message.data(), c.message.size(), &s);
    room.cache.Push(std::move(c));
}

void RoomCore::OnDestroy(Session& s, const ClientMessage& m) {
    if (!s.room) return Strike(s, m.kind, ErrorCode::NotInRoom);
    RoomState& room = *s.room;
    auto it = room.views.find(m.view_id);
    if (it == room.views.end()) return Fail(s, m.kind, ErrorCode::ViewNotFound);
    int32_t owner = it->second;
    if (owner != s.actor && s.actor != room.master)
        return Strike(s, m.kind, ErrorCode::NotOwner);
    room.views.erase(it);
    if (Member* o = room.FindMember(owner))
        if (o->views > 0) --o->views;
    room.cache.RemoveInstantiation(m.view_id);
    ServerMessage d;
    d.kind = MsgKind::Destroyed;
    d.view_id = m.view_id;
    Broadcast(room, d, &s);
}

void RoomCore::OnStream(Session& s, ClientMessage& m, uint8_t* data, size_t size) {
    if (!s.room) return;  // late packets after a leave: dropped quietly
    RoomState& room = *s.room;
    auto owns = [&](const StreamItem& item) {
        auto it = room.views.find(item.view_id);
        return it != room.views.end() && it->second == s.actor;
    };
    const auto owned = static_cast<size_t>(std::ranges::count_if(m.streams, owns));
    if (owned == 0) return;
    std::span<Session* const> to = Audience(room, &s);
    if (to.empty()) return;
    const uint8_t* bytes = data;
    size_t n = size;
    if (owned == m.streams.size()) {
        // The usual case: relay the owner's packet itself, relabelled.
        data[0] = static_cast<uint8_t>(MsgKind::StreamData);
    } else {
        // Items of views the sender does not own are dropped; the rest go on.
        ServerMessage out;
        out.kind = MsgKind::StreamData;
        for (auto& item : m.streams)
            if (owns(item)) out.streams.push_back(std::move(item));
        writer_.Clear();
        if (!EncodeServerMessage(out, writer_)) return;
        bytes = writer_.data().data();
        n = writer_.size();
    }
    // Each receiver is sent one message per item.
    stats.out += owned * transport_.Send(Draining(to, n), StreamChannelOf(s.actor), bytes, n);
}

}  // namespace nexo
