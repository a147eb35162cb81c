#include "nexo/protocol.h"

namespace nexo {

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
    return "?";
}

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
    }
    return "?";
}

namespace {

void WriteStrings(Writer& w, const std::vector<std::string>& v, uint32_t max_count,
                  uint32_t max_len) {
    if (v.size() > max_count) w.Fail();
    w.VarU32(static_cast<uint32_t>(v.size()));
    for (const auto& s : v) w.Str(s, max_len);
}

bool ReadStrings(Reader& r, std::vector<std::string>& v, uint32_t max_count, uint32_t max_len) {
    v.clear();
    uint32_t n;
    if (!r.VarU32(n)) return false;
    if (n > max_count) {
        r.Fail(DecodeError::ArrayTooLong);
        return false;
    }
    v.resize(n);
    for (auto& s : v)
        if (!r.Str(s, max_len)) return false;
    return true;
}

void WriteRawOrValue(Writer& w, const RawValue& raw, const Value& v) {
    if (raw.data)
        w.Bytes(raw.data, raw.size);
    else
        w.WriteValue(v);
}

void WriteStreams(Writer& w, const std::vector<StreamItem>& items) {
    if (items.size() > w.limits().max_array_length) w.Fail();
    w.VarU32(static_cast<uint32_t>(items.size()));
    for (const auto& s : items) {
        w.I32(s.view_id);
        w.U8(s.flags);
        WriteRawOrValue(w, s.raw, s.payload);
    }
}

bool ReadStreams(Reader& r, std::vector<StreamItem>& items, bool decode) {
    items.clear();
    uint32_t n;
    if (!r.VarU32(n)) return false;
    if (n > r.limits().max_array_length) {
        r.Fail(DecodeError::ArrayTooLong);
        return false;
    }
    if (n > r.remaining() / 6) {
        r.Fail(DecodeError::Truncated);
        return false;
    }
    items.resize(n);
    for (auto& s : items) {
        if (!r.I32(s.view_id) || !r.U8(s.flags)) return false;
        if (decode) {
            if (!r.ReadValue(s.payload)) return false;
        } else {
            if (!r.SkipValue(&s.raw.data, &s.raw.size)) return false;
        }
    }
    return true;
}

bool ReadBool(Reader& r, bool& b) {
    uint8_t v;
    if (!r.U8(v)) return false;
    if (v > 1) {
        r.Fail(DecodeError::BadField);
        return false;
    }
    b = v != 0;
    return true;
}

constexpr uint32_t kMaxLobbyKeys = 16;

}  // namespace

bool EncodeClientMessage(const ClientMessage& m, Writer& w) {
    const Limits& L = w.limits();
    w.U8(static_cast<uint8_t>(m.kind));
    switch (m.kind) {
        case MsgKind::Hello:
            w.U32(m.magic);
            w.U16(m.version);
            w.Str(m.app_id, L.max_name_bytes);
            w.Str(m.app_version, L.max_name_bytes);
            w.Str(m.name, L.max_nickname_bytes);
            w.Str(m.region, L.max_name_bytes);
            break;
        case MsgKind::TimeRequest:
            w.F64(m.client_time);
            break;
        case MsgKind::JoinLobby:
        case MsgKind::LeaveLobby:
        case MsgKind::LeaveRoom:
            break;
        case MsgKind::SetNickname:
            w.Str(m.name, L.max_nickname_bytes);
            break;
        case MsgKind::CreateRoom:
            w.Str(m.name, L.max_name_bytes);
            w.U8(m.max_players);
            w.U8(m.flags);
            WriteStrings(w, m.lobby_keys, kMaxLobbyKeys, L.max_key_bytes);
            w.WriteTable(m.props);
            break;
        case MsgKind::JoinRoom:
            w.Str(m.name, L.max_name_bytes);
            break;
        case MsgKind::JoinRandom:
            w.U8(m.max_players);
            w.WriteTable(m.props);
            break;
        case MsgKind::SetProperties:
            w.U32(m.seq);
            w.I32(m.target);
            w.WriteTable(m.props);
            w.U8(m.has_expected ? 1 : 0);
            if (m.has_expected) w.WriteTable(m.expected);
            break;
        case MsgKind::SetRoomFlags:
            w.U8(m.flags_mask);
            w.U8(m.flags);
            break;
        case MsgKind::RaiseEvent:
            w.U8(m.code);
            w.U8(static_cast<uint8_t>(m.receivers));
            w.U8(static_cast<uint8_t>(m.cache));
            w.I32(m.linked_view);
            WriteRawOrValue(w, m.raw, m.payload);
            break;
        case MsgKind::Instantiate:
            w.I32(m.view_id);
            w.Str(m.name, L.max_name_bytes);
            w.Vec3(m.position);
            w.Quat(m.rotation);
            WriteRawOrValue(w, m.raw, m.payload);
            break;
        case MsgKind::Destroy:
            w.I32(m.view_id);
            break;
        case MsgKind::Stream:
            WriteStreams(w, m.streams);
            break;
        default:
            w.Fail();
            break;
    }
    return w.ok();
}

