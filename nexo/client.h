// The nexo client library: what the game calls to reach the room service.
//
// Single-threaded: call Service() once per frame on the main thread; every callback runs inside
// Service() (or, for the local object of Instantiate/Destroy, inside that call), never on another
// thread. Callbacks may call back into the client.
//
// Flow: Connect() -> `connected` (after the handshake and the clock agreement) -> JoinLobby()
// -> `joined_lobby` and `room_list_update` -> CreateRoom()/JoinRoom()/JoinRandomRoom() ->
// `joined_room` (the room, every player and the master are already known) -> ... -> LeaveRoom()
// -> `left_room`, then `connected` again (back in the service, outside any lobby). A disconnect
// while in a room raises `left_room` before `disconnected`.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nexo/clock_sync.h"
#include "nexo/codec.h"
#include "nexo/property_shadows.h"
#include "nexo/protocol.h"
#include "nexo/value.h"
#include "nexo/view_table.h"

namespace nexo {

enum class DisconnectCause : uint8_t {
    None = 0,
    ClientRequest,
    ConnectFailed,  // the server could not be reached
    Timeout,        // the connection was lost
    ServerShutdown,
    VersionRejected,  // protocol or application version refused
    AppRejected,      // application id refused
    RegionRejected,
    Kicked,  // closed by the server for bad requests or flooding
    ServerFull,
    InvalidRegion,  // ConnectToRegion with a label the settings do not name
};

const char* DisconnectCauseName(DisconnectCause c);

struct Endpoint {
    std::string host = "127.0.0.1";
    uint16_t port = kDefaultPort;
};

struct ClientConfig {
    std::string app_id = "sortie";
    std::string app_version = "1";
    Endpoint server;                          // used by Connect()
    std::string region;                       // the label sent with Connect()
    std::map<std::string, Endpoint> regions;  // region label -> server, for ConnectToRegion()
    std::string nickname;
    Limits limits;
    uint32_t connect_timeout_ms = 5000;     // transport, handshake and clock agreement together
    uint32_t peer_timeout_ms = 5000;        // silence after which the connection counts as lost
    // Longest wait before a lost reliable message is sent again, 20 ms to half of
    // peer_timeout_ms (ENet's own back-off doubles without bound).
    uint32_t retransmit_ceiling_ms = 500;
    uint32_t disconnect_timeout_ms = 1000;  // wait for the server's acknowledgement
    int time_sync_samples = 5;              // clock samples taken before `connected`
    double time_resync_interval_s = 2;      // one more sample (and ping) this often afterwards
    double stream_send_rate_hz = 20;        // per-view stream sends per second, 0 to 240 (0: never)
    int stream_keyframe_interval = 10;      // every Nth send goes out even when nothing changed
};

// Empty when the configuration is usable, else what is wrong with it.
std::string ValidateClientConfig(const ClientConfig& config);

struct Player {
    int32_t actor = 0;
    std::string nickname;
    Table properties;  // as this client knows them (its own writes included at once)
    bool is_local = false;
};

struct RoomInfo {
    std::string name;
    int player_count = 0;  // 0: the room is gone, closed, invisible or full
    int max_players = 0;
    bool open = false;
    bool visible = false;
    Table properties;  // the lobby-listed keys
};

struct Room {
    std::string name;
    int max_players = 0;
    bool open = true;
    bool visible = true;
    std::vector<std::string> lobby_keys;
    Table properties;
    std::vector<Player> players;  // join order
    int32_t master_actor = 0;
};

struct RoomOptions {
    int max_players = 0;  // 0: the server's maximum
    bool open = true;
    bool visible = true;
    Table properties;
    std::vector<std::string> lobby_keys;  // properties shown in the lobby's room list
};

struct EventOptions {
    Receivers receivers = Receivers::Others;
    CacheOption cache = CacheOption::None;
    // The view an event is about, for the cache's bounds: its entries are the first dropped
    // once that view is destroyed. -1: element 0 of an array payload when it is an int.
    int32_t linked_view = -1;
};

struct EventData {
    uint8_t code = 0;
    int32_t sender = 0;  // stamped by the server
    const Value* payload = nullptr;
};

struct PropertyWriteFailure {
    int32_t target = 0;  // 0: the room
    ErrorCode error = ErrorCode::Ok;
    Table current;  // the server's values of the keys involved (compare-and-set)
};

struct ClientCallbacks {
    std::function<void()> connected;
    std::function<void(DisconnectCause)> disconnected;
    std::function<void()> joined_lobby;
    std::function<void()> left_lobby;
    // Rooms whose listing changed since the last update (everything after joining the lobby).
    std::function<void(const std::vector<RoomInfo>&)> room_list_update;
    std::function<void()> created_room;
    std::function<void(ErrorCode, const std::string&)> create_room_failed;
    std::function<void()> joined_room;
    std::function<void(ErrorCode, const std::string&)> join_room_failed;
    std::function<void(ErrorCode, const std::string&)> join_random_failed;
    std::function<void()> left_room;
    std::function<void(const Player&)> player_entered;
    std::function<void(const Player&)> player_left;  // with the leaver's last properties
    std::function<void(const Player&)> master_client_switched;
    std::function<void(const Player&)> nickname_changed;
    std::function<void(const Table& changed)> room_properties_changed;
    std::function<void(const Player&, const Table& changed)> player_properties_changed;
    std::function<void(const PropertyWriteFailure&)> property_write_failed;
    std::function<void(bool open, bool visible)> room_flags_changed;
    // The object factory: create the object of a view (for own views too, inside
    // Instantiate), and remove it again.
    std::function<void(const ViewInfo&)> instantiate;
    std::function<void(int32_t view_id)> destroy;
    // Owner side: append the view's stream elements (called at the stream send rate).
    std::function<void(int32_t view_id, Array& out)> serialize_view;
    // Copy side: the elements the owner wrote, in the same order.
    std::function<void(int32_t view_id, const Array& in)> stream;
    // A request the server refused that has no callback of its own.
    std::function<void(MsgKind op, ErrorCode, const std::string&)> error;
};

class Client {
public:
    explicit Client(ClientConfig config = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    ClientCallbacks callbacks;

    // ---- connection -------------------------------------------------------------------
    // Starts connecting; `connected` or `disconnected` follows. False when already connected or
    // connecting, or when the configuration is unusable (see ValidateClientConfig).
    bool Connect();  // config().server with config().region
    bool Connect(const Endpoint& server, const std::string& region = {});
    // Connects to the server the settings name for the label (the label goes with it).
    bool ConnectToRegion(const std::string& region);
    // Leaves politely; `disconnected` follows with ClientRequest. A Connect() made before the
    // disconnect has finished is carried out right after it.
    void Disconnect();
    // Drops the connection without telling the server, as a crashed process would.
    void Abandon();
    void Service();

    bool IsConnected() const;  // handshake done, clock agreed
    bool IsConnecting() const;
    bool InLobby() const { return in_lobby_; }
    bool InRoom() const { return room_.has_value(); }
    const std::string& Region() const { return region_; }
    int Ping() const;           // round-trip time in whole milliseconds
    double ServerTime() const;  // seconds of the server's clock; never goes back
    uint32_t ClientId() const { return client_id_; }

    // ---- lobby and rooms --------------------------------------------------------------
    void SetNickname(const std::string& name);
    const std::string& Nickname() const { return nickname_; }
    bool JoinLobby();
    bool LeaveLobby();
    const std::map<std::string, RoomInfo>& RoomList() const { return room_list_; }
    bool CreateRoom(const std::string& name, const RoomOptions& options);  // "" : server names it
    bool JoinRoom(const std::string& name);
    bool JoinRandomRoom(const Table& expected = {}, int max_players = 0);
    bool LeaveRoom();

    const Room* CurrentRoom() const { return room_ ? &*room_ : nullptr; }
    const Player* LocalPlayer() const;
    const Player* GetPlayer(int32_t actor) const;
    const Player* MasterClient() const;
    bool IsMasterClient() const;
    int32_t LocalActor() const { return actor_; }

    // ---- properties -------------------------------------------------------------------
    // One write of a table is one atomic change; a null value removes its key. Without
    // `expected` the writer's copy changes at once; with it (compare-and-set) it changes when
    // the server accepts, and `property_write_failed` reports a refusal with current values.
    bool SetRoomProperties(const Table& changes, const Table* expected = nullptr);
    bool SetPlayerProperties(int32_t actor, const Table& changes, const Table* expected = nullptr);
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);

