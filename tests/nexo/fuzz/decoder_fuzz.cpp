// libFuzzer target for the nexo decoders: any bytes, as a value, a client message and a server
// message. The decoders must never read outside the buffer (ASan), and whatever they accept
// must encode back to exactly the same bytes (every accepted input is in the one canonical form).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "nexo/codec.h"
#include "nexo/protocol.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "decoder fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small limits, so that the bounds are reached often.
    nexo::Limits limits;
    limits.max_packet_bytes = 4096;
    limits.max_string_bytes = 64;
    limits.max_array_length = 16;
    limits.max_depth = 4;
    limits.max_table_keys = 8;
    limits.max_table_bytes = 512;

    nexo::Value value;
    if (nexo::DecodeValue(data, size, value, limits)) {
        std::vector<uint8_t> again = nexo::EncodeValue(value, limits);
        Check(again.size() == size && std::equal(again.begin(), again.end(), data),
              "a decoded value encodes differently");
        Check(value.EncodedSize() == size, "EncodedSize disagrees with the encoding");
    }

    nexo::ClientMessage cm;
    if (nexo::ParseClientMessage(data, size, limits, cm)) {
        nexo::Writer w(limits);
        Check(nexo::EncodeClientMessage(cm, w), "a parsed client message does not encode");
        Check(w.size() == size && std::equal(w.data().begin(), w.data().end(), data),
              "a parsed client message encodes differently");
    }

    nexo::ServerMessage sm;
    if (nexo::ParseServerMessage(data, size, limits, sm)) {
        nexo::Writer w(limits);
        Check(nexo::EncodeServerMessage(sm, w), "a parsed server message does not encode");
        Check(w.size() == size && std::equal(w.data().begin(), w.data().end(), data),
              "a parsed server message encodes differently");
    }

    int32_t lead = 0;
    nexo::PeekLeadingInt(data, size, lead);
    return 0;
}