bool ParseClientMessage(const uint8_t* data, size_t size, const Limits& limits, ClientMessage& m,
                        DecodeError* error) {
    Reader r(data, size, limits);
    const Limits& L = limits;
    uint8_t kind = 0;
    r.U8(kind);
    m.kind = static_cast<MsgKind>(kind);
    m.raw = {};
    if (r.ok()) {
        switch (m.kind) {
            case MsgKind::Hello:
                r.U32(m.magic);
                r.U16(m.version);
                r.Str(m.app_id, L.max_name_bytes);
                r.Str(m.app_version, L.max_name_bytes);
                r.Str(m.name, L.max_nickname_bytes);
                r.Str(m.region, L.max_name_bytes);
                break;
            case MsgKind::TimeRequest:
                r.F64(m.client_time);
                break;
            case MsgKind::JoinLobby:
            case MsgKind::LeaveLobby:
            case MsgKind::LeaveRoom:
                break;
            case MsgKind::SetNickname:
                r.Str(m.name, L.max_nickname_bytes);
                break;
            case MsgKind::CreateRoom:
                r.Str(m.name, L.max_name_bytes);
                r.U8(m.max_players);
                r.U8(m.flags);
                if (r.ok() && (m.flags & ~(kFlagOpen | kFlagVisible)))
                    r.Fail(DecodeError::BadField);
                ReadStrings(r, m.lobby_keys, kMaxLobbyKeys, L.max_key_bytes);
                r.ReadTable(m.props);
                break;
            case MsgKind::JoinRoom:
                r.Str(m.name, L.max_name_bytes);
                break;
            case MsgKind::JoinRandom:
                r.U8(m.max_players);
                r.ReadTable(m.props);
                break;
            case MsgKind::SetProperties:
                r.U32(m.seq);
                r.I32(m.target);
                r.ReadTable(m.props);
                ReadBool(r, m.has_expected);
                if (m.has_expected)
                    r.ReadTable(m.expected);
                else
                    m.expected.clear();
                break;
            case MsgKind::SetRoomFlags:
                r.U8(m.flags_mask);
                r.U8(m.flags);
                if (r.ok() && ((m.flags | m.flags_mask) & ~(kFlagOpen | kFlagVisible)))
                    r.Fail(DecodeError::BadField);
                break;
            case MsgKind::RaiseEvent: {
                uint8_t rec = 0, cache = 0;
                r.U8(m.code);
                r.U8(rec);
                r.U8(cache);
                r.I32(m.linked_view);
                if (r.ok() && (rec > 2 || cache > 3)) r.Fail(DecodeError::BadField);
                m.receivers = static_cast<Receivers>(rec);
                m.cache = static_cast<CacheOption>(cache);
                r.SkipValue(&m.raw.data, &m.raw.size);
                break;
            }
            case MsgKind::Instantiate:
                r.I32(m.view_id);
                r.Str(m.name, L.max_name_bytes);
                r.Vec3(m.position);
                r.Quat(m.rotation);
                r.SkipValue(&m.raw.data, &m.raw.size);
                break;
            case MsgKind::Destroy:
                r.I32(m.view_id);
                break;
            case MsgKind::Stream:
                ReadStreams(r, m.streams, false);
                break;
            default:
                r.Fail(DecodeError::BadTag);
                break;
        }
    }
    if (r.ok() && !r.AtEnd()) r.Fail(DecodeError::BadField);
    if (error) *error = r.error();
    return r.ok();
}

