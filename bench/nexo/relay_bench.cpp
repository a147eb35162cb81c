// The room server's relay against a bare ENet relay doing the same fan-out, in the same run.
//
// Load: rooms of 8 players, every player sending a 64-byte unreliable message at 60 Hz from
// client threads (each thread owns a share of the clients). The relay runs on the benchmark's
// own thread, so the CPU time measured is the relay's alone: items_per_second is messages
// relayed (one per receiver) per second of relay CPU, the rate one relay thread sustains when
// saturated. `wall_relayed_per_s` is the rate actually offered by the load, and `relay_cpu`
// the share of one core the relay used for it.
//
// BM_Stream_CharacterBytes measures what one character's 13-element stream costs a client on
// the wire at the default send rate (20 Hz), ENet headers and acknowledgements included.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nexo/client.h"
#include "nexo/local_service.h"
#include "nexo/server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlayersPerRoom = 8;
constexpr int kSendHz = 60;
constexpr size_t kMessageBytes = 64;  // what a client puts on the wire per message
constexpr int kClientThreads = 8;
constexpr auto kMeasureSlice = std::chrono::milliseconds(50);  // one benchmark iteration
constexpr auto kSetupTimeout = std::chrono::seconds(20);

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

constexpr auto kSendPeriod = std::chrono::microseconds(1'000'000 / kSendHz);

// Players' send times are spread evenly over the period, as independent game loops are; both
// relays get the same pattern, so neither gains from bursts that coalesce into one datagram.
Clock::time_point FirstSend(Clock::time_point start, int i, int n) {
    return start + kSendPeriod * i / n;
}

// Runs `step(i, now)` for every client index a thread owns, until told to stop.
class ClientThreads {
public:
    template <class Step>
    void Start(int clients, Step step) {
        for (int t = 0; t < kClientThreads; ++t) {
            threads_.emplace_back([this, t, clients, step]() mutable {
                while (!stop_.load(std::memory_order_relaxed)) {
                    auto now = Clock::now();
                    for (int i = t; i < clients; i += kClientThreads) step(i, now);
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
            });
        }
    }
    void Stop() {
        stop_ = true;
        for (auto& t : threads_) t.join();
        threads_.clear();
    }
    ~ClientThreads() {
        if (!threads_.empty()) Stop();
    }

private:
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
};

// Drives the relay on this thread for the timed iterations and fills in the counters.
template <class Poll>
void MeasureRelay(benchmark::State& state, Poll poll, const std::function<uint64_t()>& relayed) {
    uint64_t first = relayed();
    auto wall_start = Clock::now();
    for (auto _ : state) {
        auto end = Clock::now() + kMeasureSlice;
        while (Clock::now() < end) poll();
    }
    double wall = Seconds(Clock::now() - wall_start);
    uint64_t items = relayed() - first;
    state.SetItemsProcessed(static_cast<int64_t>(items));
    state.counters["wall_relayed_per_s"] = static_cast<double>(items) / wall;
}

// ---- nexo --------------------------------------------------------------------------------

struct NexoPlayer {
    std::unique_ptr<nexo::Client> client;
    int32_t view = 0;
    bool asked = false;
    Clock::time_point next_send;
};

void BM_Relay_Nexo(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    const int n = rooms * kPlayersPerRoom;
    nexo::ServerConfig config = nexo::LocalServerConfig();
    config.log_level = nexo::LogLevel::Warning;
    config.max_clients = static_cast<uint32_t>(n + 8);
    nexo::Server server(config);
    if (!server.Open()) return state.SkipWithError(server.error().c_str());

    std::vector<NexoPlayer> players(n);
    for (int i = 0; i < n; ++i) {
        nexo::ClientConfig cc;
        cc.server = {"127.0.0.1", server.port()};
        cc.nickname = "p" + std::to_string(i);
        cc.time_sync_samples = 1;
        cc.connect_timeout_ms = 15000;
        cc.stream_send_rate_hz = 0;  // the benchmark sends by hand at 60 Hz
        players[i].client = std::make_unique<nexo::Client>(cc);
    }
    // The 64-byte message: a stream item whose payload pads the client message to the size.
    nexo::Array payload{nexo::Value(std::string())};
    {
        nexo::ClientMessage m;
        m.kind = nexo::MsgKind::Stream;
        m.streams.push_back({1, 0, nexo::Value(payload), {}});
        nexo::Writer w;
        nexo::EncodeClientMessage(m, w);
        payload[0] = nexo::Value(std::string(kMessageBytes - w.size(), 'x'));
    }
    std::vector<std::atomic<bool>> room_made(rooms);
    std::atomic<int> ready{0};
    std::atomic<bool> sending{false};
    Clock::time_point send_start;

    ClientThreads threads;
    threads.Start(n, [&](int i, Clock::time_point now) {
        NexoPlayer& p = players[i];
        nexo::Client& c = *p.client;
        c.Service();
        const int room = i / kPlayersPerRoom;
        const std::string name = "room" + std::to_string(room);
        if (!c.IsConnected() && !c.IsConnecting() && !p.asked) {
            c.Connect();
        } else if (c.IsConnected() && !c.InRoom() && !p.asked) {
            if (i % kPlayersPerRoom == 0) {
                p.asked = c.CreateRoom(name, {});
            } else if (room_made[room].load()) {
                p.asked = c.JoinRoom(name);
            }
        } else if (c.InRoom() && p.view == 0) {
            if (i % kPlayersPerRoom == 0) room_made[room] = true;
            p.view = c.Instantiate("Soldier", {}, {});
            ++ready;
        } else if (p.view != 0 && sending.load(std::memory_order_acquire)) {
            if (p.next_send == Clock::time_point{}) p.next_send = FirstSend(send_start, i, n);
            if (now >= p.next_send) {
                c.SendStream(p.view, payload, false);
                p.next_send += kSendPeriod;
                if (p.next_send < now) p.next_send = now;
            }
        }
    });
    auto deadline = Clock::now() + kSetupTimeout;
    while (ready.load() < n && Clock::now() < deadline) server.Poll(1);
    if (ready.load() < n) {
        threads.Stop();
        return state.SkipWithError("clients did not all get into their rooms");
    }
    send_start = Clock::now();
    sending.store(true, std::memory_order_release);
    auto warm = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < warm) server.Poll(1);

