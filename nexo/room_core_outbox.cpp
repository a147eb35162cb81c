// The room core's outbox: encoding, sending, broadcasting, refusals and disconnects.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "nexo/room_core.h"

namespace nexo {

void RoomCore::Log(LogLevel level, const char* fmt, ...) {
    // Off as the configured level silences every message, including errors; otherwise only
    // messages below that level are dropped.
    if (level < cfg_.log_level || cfg_.log_level == LogLevel::Off) return;
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    // The text is cut to 511 characters plus the terminator, so a long name in the arguments
    // shortens the line but cannot overrun buf.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (cfg_.log_sink) {
        cfg_.log_sink(level, buf);
    } else {
        std::fprintf(stderr, "nexo-server %s: %s\n", LogLevelName(level), buf);
    }
}

// The bytes stay in the shared writer_, so a caller must send or copy them before anything else
// encodes. On failure nothing usable is left there and callers send nothing.
bool RoomCore::Encode(const ServerMessage& m) {
    writer_.Clear();
    if (EncodeServerMessage(m, writer_)) return true;
    Log(LogLevel::Error, "could not encode %s (over the limits)", MsgKindName(m.kind));
    return false;
}

void RoomCore::SendBytes(std::span<Session* const> to, uint8_t channel, const uint8_t* data,
                         size_t size) {
    stats.out += transport_.Send(Draining(to, size), channel, data, size);
}

// The recipients whose outgoing queue takes `size` more bytes; the others are not draining it
// and are marked for the loop to disconnect.
std::span<Session* const> RoomCore::Draining(std::span<Session* const> to, size_t size) {
    const size_t bound = cfg_.max_queued_bytes_per_client;
    // Filling the queue exactly is allowed: with a bound of 1000 and 900 queued, 100 more bytes
    // pass and 101 do not.
    auto over = [&](const Session* s) { return s->queued_bytes + size > bound; };
    // When nobody is over the bound, the caller's own span comes back uncopied. Otherwise the
    // result views draining_, which the next filtering call overwrites.
    if (std::none_of(to.begin(), to.end(), over)) return to;
    draining_.clear();
    for (Session* s : to) {
        if (!over(s)) {
            draining_.push_back(s);
        } else if (!s->kick) {
            Log(LogLevel::Warning, "client %u: %zu bytes queued and not drained, disconnecting",
                s->id, s->queued_bytes);
            Mark(*s, DisconnectReason::NotDraining);
        }
    }
    return draining_;
}

void RoomCore::Send(Session& s, const ServerMessage& m) {
    if (s.closing || !Encode(m)) return;
    Session* to[] = {&s};
    SendBytes(to, kChannelReliable, writer_.data().data(), writer_.size());
}

void RoomCore::SendEncoded(Session& s, const std::vector<uint8_t>& bytes) {
    if (s.closing) return;
    Session* to[] = {&s};
    SendBytes(to, kChannelReliable, bytes.data(), bytes.size());
}

// Returns a view of the shared recipients_ list, good only until something refills it. Closing
// sessions are left out.
std::span<Session* const> RoomCore::Audience(RoomState& room, const Session* except) {
    recipients_.clear();
    for (auto& m : room.members)
        if (m.session != except && !m.session->closing) recipients_.push_back(m.session);
    return recipients_;
}

void RoomCore::BroadcastBytes(RoomState& room, const uint8_t* data, size_t size,
                              const Session* except) {
    SendBytes(Audience(room, except), kChannelReliable, data, size);
}

// Encodes once and sends the same bytes to every recipient.
void RoomCore::Broadcast(RoomState& room, const ServerMessage& m, const Session* except) {
    if (Encode(m)) BroadcastBytes(room, writer_.data().data(), writer_.size(), except);
}

void RoomCore::Fail(Session& s, MsgKind op, ErrorCode e, const std::string& text) {
    ++stats.rejected;
    ServerMessage m;
    m.kind = MsgKind::OpFailed;
    m.failed_op = op;
    m.error = e;
    m.text = text.empty() ? ErrorCodeName(e) : text;
    Send(s, m);
}

// A refused request that a well-behaved client does not make: answered, and counted. Too many
// only mark the session; the loop disconnects it after the handler returns.
void RoomCore::Strike(Session& s, MsgKind op, ErrorCode e, const std::string& text) {
    Fail(s, op, e, text);
    // At most one strike is forgiven per call, and only when a new one arrives. Bad requests more
    // than ten seconds apart therefore never add up: a count of 3 goes to 2 and back to 3, however
    // long the pause was.
    if (now_ - s.last_forgive > std::chrono::seconds(10)) {
        if (s.strikes > 0) --s.strikes;
        s.last_forgive = now_;
    }
    if (++s.strikes > cfg_.max_strikes && !s.kick) {
        Log(LogLevel::Warning, "client %u: too many bad requests, disconnecting", s.id);
        Mark(s, DisconnectReason::ProtocolViolation);
    }
}

void RoomCore::Mark(Session& s, DisconnectReason reason) {
    // The first reason wins, and a session enters marked_ at most once.
    if (s.kick || s.closing) return;
    s.kick = reason;
    marked_.push_back(&s);
}

void RoomCore::ApplyDisconnects() {
    // Leaving a room sends notices but makes no requests, so no new mark appears meanwhile.
    std::vector<Session*> marked = std::move(marked_);
    // The list is moved out before the loop, so Mark can append to marked_ without disturbing the
    // iteration.
    marked_.clear();
    for (Session* s : marked) Disconnect(*s, *s->kick);
}

void RoomCore::Disconnect(Session& s, DisconnectReason reason) {
    if (s.closing) return;
    ++stats.forced;
    // The room is left while the session is still open, and without a notice to the leaver.
    // Setting closing afterwards makes later sends skip the session and a second Disconnect do
    // nothing.
    LeaveCurrentRoom(s, false);
    s.in_lobby = false;
    s.closing = true;
    transport_.Close(s, reason);
}

}  // namespace nexo