bool EncodeServerMessage(const ServerMessage& m, Writer& w) {
    const Limits& L = w.limits();
    w.U8(static_cast<uint8_t>(m.kind));
    switch (m.kind) {
        case MsgKind::Welcome:
            w.U32(m.client_id);
            w.F64(m.server_time);
            break;
        case MsgKind::TimeReply:
            w.F64(m.client_time);
            w.F64(m.server_time);
            break;
        case MsgKind::OpFailed:
            w.U8(static_cast<uint8_t>(m.failed_op));
            w.U16(static_cast<uint16_t>(m.error));
            w.Str(m.text, L.max_string_bytes);
            break;
        case MsgKind::LobbyJoined:
        case MsgKind::LobbyLeft:
        case MsgKind::LeftRoom:
            break;
        case MsgKind::RoomList:
            w.U8(m.full ? 1 : 0);
            if (m.rooms.size() > 65535) w.Fail();
            w.VarU32(static_cast<uint32_t>(m.rooms.size()));
            for (const auto& e : m.rooms) {
                w.Str(e.name, L.max_name_bytes);
                w.U8(e.player_count);
                w.U8(e.max_players);
                w.U8(e.flags);
                w.WriteTable(e.properties);
            }
            break;
        case MsgKind::RoomJoined:
            w.U8(m.created ? 1 : 0);
            w.Str(m.room_name, L.max_name_bytes);
            w.I32(m.actor);
            w.I32(m.master);
            w.U8(m.max_players);
            w.U8(m.flags);
            w.F64(m.server_time);
            WriteStrings(w, m.lobby_keys, kMaxLobbyKeys, L.max_key_bytes);
            w.WriteTable(m.props);
            if (m.players.size() > 255) w.Fail();
            w.VarU32(static_cast<uint32_t>(m.players.size()));
            for (const auto& p : m.players) {
                w.I32(p.actor);
                w.Str(p.nickname, L.max_nickname_bytes);
                w.WriteTable(p.properties);
            }
            break;
        case MsgKind::PlayerEntered:
            w.I32(m.actor);
            w.Str(m.nickname, L.max_nickname_bytes);
            w.WriteTable(m.props);
            break;
        case MsgKind::PlayerLeft:
        case MsgKind::MasterChanged:
            w.I32(m.actor);
            break;
        case MsgKind::PropertiesChanged:
            w.I32(m.target);
            w.I32(m.writer);
            w.U32(m.seq);
            w.WriteTable(m.props);
            break;
        case MsgKind::PropertiesRejected:
            w.I32(m.target);
            w.U32(m.seq);
            w.U16(static_cast<uint16_t>(m.error));
            w.WriteTable(m.props);
            break;
        case MsgKind::RoomFlagsChanged:
            w.I32(m.writer);
            w.U8(m.flags);
            break;
        case MsgKind::Event:
            w.U8(m.code);
            w.I32(m.actor);
            WriteRawOrValue(w, m.raw, m.payload);
            break;
        case MsgKind::Instantiated:
            w.I32(m.view_id);
            w.I32(m.owner);
            w.Str(m.prefab, L.max_name_bytes);
            w.Vec3(m.position);
            w.Quat(m.rotation);
            WriteRawOrValue(w, m.raw, m.payload);
            break;
        case MsgKind::Destroyed:
            w.I32(m.view_id);
            break;
        case MsgKind::StreamData:
            WriteStreams(w, m.streams);
            break;
        case MsgKind::NicknameChanged:
            w.I32(m.actor);
            w.Str(m.text, L.max_nickname_bytes);
            break;
        default:
            w.Fail();
            break;
    }
    return w.ok();
}