    auto before = server.stats();
    MeasureRelay(
        state, [&] { server.Poll(1); }, [&] { return server.stats().messages_out; });
    auto after = server.stats();
    state.counters["dgram_out"] = double(after.datagrams_sent - before.datagrams_sent);
    state.counters["dgram_in"] = double(after.datagrams_received - before.datagrams_received);
    threads.Stop();
    players.clear();
    server.Shutdown();
}
BENCHMARK(BM_Relay_Nexo)->Arg(16)->Arg(48)->Iterations(40)->Unit(benchmark::kMillisecond);

// ---- bare ENet -----------------------------------------------------------------------------

struct BarePlayer {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    Clock::time_point next_send;
};

void BM_Relay_BareENet(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    const int n = rooms * kPlayersPerRoom;
    enet_initialize();
    ENetAddress addr{};
    enet_address_set_host_ip(&addr, "127.0.0.1");
    addr.port = 0;
    ENetHost* server = enet_host_create(&addr, n + 8, nexo::kChannelCount, 0, 0);
    if (!server) return state.SkipWithError("cannot bind");
    server->maximumPacketSize = 64 * 1024;
    ENetAddress bound{};
    enet_socket_get_address(server->socket, &bound);

    // Rooms by connection order; each peer's data is its room's index.
    std::vector<std::vector<ENetPeer*>> members(rooms);
    int joined = 0;
    uint64_t relayed = 0;
    auto poll = [&] {
        ENetEvent ev;
        int r = enet_host_service(server, &ev, 1);
        int handled = 0;
        while (r > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                int room = joined++ / kPlayersPerRoom;
                ev.peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(room));
                // The same transport settings as the room server's peers.
                enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
                members[room].push_back(ev.peer);
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                auto room = reinterpret_cast<intptr_t>(ev.peer->data);
                for (ENetPeer* p : members[room])
                    if (p != ev.peer && enet_peer_send(p, ev.channelID, ev.packet) == 0) ++relayed;
                if (ev.packet->referenceCount == 0) enet_packet_destroy(ev.packet);
            }
            if (++handled > 4096) break;
            r = enet_host_check_events(server, &ev);
        }
        enet_host_flush(server);
    };

    std::vector<BarePlayer> players(n);
    for (auto& p : players) {
        p.host = enet_host_create(nullptr, 1, nexo::kChannelCount, 0, 0);
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = bound.port;
        p.peer = enet_host_connect(p.host, &to, nexo::kChannelCount, 0);
    }
    // Connect in index order, so that the server's rooms match the clients' indices.
    for (int i = 0; i < n; ++i) {
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!players[i].connected && Clock::now() < deadline) {
            ENetEvent ev;
            while (enet_host_service(players[i].host, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_CONNECT) players[i].connected = true;
            poll();
        }
        if (!players[i].connected) return state.SkipWithError("bare client did not connect");
    }
    const std::vector<uint8_t> message(kMessageBytes, 'x');
    const Clock::time_point send_start = Clock::now();
    ClientThreads threads;
    threads.Start(n, [&](int i, Clock::time_point now) {
        BarePlayer& p = players[i];
        ENetEvent ev;
        while (enet_host_service(p.host, &ev, 0) > 0)
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        if (p.next_send == Clock::time_point{}) p.next_send = FirstSend(send_start, i, n);
        if (now >= p.next_send) {
            ENetPacket* packet = enet_packet_create(message.data(), message.size(), 0);
            if (enet_peer_send(p.peer, nexo::kChannelStream, packet) != 0)
                enet_packet_destroy(packet);
            p.next_send += kSendPeriod;
            if (p.next_send < now) p.next_send = now;
        }
        enet_host_flush(p.host);
    });
    auto warm = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < warm) poll();

    uint64_t sent0 = server->totalSentPackets, recv0 = server->totalReceivedPackets;
    MeasureRelay(state, poll, [&] { return relayed; });
    state.counters["dgram_out"] = double(server->totalSentPackets - sent0);
    state.counters["dgram_in"] = double(server->totalReceivedPackets - recv0);
    threads.Stop();
    for (auto& p : players) {
        enet_peer_disconnect_now(p.peer, 0);
        enet_host_destroy(p.host);
    }
    enet_host_destroy(server);
}
BENCHMARK(BM_Relay_BareENet)->Arg(16)->Arg(48)->Iterations(40)->Unit(benchmark::kMillisecond);

