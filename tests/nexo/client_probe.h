// Feeds server messages to a client without a transport (socket-free tests and the client
// fuzz target): the client is put in the state of one that has just connected.
#pragma once

#include <vector>

#include "nexo/client.h"

namespace nexo {

struct ClientProbe {
    static void Pretend(Client& c) { c.state_ = Client::State::Handshaking; }
    static void Feed(Client& c, const std::vector<uint8_t>& bytes, uint8_t channel) {
        c.HandlePacket(bytes.data(), bytes.size(), channel);
    }
    static void Feed(Client& c, const ServerMessage& m) {
        Writer w(c.config().limits);
        if (EncodeServerMessage(m, w))
            Feed(c, w.data(), m.kind == MsgKind::StreamData ? kChannelStream : kChannelReliable);
    }
};

}  // namespace nexo