    // ---- events -----------------------------------------------------------------------
    bool RaiseEvent(uint8_t code, const Value& payload, const EventOptions& options = {});
    using ListenerId = uint64_t;
    ListenerId AddEventListener(std::function<void(const EventData&)> listener);
    void RemoveEventListener(ListenerId id);

    // ---- networked objects ------------------------------------------------------------
    // Creates a view owned by this client: `callbacks.instantiate` runs at once for the local
    // object; the others get it through the server (late joiners too). 0 when not in a room.
    int32_t Instantiate(const std::string& prefab, const Vector3& position,
                        const Quaternion& rotation, const Value& data = {});
    // Owner or master only; `callbacks.destroy` runs at once for the local object.
    bool Destroy(int32_t view_id);
    bool IsMine(int32_t view_id) const;
    int32_t OwnerOf(int32_t view_id) const;  // 0 when unknown
    const ViewInfo* GetView(int32_t view_id) const;
    const std::map<int32_t, ViewInfo>& Views() const { return views_.views(); }
    // Sends a view's stream now, outside the send rate (owner only).
    bool SendStream(int32_t view_id, const Array& elements, bool keyframe = true);

    // ---- loading ------------------------------------------------------------------------
    // While loading, incoming room traffic is held (streams are dropped); it is delivered in
    // order once loading ends.
    void SetLoading(bool loading) { loading_ = loading; }
    bool IsLoading() const { return loading_; }

