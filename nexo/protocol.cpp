/*
 * Turns ClientMessage and ServerMessage structs into packet bytes and back. Each message layout is
 * a Serialize template that runs over a WriteStream or a ReadStream, so one list of steps fixes
 * the field order for both directions. The public Encode and Parse functions build the stream over
 * a Writer or Reader, run the layout, and report its sticky ok state. A message starts with its
 * kind byte, which picks the fields that follow. Helpers outside that path give printable names,
 * classify room traffic, and read the leading int of an encoded array without decoding the rest.
 */
#include "nexo/protocol.h"

namespace nexo {

// RoomJoined and LeftRoom fall to the default on purpose of the rule: they mark the start and end
// of a membership, so a client that is outside a room or leaving one must still handle them. A new
// kind counts as non-room traffic until it is listed here.
bool IsRoomTraffic(MsgKind k) {
    switch (k) {
        case MsgKind::PlayerEntered:
        case MsgKind::PlayerLeft:
        case MsgKind::MasterChanged:
        case MsgKind::PropertiesChanged:
        case MsgKind::PropertiesRejected:
        case MsgKind::RoomFlagsChanged:
        case MsgKind::Event:
        case MsgKind::Instantiated:
        case MsgKind::Destroyed:
        case MsgKind::StreamData:
        case MsgKind::NicknameChanged:
            return true;
        default:
            return false;
    }
}

// Returns string literals, so the pointer stays valid for the whole run and nobody frees it. The
// switch has no default, which lets a compiler warn when a new enumerator lacks a name.
const char* MsgKindName(MsgKind k) {
    switch (k) {
        case MsgKind::Hello:
            return "Hello";
        case MsgKind::TimeRequest:
            return "TimeRequest";
        case MsgKind::JoinLobby:
            return "JoinLobby";
        case MsgKind::LeaveLobby:
            return "LeaveLobby";
        case MsgKind::SetNickname:
            return "SetNickname";
        case MsgKind::CreateRoom:
            return "CreateRoom";
        case MsgKind::JoinRoom:
            return "JoinRoom";
        case MsgKind::JoinRandom:
            return "JoinRandom";
        case MsgKind::LeaveRoom:
            return "LeaveRoom";
        case MsgKind::SetProperties:
            return "SetProperties";
        case MsgKind::SetRoomFlags:
            return "SetRoomFlags";
        case MsgKind::RaiseEvent:
            return "RaiseEvent";
        case MsgKind::Instantiate:
            return "Instantiate";
        case MsgKind::Destroy:
            return "Destroy";
        case MsgKind::Stream:
            return "Stream";
        case MsgKind::Welcome:
            return "Welcome";
        case MsgKind::TimeReply:
            return "TimeReply";
        case MsgKind::OpFailed:
            return "OpFailed";
        case MsgKind::LobbyJoined:
            return "LobbyJoined";
        case MsgKind::LobbyLeft:
            return "LobbyLeft";
        case MsgKind::RoomList:
            return "RoomList";
        case MsgKind::RoomJoined:
            return "RoomJoined";
        case MsgKind::PlayerEntered:
            return "PlayerEntered";
        case MsgKind::PlayerLeft:
            return "PlayerLeft";
        case MsgKind::MasterChanged:
            return "MasterChanged";
        case MsgKind::PropertiesChanged:
            return "PropertiesChanged";
        case MsgKind::PropertiesRejected:
            return "PropertiesRejected";
        case MsgKind::RoomFlagsChanged:
            return "RoomFlagsChanged";
        case MsgKind::Event:
            return "Event";
        case MsgKind::Instantiated:
            return "Instantiated";
        case MsgKind::Destroyed:
            return "Destroyed";
        case MsgKind::StreamData:
            return "StreamData";
        case MsgKind::NicknameChanged:
            return "NicknameChanged";
        case MsgKind::LeftRoom:
            return "LeftRoom";
    }
    // Enum8 casts whatever byte arrives, so a MsgKind can hold a number with no enumerator; 40,
    // for example, ends up here.
    return "?";
}

// An error code read from the wire is a plain cast of 16 bits, so a number outside the enum is
// possible and gets the "?" at the end.
const char* ErrorCodeName(ErrorCode e) {
    switch (e) {
        case ErrorCode::Ok:
            return "ok";
        case ErrorCode::InvalidOperation:
            return "invalid operation";
        case ErrorCode::NotInRoom:
            return "not in a room";
        case ErrorCode::AlreadyInRoom:
            return "already in a room";
        case ErrorCode::RoomExists:
            return "room exists";
        case ErrorCode::RoomNotFound:
            return "room not found";
        case ErrorCode::RoomClosed:
            return "room closed";
        case ErrorCode::RoomFull:
            return "room full";
        case ErrorCode::NoMatchFound:
            return "no match found";
        case ErrorCode::InvalidArgument:
            return "invalid argument";
        case ErrorCode::PlayerNotFound:
            return "player not found";
        case ErrorCode::ViewNotFound:
            return "view not found";
        case ErrorCode::NotOwner:
            return "not the owner";
        case ErrorCode::CompareFailed:
            return "compare failed";
        case ErrorCode::CacheFull:
            return "cache full";
        case ErrorCode::LimitExceeded:
            return "limit exceeded";
        case ErrorCode::TooManyRooms:
            return "too many rooms";
        case ErrorCode::RateLimited:
            return "rate limited";
        case ErrorCode::Malformed:
            return "malformed";
        case ErrorCode::NotConnected:
            return "not connected";
        case ErrorCode::ServerFull:
            return "server full";
    }
    return "?";
}

namespace {

// The bounds of a list on the wire (a varint count, then the items): at most max_count items.
// A reader refuses a larger count with too_many, and a count that the bytes left cannot hold
// (min_item_bytes each; 0 skips the check) with too_short, before allocating anything.
struct ListBound {
    uint32_t max_count = 0;
    DecodeError too_many = DecodeError::ArrayTooLong;
    // This must be a true lower bound. If a layout shrinks below it, valid lists near the end of a
    // packet are refused.
    uint32_t min_item_bytes = 0;
    DecodeError too_short = DecodeError::Truncated;
};

// With no minimum item size, a count up to 16 is accepted before the bytes are looked at; keys
// that are not there then fail as each string is read.
constexpr ListBound kLobbyKeysBound{16, DecodeError::ArrayTooLong};
// Entries take 5 bytes at least. A count over the bound is refused as truncated: no packet
// within the default limits could hold that many.
constexpr ListBound kRoomListBound{65535, DecodeError::Truncated, 5, DecodeError::Truncated};
// Players take 6 bytes at least; a room holds at most 255 (max_players is a byte).
constexpr ListBound kRoomPlayersBound{255, DecodeError::BadField, 6, DecodeError::BadField};

// Each message layout below is one Serialize function run by both of these streams, so that a
// field's order, kind and bound is stated once. They share member names; WriteStream only reads
// the message, ReadStream fills it in. Every member returns ok() after the step, and a failed
// stream stays failed, so a layout may check once at the end. Check() and Fail() carry the
// decode-only validation: Check is a no-op when writing (the encoder writes what it is given),
// Fail fails either stream (an unknown kind).
class WriteStream {
public:
    // Lets a shared layout compile a step for one direction, as the SetProperties case does when
    // it clears a stale table.
    static constexpr bool kReading = false;