// ---- the character stream's bandwidth -------------------------------------------------------

// The 13 elements of a moving character, all changing every tick (the costly case).
nexo::Array CharacterElements(float t) {
    using nexo::Value;
    return {Value(nexo::Vector3{0, t, 0}),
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
            Value(30.f),
            Value(t * 2)};
}

void BM_Stream_CharacterBytes(benchmark::State& state) {
    nexo::ServerConfig config = nexo::LocalServerConfig();
    config.log_level = nexo::LogLevel::Warning;
    nexo::LocalService service(config);
    if (!service.Start()) return state.SkipWithError("cannot start the server");
    nexo::ClientConfig cc;
    cc.server = service.endpoint();
    nexo::Client owner(cc), copy(cc);  // default stream rate: 20 Hz
    float t = 0;
    int received = 0;
    owner.callbacks.serialize_view = [&](int32_t, nexo::Array& out) { out = CharacterElements(t); };
    copy.callbacks.stream = [&](int32_t, const nexo::Array&) { ++received; };
    auto pump_until = [&](const std::function<bool()>& cond) {
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!cond() && Clock::now() < deadline) {
            owner.Service();
            copy.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    };
    owner.Connect();
    copy.Connect();
    if (!pump_until([&] { return owner.IsConnected() && copy.IsConnected(); }))
        return state.SkipWithError("no connection");
    owner.CreateRoom("bench", {});
    if (!pump_until([&] { return owner.InRoom(); })) return state.SkipWithError("no room");
    copy.JoinRoom("bench");
    if (!pump_until([&] { return copy.InRoom(); })) return state.SkipWithError("no join");
    int32_t view = owner.Instantiate("Soldier", {}, {});
    if (!pump_until([&] { return copy.GetView(view) != nullptr; }))
        return state.SkipWithError("no view");

    uint64_t sent0 = owner.BytesSent(), recv0 = copy.BytesReceived();
    int received0 = received;
    auto start = Clock::now();
    for (auto _ : state) {
        // One second of a 60 fps game loop.
        auto end = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < end) {
            t += 1.0f / 60;
            owner.Service();
            copy.Service();
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
    }
    double wall = Seconds(Clock::now() - start);
    state.counters["owner_up_bytes_per_s"] = (owner.BytesSent() - sent0) / wall;
    state.counters["copy_down_bytes_per_s"] = (copy.BytesReceived() - recv0) / wall;
    state.counters["updates_per_s"] = (received - received0) / wall;
    {
        nexo::ClientMessage m;
        m.kind = nexo::MsgKind::Stream;
        m.streams.push_back({view, 0, nexo::Value(CharacterElements(1)), {}});
        nexo::Writer w;
        nexo::EncodeClientMessage(m, w);
        state.counters["message_bytes"] = static_cast<double>(w.size());
    }
}
BENCHMARK(BM_Stream_CharacterBytes)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
