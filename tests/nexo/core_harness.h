// A room core on a recording transport: sessions are plain objects, messages are encoded and
// fed as a transport would feed them, and what the core sends is parsed back per session. No
// sockets; time moves only when a test moves it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "nexo/room_core.h"

namespace nexo::test {

class RecordingTransport final : public Transport {
public:
    struct Sent {
        uint8_t channel;
        std::vector<uint8_t> bytes;
    };
    size_t Send(std::span<Session* const> to, uint8_t channel, const uint8_t* data,
                size_t size) override {
        for (Session* s : to) {
            outbox[s].push_back({channel, std::vector<uint8_t>(data, data + size)});
            if (!drains) s->queued_bytes += size;
        }
        return to.size();
    }
    void Close(Session& s, DisconnectReason reason) override { closed[&s].push_back(reason); }

    bool drains = true;  // false: peers never acknowledge, their queues only grow
    std::map<Session*, std::deque<Sent>> outbox;
    std::map<Session*, std::vector<DisconnectReason>> closed;
};

class CoreHarness {
public:
    explicit CoreHarness(ServerConfig config = Quiet()) : cfg(std::move(config)), core(cfg, transport) {
        core.StartClock(Clock::now());
    }

    // A connected session that has said hello (its welcome is consumed).
    Session* Join(const std::string& nickname = "p") {
        Session* s = core.Connect(&links.emplace_back());
        if (!s) return nullptr;
        ClientMessage h;
        h.kind = MsgKind::Hello;
        h.name = nickname;
        Feed(*s, h);
        Take(*s);
        return s;
    }

    void Feed(Session& s, const ClientMessage& m) {
        Writer w(cfg.limits);
        ASSERT_TRUE(EncodeClientMessage(m, w)) << MsgKindName(m.kind);
        FeedBytes(s, m.kind == MsgKind::Stream ? kChannelStream : kChannelReliable, w.data());
    }

    void FeedBytes(Session& s, uint8_t channel, std::vector<uint8_t> bytes) {
        core.Receive(s, channel, bytes.data(), bytes.size());
        core.ApplyDisconnects();
    }

    // Everything sent to `s` since the last call, parsed (the bytes stay alive until the next
    // call, as the messages' raw spans point into them).
    std::vector<ServerMessage> Take(Session& s) {
        kept_.clear();
        std::vector<ServerMessage> out;
        auto& q = transport.outbox[&s];
        for (auto& sent : q) {
            kept_.push_back(std::move(sent.bytes));
            ServerMessage m;
            EXPECT_TRUE(ParseServerMessage(kept_.back().data(), kept_.back().size(), cfg.limits, m));
            out.push_back(std::move(m));
        }
        q.clear();
        return out;
    }

    static std::vector<MsgKind> Kinds(const std::vector<ServerMessage>& ms) {
        std::vector<MsgKind> k;
        for (const auto& m : ms) k.push_back(m.kind);
        return k;
    }

    static ServerConfig Quiet() {
        ServerConfig c;
        c.log_level = LogLevel::Warning;
        return c;
    }

    ServerConfig cfg;
    RecordingTransport transport;
    RoomCore core;
    std::deque<int> links;  // stand-ins for connections

private:
    std::deque<std::vector<uint8_t>> kept_;
};

inline ClientMessage Msg(MsgKind kind) {
    ClientMessage m;
    m.kind = kind;
    return m;
}

inline ClientMessage Create(const std::string& room) {
    ClientMessage m = Msg(MsgKind::CreateRoom);
    m.name = room;
    return m;
}

inline ClientMessage JoinMsg(const std::string& room) {
    ClientMessage m = Msg(MsgKind::JoinRoom);
    m.name = room;
    return m;
}

}  // namespace nexo::test