    explicit WriteStream(Writer& w) : w_(w) {}

    const Limits& limits() const { return w_.limits(); }
    bool ok() const { return w_.ok(); }

    bool U8(uint8_t v) {
        w_.U8(v);
        return ok();
    }
    bool U16(uint16_t v) {
        w_.U16(v);
        return ok();
    }
    bool U32(uint32_t v) {
        w_.U32(v);
        return ok();
    }
    bool I32(int32_t v) {
        w_.I32(v);
        return ok();
    }
    bool F64(double v) {
        w_.F64(v);
        return ok();
    }
    // Writes exactly 1 or 0, the two values that ReadStream::Bool accepts.
    bool Bool(bool b) { return U8(b ? 1 : 0); }
    template <class E>
    bool Enum8(E e) {
        return U8(static_cast<uint8_t>(e));
    }
    template <class E>
    bool Enum16(E e) {
        return U16(static_cast<uint16_t>(e));
    }
    bool Str(const std::string& s, uint32_t max_bytes) {
        w_.Str(s, max_bytes);
        return ok();
    }
    bool Vec3(const Vector3& v) {
        w_.Vec3(v);
        return ok();
    }
    bool Quat(const Quaternion& q) {
        w_.Quat(q);
        return ok();
    }
    bool Table(const nexo::Table& t) {
        w_.WriteTable(t);
        return ok();
    }
    // A value: the raw bytes when set (relaying what was received), else the encoded value.
    bool Payload(const RawValue& raw, const Value& value) {
        // The test is on the pointer, so a set raw span wins even if value holds something too.
        // The bytes are copied as they stand, so the packet they point into must still be alive
        // here.
        if (raw.data)
            w_.Bytes(raw.data, raw.size);
        else
            w_.WriteValue(value);
        return ok();
    }
    // The count of a list; its items follow.
    template <class T>
    bool Count(const std::vector<T>& items, const ListBound& bound) {
        // The size is compared before it is narrowed to 32 bits. The failure sticks, so Count
        // returns false and List stops before any item is written.
        if (items.size() > bound.max_count) w_.Fail();
        w_.VarU32(static_cast<uint32_t>(items.size()));
        return ok();
    }
    // An invalid flag or enum value is therefore encoded as given, and it is the receiving parser
    // that refuses it.
    bool Check(bool, DecodeError) { return ok(); }
    bool Fail(DecodeError) {
        // Unlike Check this does fail the writer, so a message whose kind belongs to the other
        // direction cannot be encoded.
        w_.Fail();
        return false;
    }

private:
    Writer& w_;
};

class ReadStream {
public:
    static constexpr bool kReading = true;

