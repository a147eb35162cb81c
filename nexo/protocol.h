// The nexo wire protocol: message kinds, error codes and the message layouts shared by the
// client library and the server.
//
// Every ENet packet carries one message: a kind byte, then the kind's fields in the order the
// message structs below list them (the Serialize functions in protocol.cpp). Channel 0 is
// reliable and ordered (control, properties, events, objects); the others are unreliable and
// sequenced (the per-view streams: late packets are dropped, never reordered).
//
// A StreamData message has the very layout of the Stream message it relays (only the kind byte
// differs), so that the server forwards an owner's stream packet without copying it. The sender
// is not repeated: the server forwards only items of views their sender owns, and every member
// knows each view's owner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nexo/codec.h"
#include "nexo/value.h"

namespace nexo {

constexpr uint32_t kProtocolMagic = 0x4F58454E;  // "NEXO"
constexpr uint16_t kProtocolVersion = 1;
constexpr uint16_t kDefaultPort = 5055;
constexpr uint8_t kChannelReliable = 0;
constexpr uint8_t kChannelStream = 1;  // clients send their streams here
// The server relays each sender's streams on a channel picked by the sender's actor number,
// channels 1 to kStreamChannels. ENet drops a packet older than the newest on its channel, so
// on one shared channel the interleaved streams of a room dropped each other's late items.
constexpr uint8_t kStreamChannels = 16;
constexpr uint8_t kChannelCount = kChannelStream + kStreamChannels;

constexpr uint8_t StreamChannelOf(int32_t actor) {
    return static_cast<uint8_t>(kChannelStream + static_cast<uint32_t>(actor) % kStreamChannels);
}

// View ids are allocated by the owning client inside its actor's block, so that the creating
// client knows the id at once: id = actor * kViewIdsPerActor + n, with n = 1, 2, ... Actor
// numbers are never reused within a room, so neither are view ids.
constexpr int32_t kViewIdsPerActor = 1'000'000;
constexpr int32_t kMaxActor = 2146;  // the largest actor whose whole block fits in int32

inline int32_t ViewOwnerActor(int32_t view_id) {
    return view_id / kViewIdsPerActor;
}

enum class MsgKind : uint8_t {
    // client -> server
    Hello = 1,
    TimeRequest = 2,
    JoinLobby = 3,
    LeaveLobby = 4,
    SetNickname = 5,
    CreateRoom = 6,
    JoinRoom = 7,
    JoinRandom = 8,
    LeaveRoom = 9,
    SetProperties = 10,
    SetRoomFlags = 11,
    RaiseEvent = 12,
    Instantiate = 13,
    Destroy = 14,
    Stream = 15,
    // server -> client
    Welcome = 64,
    TimeReply = 65,
    OpFailed = 66,
    LobbyJoined = 67,
    LobbyLeft = 68,
    RoomList = 69,
    RoomJoined = 70,
    PlayerEntered = 71,
    PlayerLeft = 72,
    MasterChanged = 73,
    PropertiesChanged = 74,
    PropertiesRejected = 75,
    RoomFlagsChanged = 76,
    Event = 77,
    Instantiated = 78,
    Destroyed = 79,
    StreamData = 80,
    NicknameChanged = 81,
    LeftRoom = 82,
};

const char* MsgKindName(MsgKind k);

// Messages about the room a client is in: a client outside a room, or leaving one, drops them.
bool IsRoomTraffic(MsgKind k);

enum class ErrorCode : uint16_t {
    Ok = 0,
    InvalidOperation = 1,  // not allowed in the client's current state
    NotInRoom = 2,
    AlreadyInRoom = 3,
    RoomExists = 4,
    RoomNotFound = 5,
    RoomClosed = 6,
    RoomFull = 7,
    NoMatchFound = 8,
    InvalidArgument = 9,
    PlayerNotFound = 10,
    ViewNotFound = 11,
    NotOwner = 12,
    CompareFailed = 13,  // compare-and-set: an expected value differed
    CacheFull = 14,      // the event was relayed but not cached
    LimitExceeded = 15,  // a table, string or count over its bound
    TooManyRooms = 16,
    RateLimited = 17,
    Malformed = 18,
    NotConnected = 19,  // client side: no connection for the request
    ServerFull = 20,    // the server takes no more players into rooms
};

const char* ErrorCodeName(ErrorCode e);

// Why a server closed a connection: the data word of the ENet disconnect. 0 is never used, so a
// disconnect with data 0 is a transport timeout.
enum class DisconnectReason : uint32_t {
    ServerShutdown = 1,
    VersionRejected = 2,
    AppRejected = 3,
    RegionRejected = 4,
    ProtocolViolation = 5,
    RateLimited = 6,
    ServerFull = 7,
    HandshakeTimeout = 8,
    Kicked = 9,
    NotDraining = 10,  // what was queued towards the client grew past its bound
};

enum class Receivers : uint8_t { Others = 0, All = 1, MasterClient = 2 };

enum class CacheOption : uint8_t {
    None = 0,
    Room = 1,             // kept under the sender; dropped when the sender leaves
    RoomGlobal = 2,       // kept for the room's lifetime, whoever sent it
    RemoveFromCache = 3,  // nothing is sent: removes the sender's cached events of this code
                          // whose payload starts with the given array's elements (all of
                          // them when the payload is null or an empty array)
};

// Room flag bits of SetRoomFlags / RoomFlagsChanged / RoomInfo.
constexpr uint8_t kFlagOpen = 1;
constexpr uint8_t kFlagVisible = 2;

// Stream item flags.
constexpr uint8_t kStreamKeyframe = 1;

// A span of an already validated encoded value inside a packet.
struct RawValue {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

struct StreamItem {
    int32_t view_id = 0;
    uint8_t flags = 0;
    Value payload;  // decoded side
    RawValue raw;   // relaying side (used by the encoder when set)
};

struct RoomListEntry {
    std::string name;
    uint8_t player_count = 0;
    uint8_t max_players = 0;
    uint8_t flags = 0;
    Table properties;
};

struct PlayerEntry {
    int32_t actor = 0;
    std::string nickname;
    Table properties;
};

// A client -> server message. Only the fields of its kind are meaningful.
struct ClientMessage {
    MsgKind kind = MsgKind::Hello;
    // Hello
    uint32_t magic = kProtocolMagic;
    uint16_t version = kProtocolVersion;
    std::string app_id, app_version, region;
    // Hello, SetNickname: nickname; CreateRoom, JoinRoom: room name; Instantiate: prefab
    std::string name;
    // TimeRequest
    double client_time = 0;
    // CreateRoom, JoinRandom (0 = any / server maximum)
    uint8_t max_players = 0;
    // CreateRoom, SetRoomFlags
    uint8_t flags = kFlagOpen | kFlagVisible;
    uint8_t flags_mask = 0;               // SetRoomFlags: which bits change
    std::vector<std::string> lobby_keys;  // CreateRoom
    // CreateRoom: initial room properties; JoinRandom: expected; SetProperties: changes
    Table props;
    // SetProperties
    uint32_t seq = 0;
    int32_t target = 0;  // 0 = the room, else a player's actor number
    bool has_expected = false;
    Table expected;
    // RaiseEvent
    uint8_t code = 0;
    Receivers receivers = Receivers::Others;
    CacheOption cache = CacheOption::None;
    int32_t linked_view = -1;  // -1: element 0 of an array payload when it is an int; 0: none
    Value payload;             // encoder side (and Instantiate data)
    RawValue raw;              // decoder side: the validated payload bytes (and Instantiate data)
    // Instantiate, Destroy
    int32_t view_id = 0;
    Vector3 position;
    Quaternion rotation;
    // Stream
    std::vector<StreamItem> streams;
};

// A server -> client message.
struct ServerMessage {
    MsgKind kind = MsgKind::Welcome;
    uint32_t client_id = 0;              // Welcome
    double server_time = 0;              // Welcome, TimeReply, RoomJoined
    double client_time = 0;              // TimeReply
    MsgKind failed_op = MsgKind::Hello;  // OpFailed
    ErrorCode error = ErrorCode::Ok;     // OpFailed, PropertiesRejected
    std::string text;                    // OpFailed: message; NicknameChanged: nickname
    bool full = false;                   // RoomList: a whole list rather than changes
    std::vector<RoomListEntry> rooms;    // RoomList
    // RoomJoined
    bool created = false;
    std::string room_name;
    int32_t actor = 0;  // RoomJoined: own actor; PlayerEntered/Left, MasterChanged,
                        // NicknameChanged: the player; Event: sender
    int32_t master = 0;
    uint8_t max_players = 0;
    uint8_t flags = 0;  // RoomJoined, RoomFlagsChanged
    std::vector<std::string> lobby_keys;
    Table props;                       // RoomJoined: room table; PlayerEntered: the player's;
                                       // PropertiesChanged: the change; PropertiesRejected: the
                                       // current values of the keys involved
    std::vector<PlayerEntry> players;  // RoomJoined, in join order
    std::string nickname;              // PlayerEntered
    // PropertiesChanged / Rejected
    int32_t target = 0;
    int32_t writer = 0;
    uint32_t seq = 0;
    // Event
    uint8_t code = 0;
    Value payload;  // decoded (Event payload, Instantiated data)
    RawValue raw;   // encoder side when relaying untouched bytes
    // Instantiated, Destroyed
    int32_t view_id = 0;
    int32_t owner = 0;
    std::string prefab;
    Vector3 position;
    Quaternion rotation;
    // StreamData
    std::vector<StreamItem> streams;
};

// Encoders fail (return false) when a field breaks the limits.
bool EncodeClientMessage(const ClientMessage& m, Writer& w);
bool EncodeServerMessage(const ServerMessage& m, Writer& w);

// Parsers check the whole message: every field, the limits, and no bytes left over. The client
// side parser keeps RawValue spans pointing into the buffer, which must outlive the message.
bool ParseClientMessage(const uint8_t* data, size_t size, const Limits& limits, ClientMessage& out,
                        DecodeError* error = nullptr);
bool ParseServerMessage(const uint8_t* data, size_t size, const Limits& limits, ServerMessage& out,
                        DecodeError* error = nullptr);

// The int of element 0 when the encoded value is a non-empty array starting with an int.
bool PeekLeadingInt(const uint8_t* data, size_t size, int32_t& out);

}  // namespace nexo