bool ParseServerMessage(const uint8_t* data, size_t size, const Limits& limits, ServerMessage& m,
                        DecodeError* error) {
    Reader r(data, size, limits);
    const Limits& L = limits;
    uint8_t kind = 0;
    r.U8(kind);
    m.kind = static_cast<MsgKind>(kind);
    m.raw = {};
    if (r.ok()) {
        switch (m.kind) {
            case MsgKind::Welcome:
                r.U32(m.client_id);
                r.F64(m.server_time);
                break;
            case MsgKind::TimeReply:
                r.F64(m.client_time);
                r.F64(m.server_time);
                break;
            case MsgKind::OpFailed: {
                uint8_t op = 0;
                uint16_t err = 0;
                r.U8(op);
                r.U16(err);
                r.Str(m.text, L.max_string_bytes);
                m.failed_op = static_cast<MsgKind>(op);
                m.error = static_cast<ErrorCode>(err);
                break;
            }
            case MsgKind::LobbyJoined:
            case MsgKind::LobbyLeft:
            case MsgKind::LeftRoom:
                break;
            case MsgKind::RoomList: {
                ReadBool(r, m.full);
                uint32_t n = 0;
                r.VarU32(n);
                if (r.ok() && n > r.remaining() / 5) r.Fail(DecodeError::Truncated);
                m.rooms.clear();
                if (r.ok()) m.rooms.resize(n);
                for (auto& e : m.rooms) {
                    r.Str(e.name, L.max_name_bytes);
                    r.U8(e.player_count);
                    r.U8(e.max_players);
                    r.U8(e.flags);
                    if (!r.ReadTable(e.properties)) break;
                }
                break;
            }
            case MsgKind::RoomJoined: {
                ReadBool(r, m.created);
                r.Str(m.room_name, L.max_name_bytes);
                r.I32(m.actor);
                r.I32(m.master);
                r.U8(m.max_players);
                r.U8(m.flags);
                r.F64(m.server_time);
                ReadStrings(r, m.lobby_keys, kMaxLobbyKeys, L.max_key_bytes);
                r.ReadTable(m.props);
                uint32_t n = 0;
                r.VarU32(n);
                if (r.ok() && (n > 255 || n > r.remaining() / 6)) r.Fail(DecodeError::BadField);
                m.players.clear();
                if (r.ok()) m.players.resize(n);
                for (auto& p : m.players) {
                    r.I32(p.actor);
                    r.Str(p.nickname, L.max_nickname_bytes);
                    if (!r.ReadTable(p.properties)) break;
                }
                break;
            }
            case MsgKind::PlayerEntered:
                r.I32(m.actor);
                r.Str(m.nickname, L.max_nickname_bytes);
                r.ReadTable(m.props);
                break;
            case MsgKind::PlayerLeft:
            case MsgKind::MasterChanged:
                r.I32(m.actor);
                break;
            case MsgKind::PropertiesChanged:
                r.I32(m.target);
                r.I32(m.writer);
                r.U32(m.seq);
                r.ReadTable(m.props);
                break;
            case MsgKind::PropertiesRejected: {
                uint16_t err = 0;
                r.I32(m.target);
                r.U32(m.seq);
                r.U16(err);
                m.error = static_cast<ErrorCode>(err);
                r.ReadTable(m.props);
                break;
            }
            case MsgKind::RoomFlagsChanged:
                r.I32(m.writer);
                r.U8(m.flags);
                break;
            case MsgKind::Event:
                r.U8(m.code);
                r.I32(m.actor);
                r.ReadValue(m.payload);
                break;
            case MsgKind::Instantiated:
                r.I32(m.view_id);
                r.I32(m.owner);
                r.Str(m.prefab, L.max_name_bytes);
                r.Vec3(m.position);
                r.Quat(m.rotation);
                r.ReadValue(m.payload);
                break;
            case MsgKind::Destroyed:
                r.I32(m.view_id);
                break;
            case MsgKind::StreamData:
                ReadStreams(r, m.streams, true);
                break;
            case MsgKind::NicknameChanged:
                r.I32(m.actor);
                r.Str(m.text, L.max_nickname_bytes);
                break;
            default:
                r.Fail(DecodeError::BadTag);
                break;
        }
    }
    if (r.ok() && !r.AtEnd()) r.Fail(DecodeError::BadField);
    if (error) *error = r.error();
    return r.ok();
}

bool PeekLeadingInt(const uint8_t* data, size_t size, int32_t& out) {
    // tag 9 (array), varint count >= 1, tag 3 (int), 4 bytes
    if (!data || size < 7 || data[0] != 9) return false;
    size_t i = 1;
    uint32_t count = 0;
    int shift = 0;
    while (i < size && shift <= 28) {
        count |= static_cast<uint32_t>(data[i] & 0x7F) << shift;
        if (!(data[i++] & 0x80)) break;
        shift += 7;
    }
    if (count == 0 || i + 5 > size || data[i] != 3) return false;
    const uint8_t* p = data + i + 1;
    out = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                               (static_cast<uint32_t>(p[2]) << 16) |
                               (static_cast<uint32_t>(p[3]) << 24));
    return true;
}

}  // namespace nexo