    // keep_raw: payloads are validated and kept as spans of the buffer (the server relays
    // them) rather than decoded.
    ReadStream(Reader& r, bool keep_raw) : r_(r), keep_raw_(keep_raw) {}

    const Limits& limits() const { return r_.limits(); }
    bool ok() const { return r_.ok(); }

    bool U8(uint8_t& v) { return r_.U8(v); }
    bool U16(uint16_t& v) { return r_.U16(v); }
    bool U32(uint32_t& v) { return r_.U32(v); }
    bool I32(int32_t& v) { return r_.I32(v); }
    bool F64(double& v) { return r_.F64(v); }
    // Only 0 and 1 are bools.
    bool Bool(bool& b) {
        // v is read back only after U8 succeeds; on a failure or a value such as 2, b keeps what
        // it held.
        uint8_t v;
        if (!r_.U8(v)) return false;
        if (v > 1) return Fail(DecodeError::BadField);
        b = v != 0;
        return true;
    }
    template <class E>
    bool Enum8(E& e) {
        // Starting at 0 gives e a defined value even when the read fails. No range check is made
        // here, so the layout has to Check the enum or switch on it with a default.
        uint8_t v = 0;
        bool read = r_.U8(v);
        e = static_cast<E>(v);
        return read;
    }
    template <class E>
    bool Enum16(E& e) {
        uint16_t v = 0;
        bool read = r_.U16(v);
        e = static_cast<E>(v);
        return read;
    }
    bool Str(std::string& s, uint32_t max_bytes) { return r_.Str(s, max_bytes); }
    bool Vec3(Vector3& v) { return r_.Vec3(v); }
    bool Quat(Quaternion& q) { return r_.Quat(q); }
    bool Table(nexo::Table& t) { return r_.ReadTable(t); }
    bool Payload(RawValue& raw, Value& value) {
        // One of the two members is filled and the other is left alone. With keep_raw the span
        // points into the packet buffer, so it is valid no longer than that buffer.
        return keep_raw_ ? r_.SkipValue(&raw.data, &raw.size) : r_.ReadValue(value);
    }
    // Reads the count of a list and sizes items to it (empty on failure).
    template <class T>
    bool Count(std::vector<T>& items, const ListBound& bound) {
        // Clearing before the resize makes each element a fresh default one. A reused message
        // would otherwise carry old fields into new items, such as a raw span into an earlier
        // packet.
        items.clear();
        uint32_t n = 0;
        if (!r_.VarU32(n)) return false;
        if (n > bound.max_count) return Fail(bound.too_many);
        // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 32
        // bytes left and 6 per item, 32 / 6 = 5, so a count of 5 passes and 6 is refused. The
        // first operand also keeps a minimum of 0 from being a divisor.
        if (bound.min_item_bytes && n > r_.remaining() / bound.min_item_bytes)
            return Fail(bound.too_short);
        items.resize(n);
        return true;
    }
    bool Check(bool valid, DecodeError error) {
        // The error goes to the Reader, where Parse picks it up; later steps of the layout still
        // run but the stream stays failed.
        if (!valid) r_.Fail(error);
        return ok();
    }
    bool Fail(DecodeError error) {
        r_.Fail(error);
        return false;
    }

private:
    Reader& r_;
    bool keep_raw_;
};

// A list: its count, then each item as item(element) gives it.
template <class Stream, class T, class Item>
bool List(Stream& s, std::vector<T>& items, const ListBound& bound, Item item) {
    // When reading, Count has already resized items, so the same loop fills them; when writing, it
    // walks what is there. An empty list succeeds with just its count. A failed read can leave the
    // list partly filled.
    if (!s.Count(items, bound)) return false;
    for (T& e : items)
        if (!item(e)) return false;
    return true;
}

template <class Stream>
bool Serialize(Stream& s, StreamItem& item) {
    // The results of the first two steps can be ignored because a failure sticks and Payload
    // reports it.
    s.I32(item.view_id);
    s.U8(item.flags);
    return s.Payload(item.raw, item.payload);
}

// Items take 6 bytes at least: the view id, the flags and a value tag.
template <class Stream>
bool SerializeStreams(Stream& s, std::vector<StreamItem>& items) {
    // Stream and StreamData share this function, which keeps their layouts identical so that a
    // packet can be relayed by changing its kind byte. The count limit comes from the stream's
    // Limits, so this bound is built per call.
    const ListBound bound{s.limits().max_array_length, DecodeError::ArrayTooLong, 6,
                          DecodeError::Truncated};
    return List(s, items, bound, [&](StreamItem& e) { return Serialize(s, e); });
}

// Used by both CreateRoom and RoomJoined, so a change here alters the two layouts together.
template <class Stream>
bool SerializeLobbyKeys(Stream& s, std::vector<std::string>& keys) {
    const uint32_t max_bytes = s.limits().max_key_bytes;
    return List(s, keys, kLobbyKeysBound, [&](std::string& k) { return s.Str(k, max_bytes); });
}

// True when no bit outside open (1) and visible (2) is set. Flags of 5 give 5 & ~3 = 4 and are
// refused; 0 to 3 pass.
constexpr bool ValidRoomFlags(uint8_t flags) {
    return (flags & ~(kFlagOpen | kFlagVisible)) == 0;
}

// The order of calls in a case is the wire format, so moving or adding one breaks peers built with
// the old order. Reading touches just the fields of the kind received; others keep their earlier
// values in a reused message, so callers must look at kind first.
template <class Stream>
bool Serialize(Stream& s, ClientMessage& m) {
    const Limits& L = s.limits();
    // The kind has to be known before the switch; without it there is no layout to follow.
    if (!s.Enum8(m.kind)) return false;
    switch (m.kind) {
        case MsgKind::Hello:
            // The magic and version are carried, not compared: a Hello with another version still
            // parses if its fields fit, which leaves the caller able to answer it.
            s.U32(m.magic);
            s.U16(m.version);
            s.Str(m.app_id, L.max_name_bytes);
            s.Str(m.app_version, L.max_name_bytes);
            s.Str(m.name, L.max_nickname_bytes);
            s.Str(m.region, L.max_name_bytes);
            break;
        case MsgKind::TimeRequest:
            s.F64(m.client_time);
            break;
        case MsgKind::JoinLobby:
        case MsgKind::LeaveLobby:
        case MsgKind::LeaveRoom:
            break;
        case MsgKind::SetNickname:
            s.Str(m.name, L.max_nickname_bytes);
            break;
        case MsgKind::CreateRoom:
            s.Str(m.name, L.max_name_bytes);
            s.U8(m.max_players);
            s.U8(m.flags);
            s.Check(ValidRoomFlags(m.flags), DecodeError::BadField);
            SerializeLobbyKeys(s, m.lobby_keys);
            s.Table(m.props);
            break;
        case MsgKind::JoinRoom:
            s.Str(m.name, L.max_name_bytes);
            break;
        case MsgKind::JoinRandom:
            s.U8(m.max_players);
            s.Table(m.props);
            break;
        case MsgKind::SetProperties:
            s.U32(m.seq);
            s.I32(m.target);
            s.Table(m.props);
            s.Bool(m.has_expected);
            // The expected table is on the wire only when the flag is 1. Otherwise a read must
            // clear it, or a reused message would keep the expected values of an earlier request.
            // The clear is compiled for reading alone because the message being written is const
            // to its owner.
            if (m.has_expected)
                s.Table(m.expected);
            else if constexpr (Stream::kReading)
                m.expected.clear();
            break;
        case MsgKind::SetRoomFlags:
            s.U8(m.flags_mask);
            s.U8(m.flags);
            // OR-ing the two bytes lets one check cover both: flags 1 with mask 4 make 5, which is
            // refused.
            s.Check(ValidRoomFlags(m.flags | m.flags_mask), DecodeError::BadField);
            break;
        case MsgKind::RaiseEvent:
            s.U8(m.code);
            s.Enum8(m.receivers);
            s.Enum8(m.cache);
            s.I32(m.linked_view);
            // Enum8 took any byte, so the range is enforced here. Both enums are unsigned and
            // start at 0, so the upper end is enough: receivers 3 is refused, while cache 3 passes
            // and 4 does not. A new enumerator at the end needs this bound moved.
            s.Check(
                m.receivers <= Receivers::MasterClient && m.cache <= CacheOption::RemoveFromCache,
                DecodeError::BadField);
            s.Payload(m.raw, m.payload);
            break;
        case MsgKind::Instantiate:
            s.I32(m.view_id);
            s.Str(m.name, L.max_name_bytes);
            s.Vec3(m.position);
            s.Quat(m.rotation);
            s.Payload(m.raw, m.payload);
            break;
        case MsgKind::Destroy:
            s.I32(m.view_id);
            break;
        case MsgKind::Stream:
            SerializeStreams(s, m.streams);
            break;
        default:
            // Server kinds land here too, so a client packet starting with 64 (Welcome) is refused
            // as a bad tag.
            s.Fail(DecodeError::BadTag);
            break;
    }
    // This one check covers the ignored results above, since a stream that failed at any step
    // stays failed.
    return s.ok();
}

// If these fields change, the 5-byte minimum in kRoomListBound has to be worked out again.
template <class Stream>
bool Serialize(Stream& s, RoomListEntry& e) {
    s.Str(e.name, s.limits().max_name_bytes);
    s.U8(e.player_count);
    s.U8(e.max_players);
    s.U8(e.flags);
    return s.Table(e.properties);
}

// The 6-byte minimum in kRoomPlayersBound depends on these fields.
template <class Stream>
bool Serialize(Stream& s, PlayerEntry& p) {
    s.I32(p.actor);
    s.Str(p.nickname, s.limits().max_nickname_bytes);
    return s.Table(p.properties);
}

// Works like the client layout, with the same sticky failure and the same untouched fields for
// other kinds. Flag bytes and error codes have no range check here, so a reader must cope with
// numbers it does not know.
template <class Stream>
bool Serialize(Stream& s, ServerMessage& m) {
    const Limits& L = s.limits();
    if (!s.Enum8(m.kind)) return false;
    switch (m.kind) {
        case MsgKind::Welcome:
            s.U32(m.client_id);
            s.F64(m.server_time);
            break;
        case MsgKind::TimeReply:
            s.F64(m.client_time);
            s.F64(m.server_time);
            break;
        case MsgKind::OpFailed:
            s.Enum8(m.failed_op);
            s.Enum16(m.error);
            // The text field is shared with NicknameChanged, which holds it to the tighter
            // nickname limit; here it may be as long as any string.
            s.Str(m.text, L.max_string_bytes);
            break;
        case MsgKind::LobbyJoined:
        case MsgKind::LobbyLeft:
        case MsgKind::LeftRoom:
            break;
        case MsgKind::RoomList:
            s.Bool(m.full);
            List(s, m.rooms, kRoomListBound, [&](RoomListEntry& e) { return Serialize(s, e); });
            break;
        case MsgKind::RoomJoined:
            s.Bool(m.created);
            s.Str(m.room_name, L.max_name_bytes);
            s.I32(m.actor);
            s.I32(m.master);
            s.U8(m.max_players);
            s.U8(m.flags);
            s.F64(m.server_time);
            SerializeLobbyKeys(s, m.lobby_keys);
            s.Table(m.props);
            List(s, m.players, kRoomPlayersBound, [&](PlayerEntry& p) { return Serialize(s, p); });
            break;
        case MsgKind::PlayerEntered:
            s.I32(m.actor);
            s.Str(m.nickname, L.max_nickname_bytes);
            s.Table(m.props);
            break;
        case MsgKind::PlayerLeft:
        case MsgKind::MasterChanged:
            s.I32(m.actor);
            break;
        case MsgKind::PropertiesChanged:
            s.I32(m.target);
            s.I32(m.writer);
            s.U32(m.seq);
            s.Table(m.props);
            break;
        case MsgKind::PropertiesRejected:
            s.I32(m.target);
            // The order differs from PropertiesChanged: seq follows target directly, and an error
            // code stands in where there is no writer to name.
            s.U32(m.seq);
            s.Enum16(m.error);
            s.Table(m.props);
            break;
        case MsgKind::RoomFlagsChanged:
            s.I32(m.writer);
            s.U8(m.flags);
            break;
        case MsgKind::Event:
            s.U8(m.code);
            s.I32(m.actor);
            s.Payload(m.raw, m.payload);
            break;
        case MsgKind::Instantiated:
            s.I32(m.view_id);
            s.I32(m.owner);
            s.Str(m.prefab, L.max_name_bytes);
            s.Vec3(m.position);
            s.Quat(m.rotation);
            s.Payload(m.raw, m.payload);
            break;
        case MsgKind::Destroyed:
            s.I32(m.view_id);
            break;
        case MsgKind::StreamData:
            // Must stay the same as the client's Stream case, because relayed packets differ from
            // it in the kind byte alone.
            SerializeStreams(s, m.streams);
            break;
        case MsgKind::NicknameChanged:
            s.I32(m.actor);
            s.Str(m.text, L.max_nickname_bytes);
            break;
        default:
            s.Fail(DecodeError::BadTag);
            break;
    }
    return s.ok();
}

// Writing only reads the message, so the const one is safe to pass.
template <class Message>
bool Encode(const Message& m, Writer& w) {
    // The cast is needed because one Serialize signature serves both directions. Any assignment to
    // the message inside a layout must therefore sit behind Stream::kReading.
    WriteStream s(w);
    return Serialize(s, const_cast<Message&>(m));
}

// Runs the layout over the buffer and then demands that the buffer is used up. On false, m may be
// partly filled and should not be used.
template <class Message>
bool Parse(const uint8_t* data, size_t size, const Limits& limits, bool keep_raw, Message& m,
           DecodeError* error) {
    Reader r(data, size, limits);
    ReadStream s(r, keep_raw);
    // Kinds without a payload, and the decoding side, never set m.raw. In a reused message it
    // would still point into an earlier packet, and the encoder prefers it over payload when it is
    // set.
    m.raw = {};
    // Leftover bytes are looked at only after a good parse, so an earlier error is not replaced. A
    // LeaveRoom packet is just its kind byte; with a second byte it fails as BadField.
    if (Serialize(s, m) && !r.AtEnd()) r.Fail(DecodeError::BadField);
    // Written on success as well, so the caller never reads a stale error; a null pointer skips
    // it.
    if (error) *error = r.error();
    return r.ok();
}

}  // namespace

bool EncodeClientMessage(const ClientMessage& m, Writer& w) {
    // On false the writer may already hold part of the message, so its bytes must not be sent.
    return Encode(m, w);
}

bool EncodeServerMessage(const ServerMessage& m, Writer& w) {
    return Encode(m, w);
}

// The server relays payloads untouched; the client decodes them.
bool ParseClientMessage(const uint8_t* data, size_t size, const Limits& limits, ClientMessage& m,
                        DecodeError* error) {
    return Parse(data, size, limits, /*keep_raw=*/true, m, error);
}

bool ParseServerMessage(const uint8_t* data, size_t size, const Limits& limits, ServerMessage& m,
                        DecodeError* error) {
    return Parse(data, size, limits, /*keep_raw=*/false, m, error);
}

// Works on the encoded bytes directly, without a Reader or a decoded Value. For example 09 01 03
// 2A 00 00 00 is an array of one int and gives 42. On false, out is left untouched. The elements
// after the first are not examined.
bool PeekLeadingInt(const uint8_t* data, size_t size, int32_t& out) {
    // tag 9 (array), varint count >= 1, tag 3 (int), 4 bytes
    if (!data || size < 7 || data[0] != 9) return false;
    size_t i = 1;
    uint32_t count = 0;
    int shift = 0;
    // The count comes in groups of 7 bits, lowest first, with the top bit set on each byte but the
    // last: 80 01 is 128. Stopping after shift 28 limits it to five bytes and keeps the shift
    // below 32.
    while (i < size && shift <= 28) {
        count |= static_cast<uint32_t>(data[i] & 0x7F) << shift;
        // The index moves on before the loop ends, so i is left at the tag of the first element.
        if (!(data[i++] & 0x80)) break;
        shift += 7;
    }
    // The tag and its 4 bytes must fit before data[i] is read, so the order of these tests
    // matters. Seven bytes with a two-byte count leave i at 3, and 3 + 5 = 8 is over the size, so
    // that is refused.
    if (count == 0 || i + 5 > size || data[i] != 3) return false;
    const uint8_t* p = data + i + 1;
    // Assembled byte by byte, lowest first, so neither the host's byte order nor the alignment of
    // p matters. The casts keep the top byte's shift unsigned; FE FF FF FF becomes -2.
    out = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                               (static_cast<uint32_t>(p[2]) << 16) |
                               (static_cast<uint32_t>(p[3]) << 24));
    return true;
}

}  // namespace nexo