    const ClientConfig& config() const { return config_; }
    ClientConfig& mutable_config() { return config_; }
    uint64_t BytesSent() const;
    uint64_t BytesReceived() const;

    struct Impl;

private:
    friend struct ClientProbe;  // tests and the fuzz target feed server messages directly

    enum class State : uint8_t {
        Disconnected,
        Connecting,   // transport
        Handshaking,  // hello sent
        Syncing,      // clock samples
        Connected,
        Disconnecting,
    };

    // connection and transport (client.cpp)
    void StartConnect();
    double Now() const;
    bool SendMsg(const ClientMessage& m, uint8_t channel = kChannelReliable);
    void HandlePacket(const uint8_t* data, size_t size, uint8_t channel);
    void OnTransportDisconnect(uint32_t data);
    void FinishDisconnect(DisconnectCause cause);
    void ClearRoom(bool notify);
    void SendTimeRequest();
    void Fire(const std::function<void()>& f) {
        if (f) f();
    }

    // one handler per server message (client_handlers.cpp)
    void Dispatch(ServerMessage& m);
    void OnWelcome(const ServerMessage& m);
    void OnTimeReply(const ServerMessage& m);
    void OnOpFailed(const ServerMessage& m);
    void OnLobbyJoined();
    void OnLobbyLeft();
    void OnRoomList(ServerMessage& m);
    void OnRoomJoined(ServerMessage& m);
    void OnPlayerEntered(ServerMessage& m);
    void OnPlayerLeft(const ServerMessage& m);
    void OnMasterChanged(const ServerMessage& m);
    void OnPropertiesChanged(const ServerMessage& m);
    void OnPropertiesRejected(const ServerMessage& m);
    void OnRoomFlagsChanged(const ServerMessage& m);
    void OnEvent(ServerMessage& m);
    void OnInstantiated(ServerMessage& m);
    void OnDestroyed(const ServerMessage& m);
    void OnStreamData(ServerMessage& m);
    void OnNicknameChanged(const ServerMessage& m);
    void OnLeftRoom();

    // requests (client_requests.cpp)
    // Sends a change of one room flag (kFlagOpen, kFlagVisible); false outside a room.
    bool SendRoomFlag(uint8_t flag, bool on);
    void SendStreams();
    Player* FindPlayer(int32_t actor);
    // The display table of a property target (0: the room), or nullptr.
    Table* DisplayOf(int32_t target);

    ClientConfig config_;
    std::unique_ptr<Impl> impl_;  // the ENet host and peer
    // connection
    State state_ = State::Disconnected;
    Endpoint target_;
    std::string region_;
    std::optional<std::pair<Endpoint, std::string>> pending_connect_;
    std::optional<DisconnectCause> deferred_disconnect_;  // reported by the next Service()
    double state_since_ = 0;
    uint32_t client_id_ = 0;
    std::string nickname_;
    ServerMessage msg_;  // the message being handled, reused
    // clock
    ClockSync clock_;
    int time_samples_ = 0;  // replies since connecting
    double last_sync_sent_ = 0;
    bool sync_in_flight_ = false;
    // lobby and room
    bool in_lobby_ = false;
    bool op_pending_ = false;  // a room request is on its way
    bool leaving_ = false;     // LeaveRoom sent, waiting for the answer
    std::map<std::string, RoomInfo> room_list_;
    std::optional<Room> room_;
    int32_t actor_ = 0;
    uint32_t next_seq_ = 1;
    PropertyShadows shadows_;
    // events
    struct ListenerSlot {
        ListenerId id;
        std::function<void(const EventData&)> fn;
    };
    std::vector<ListenerSlot> listeners_;
    ListenerId next_listener_ = 1;
    int dispatch_depth_ = 0;
    // objects and streams
    int32_t next_view_ = 1;
    ViewTable views_;
    double next_stream_send_ = 0;
    // loading
    bool loading_ = false;
    std::deque<std::vector<uint8_t>> held_;
};

}  // namespace nexo
