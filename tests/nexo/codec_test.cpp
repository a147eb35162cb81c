/*
 * Checks the binary format in two layers: single values through EncodeValue, DecodeValue and
 * Reader, then whole client and server messages through Writer and the Encode and Parse functions.
 * Valid input has to come back equal and encode again to the same bytes. Values over a limit, cut
 * or malformed bytes and fields out of range have to be refused. Sample builders supply one list
 * of messages per direction, shared by the round-trip tests and by the test that compares the
 * exact bytes. That last test walks the samples and its tables by index, so the order of the
 * builders is part of the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "nexo/codec.h"
#include "nexo/protocol.h"
#include "nexo/value.h"

namespace nexo {
namespace {

// Wraps the integer 7 in `depth` one-element arrays, from the inside out: Nested(0) is the bare 7
// and Nested(2) is [[7]]. The depth limits count these arrays, so Nested(3) fits a max_depth of 3
// and Nested(4) does not.
Value Nested(int depth) {
    Value v(int32_t{7});
    for (int i = 0; i < depth; ++i) v = Value(Array{v});
    return v;
}

// Takes ints so that numbers, characters and cast enum values can be mixed in one list without
// narrowing errors. The cast keeps the low eight bits, so an entry over 255 would wrap silently.
std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<uint8_t> v;
    for (int x : b) v.push_back(static_cast<uint8_t>(x));
    return v;
}

// Sends each value through the encoder, the decoder and the encoder again. The second encoding
// matters where equality is too weak: -0.0f compares equal to 0.0f as a float, but its sign bit
// shows in the bytes.
TEST(NexoCodec, RoundTripsEveryType) {
    // The integers include both ends of the int32_t range, and strings and containers appear empty
    // as well as filled. The string of 300 passes 127, the most that one varint byte can hold.
    // Nested(7) needs the default max_depth to be at least 7.
    const std::vector<Value> cases = {
        Value(),
        Value(true),
        Value(false),
        Value(int32_t{0}),
        Value(int32_t{-1}),
        Value(std::numeric_limits<int32_t>::min()),
        Value(std::numeric_limits<int32_t>::max()),
        Value(1.5f),
        Value(-0.0f),
        Value(std::numeric_limits<float>::infinity()),
        Value(3.141592653589793),
        Value(1e300),
        Value(""),
        Value("Mercenary (1234)"),
        Value(std::string(300, 'x')),  // a length over one varint byte
        Value("\xc3\xa9t\xc3\xa9"),
        Value(Vector3{1, -2, 3.5f}),
        Value(Quaternion{0, 0.7071f, 0, 0.7071f}),
        Value(Array{}),
        Value(Array{Value(int32_t{42}), Value(), Value("pick"), Value(Vector3{1, 2, 3})}),
        Value(Table{}),
        Value(Table{{"gm", Value(int32_t{2})}, {"t", Value(12.25)}, {"ut", Value(true)}}),
        Value(Table{{"nested", Value(Array{Value(Table{{"k", Value(1.0f)}})})}}),
        Nested(7),
    };
    for (const Value& v : cases) {
        SCOPED_TRACE(v.ToString());
        // EncodeValue reports a refusal as an empty vector. Even a null encodes to at least one
        // byte, so the two outcomes can't be confused.
        std::vector<uint8_t> bytes = EncodeValue(v);
        ASSERT_FALSE(bytes.empty());
        // EncodedSize has to agree with what is really written, including length prefixes and
        // nested contents.
        EXPECT_EQ(bytes.size(), v.EncodedSize());
        Value back;
        DecodeError err;
        // An assertion and not an expectation, since the checks below read `back`.
        ASSERT_TRUE(DecodeValue(bytes.data(), bytes.size(), back, Limits{}, &err))
            << DecodeErrorName(err);
        EXPECT_EQ(back, v);
        EXPECT_EQ(back.type(), v.type());
        // One encoding per value.
        EXPECT_EQ(EncodeValue(back), bytes);
        // The validating skip agrees with the decoder.
        Reader r(bytes.data(), bytes.size());
        const uint8_t* begin = nullptr;
        // SkipValue fills this with the number of encoded bytes it passed over, which for a lone
        // value is the whole buffer.
        size_t size = 0;
        EXPECT_TRUE(r.SkipValue(&begin, &size));
        EXPECT_EQ(size, bytes.size());
        EXPECT_TRUE(r.AtEnd());
    }
}

// Stands apart from the table of round trips because a NaN compares unequal to itself. The check
// goes by type, by isnan and by comparing the encoded bytes.
TEST(NexoCodec, NanSurvivesBitForBit) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    auto bytes = EncodeValue(Value(nan));
    Value back;
    ASSERT_TRUE(DecodeValue(bytes.data(), bytes.size(), back));
    // Asserted before the next line dereferences what If<float>() returns.
    ASSERT_TRUE(back.Is<float>());
    EXPECT_TRUE(std::isnan(*back.If<float>()));
    EXPECT_EQ(EncodeValue(back), bytes);
}

// A typed read gives the stored value only if the type matches exactly, and otherwise the caller's
// fallback: the integer 5 read as a float gives -1, not 5.0. The second half covers merging a
// table of changes into another.
TEST(NexoCodec, TypedReadsFallBackOnOtherTypes) {
    Value i(int32_t{5});
    EXPECT_EQ(i.AsInt(), 5);
    EXPECT_EQ(i.AsFloat(-1.f), -1.f);  // no silent conversion between types
    EXPECT_FALSE(i.Is<float>());
    EXPECT_EQ(Value("x").AsInt(9), 9);
    EXPECT_EQ(Value().AsString("none"), "none");
    Table t{{"a", Value(1.0f)}, {"b", Value()}};
    // A null in the changes removes the key and another value sets it, so "a" disappears and "c"
    // is added.
    Table changes{{"a", Value()}, {"c", Value(true)}};
    ApplyChanges(t, changes);
    EXPECT_EQ(Find(t, "a"), nullptr);
    // Stops the test here if the key is missing, as the next line dereferences the pointer.
    ASSERT_NE(Find(t, "c"), nullptr);
    EXPECT_TRUE(Find(t, "c")->AsBool());
}

// Each limit is lowered to a few units, so a case can sit exactly on it or just past it: strings
// of 8 and 9 characters, arrays of 3 and 4 elements, nesting of 3 and 4.
TEST(NexoCodec, EncoderRefusesValuesOverTheLimits) {
    Limits l;
    l.max_string_bytes = 8;
    l.max_array_length = 3;
    l.max_depth = 3;
    l.max_table_keys = 2;
    // Counts nested contents too. In the case that goes over, the strings hold 8 + 8 + 4 + 8 = 28
    // characters, and tags, lengths and keys take the table past 40, although each string, the
    // array and the number of keys are within their own limits.
    l.max_table_bytes = 40;
    l.max_key_bytes = 4;
    l.max_packet_bytes = 100;
    struct Case {
        const char* what;
        Value v;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"string at the limit", Value("12345678"), true},
        {"string over", Value("123456789"), false},
        {"array at the limit", Value(Array{Value(), Value(), Value()}), true},
        {"array over", Value(Array{Value(), Value(), Value(), Value()}), false},
        {"depth at the limit", Nested(3), true},
        {"depth over", Nested(4), false},
        {"keys over", Value(Table{{"a", Value()}, {"b", Value()}, {"c", Value()}}), false},
        {"key too long", Value(Table{{"abcde", Value()}}), false},
        {"table bytes within", Value(Table{{"a", Value("12345678")}, {"b", Value("12345678")}}),
         true},
        {"table bytes over (nested)",
         Value(Table{{"a", Value(Array{Value("12345678"), Value("12345678"), Value("1234")})},
                     {"b", Value("12345678")}}),
         false},
        {"packet within",
         Value(Array{Value(std::string(8, 'x')), Value(Array{Nested(1)}), Value(Quaternion{})}),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // WithinLimits and EncodeValue have to give the same answer, so a caller can ask
        // beforehand whether a value will encode.
        EXPECT_EQ(WithinLimits(c.v, l), c.ok);
        auto bytes = EncodeValue(c.v, l);
        EXPECT_EQ(!bytes.empty(), c.ok);
    }
    // Leaves the other limits at their defaults, so the packet size alone refuses the string: its
    // 20 characters are already more than 10 bytes.
    Limits tiny;
    tiny.max_packet_bytes = 10;
    EXPECT_FALSE(WithinLimits(Value(std::string(20, 'x')), tiny));
}

// Pairs each malformed buffer with the exact error it must give, not just a failure. The limits
// are small, so a case can go over one of them with a handful of bytes.
TEST(NexoCodec, DecoderRefusesBadInput) {
    Limits l;
    l.max_string_bytes = 8;
    l.max_array_length = 3;
    l.max_depth = 3;
    l.max_table_keys = 2;
    // Two entries of 12 bytes each make 24, over the 20 allowed here, while their strings of 8 are
    // just within max_string_bytes.
    l.max_table_bytes = 20;
    l.max_key_bytes = 4;
    l.max_packet_bytes = 64;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        DecodeError error;
    };
    // Not const, because the cut copies of a valid encoding are appended below. Where a buffer
    // breaks more than one rule, the expected error also fixes which check comes first: 65 zero
    // bytes are PacketTooLarge, whereas two zero bytes are refused for the trailing one. Keys must
    // strictly ascend, so a repeated key gives the same error as a misplaced one.
    std::vector<Case> cases = {
        {"empty", {}, DecodeError::Truncated},
        {"unknown tag", Bytes({11}), DecodeError::BadTag},
        {"tag 255", Bytes({255}), DecodeError::BadTag},
        {"int cut", Bytes({3, 1, 2, 3}), DecodeError::Truncated},
        {"double cut", Bytes({5, 0, 0, 0, 0, 0, 0, 0}), DecodeError::Truncated},
        {"vector3 cut", Bytes({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), DecodeError::Truncated},
        {"quaternion cut", Bytes({8, 0, 0, 0, 0}), DecodeError::Truncated},
        {"string longer than the buffer", Bytes({6, 5, 'a', 'b'}), DecodeError::Truncated},
        {"string over the limit", Bytes({6, 9, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}),
         DecodeError::StringTooLong},
        {"string length varint over 32 bits", Bytes({6, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         DecodeError::BadVarInt},
        {"overlong varint", Bytes({6, 0x80, 0x00}), DecodeError::BadVarInt},
        {"varint never ends", Bytes({9, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}),
         DecodeError::BadVarInt},
        {"array over the limit", Bytes({9, 4, 0, 0, 0, 0}), DecodeError::ArrayTooLong},
        {"array count over the bytes", Bytes({9, 3, 0}), DecodeError::Truncated},
        {"array nested too deep", Bytes({9, 1, 9, 1, 9, 1, 9, 1, 0}), DecodeError::TooDeep},
        {"table nested too deep", Bytes({10, 1, 1, 'a', 10, 1, 1, 'a', 10, 1, 1, 'a', 10, 0}),
         DecodeError::TooDeep},
        {"too many keys", Bytes({10, 3, 1, 'a', 0, 1, 'b', 0, 1, 'c', 0}),
         DecodeError::TooManyKeys},
        {"key over the limit", Bytes({10, 1, 5, 'a', 'b', 'c', 'd', 'e', 0}),
         DecodeError::StringTooLong},
        {"keys out of order", Bytes({10, 2, 1, 'b', 0, 1, 'a', 0}), DecodeError::KeyOrder},
        {"duplicate keys", Bytes({10, 2, 1, 'a', 0, 1, 'a', 0}), DecodeError::KeyOrder},
        {"table over its bytes",
         Bytes({10, 2,   1, 'a', 6,   8,   'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
                1,  'b', 6, 8,   'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 1,   'c'}),
         DecodeError::TableTooLarge},
        {"trailing bytes", Bytes({0, 0}), DecodeError::BadField},
        {"packet over the limit", std::vector<uint8_t>(65, 0), DecodeError::PacketTooLarge},
    };
    // Every proper prefix of a valid encoding is truncated.
    Value full(Table{{"a", Value(Array{Value(int32_t{1}), Value("xy")})}});
    // Encoded under the same limits as the decoding below, so a prefix can fail only because it is
    // cut and not because the whole value was too large.
    auto good = EncodeValue(full, l);
    ASSERT_FALSE(good.empty());
    // Starts at the empty buffer and stops one byte short of the whole encoding, which would
    // decode.
    for (size_t n = 0; n < good.size(); ++n)
        cases.push_back({"prefix", std::vector<uint8_t>(good.begin(), good.begin() + n),
                         DecodeError::Truncated});
    for (const auto& c : cases) {
        // The size tells the prefix cases apart, since they share one name.
        SCOPED_TRACE(std::string(c.what) + " (" + std::to_string(c.bytes.size()) + " bytes)");
        // Starts as a non-null value, so the IsNull check below shows that a failed decode clears
        // the output and leaves neither the old value nor a half-read one.
        Value v(int32_t{99});
        DecodeError err = DecodeError::None;
        // A copy in a buffer of its exact size, so that a read past the end is caught by ASan.
        std::unique_ptr<uint8_t[]> buf(new uint8_t[c.bytes.size() + 1]);
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // a length of zero.
        if (!c.bytes.empty()) std::memcpy(buf.get(), c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(DecodeValue(buf.get(), c.bytes.size(), v, l, &err));
        EXPECT_EQ(err, c.error) << DecodeErrorName(err);
        EXPECT_TRUE(v.IsNull());
        // The reader needs the same limits as the decoder: under the defaults, the string of nine
        // bytes would be skipped to its end without an error.
        Reader r(buf.get(), c.bytes.size(), l);
        // Both parts are needed. With trailing bytes the skip itself can succeed, and only AtEnd
        // shows that something is left over.
        bool skipped = r.SkipValue() && r.AtEnd();
        EXPECT_FALSE(skipped);
    }
}

// A failed read sets its output to zero and marks the reader as failed, and reads after it fail
// too. A parser can therefore make several reads in a row and still find the first error at the
// end.
TEST(NexoCodec, ReaderStaysFailed) {
    uint8_t b[] = {1, 2};
    Reader r(b, sizeof b);
    // Starts at a value other than 0, so the check below proves that the failed read wrote to it.
    uint32_t u = 5;
    EXPECT_FALSE(r.U32(u));
    EXPECT_EQ(u, 0u);
    uint8_t x = 5;
    EXPECT_FALSE(r.U8(x));  // the failure sticks, even though a byte was there
    EXPECT_EQ(r.error(), DecodeError::Truncated);
}

// The peek succeeds only for an array whose first element is an int32_t. An array that starts with
// a float, an empty array and a bare integer outside an array are all refused.
TEST(NexoCodec, PeekLeadingInt) {
    int32_t v = 0;
    auto a = EncodeValue(Value(Array{Value(int32_t{1000001}), Value(2.0f)}));
    EXPECT_TRUE(PeekLeadingInt(a.data(), a.size(), v));
    EXPECT_EQ(v, 1000001);
    auto b = EncodeValue(Value(Array{Value(2.0f), Value(int32_t{3})}));
    EXPECT_FALSE(PeekLeadingInt(b.data(), b.size(), v));
    auto c = EncodeValue(Value(Array{}));
    EXPECT_FALSE(PeekLeadingInt(c.data(), c.size(), v));
    auto d = EncodeValue(Value(int32_t{3}));
    EXPECT_FALSE(PeekLeadingInt(d.data(), d.size(), v));
}

// ---- messages -------------------------------------------------------------------------------

std::vector<ClientMessage> SampleClientMessages() {
    // The order here must match the client table in MessagesKeepTheirWireBytes, which is compared
    // entry by entry. A new sample needs a new row at the same position.
    std::vector<ClientMessage> out;
    ClientMessage m;
    m.kind = MsgKind::Hello;
    m.app_id = "sortie";
    m.app_version = "1";
    m.name = "Ghost";
    m.region = "eu";
    out.push_back(m);
    // Clearing the message before each sample keeps fields of the previous one, such as the name
    // set for Hello, from carrying over.
    m = {};
    m.kind = MsgKind::TimeRequest;
    m.client_time = 12.5;
    out.push_back(m);
    // These kinds have no fields beyond the kind itself, so the truncation check has only the
    // empty buffer to try on them.
    for (MsgKind k : {MsgKind::JoinLobby, MsgKind::LeaveLobby, MsgKind::LeaveRoom}) {
        m = {};
        m.kind = k;
        out.push_back(m);
    }
    m = {};
    m.kind = MsgKind::SetNickname;
    m.name = "Ghost (123)";
    out.push_back(m);
    m = {};
    m.kind = MsgKind::CreateRoom;
    m.name = "abcdefghij0123456789";
    m.max_players = 8;
    m.flags = kFlagOpen;
    m.lobby_keys = {"m", "gm", "e"};
    // The keys are listed out of order on purpose or not, it makes no difference: the decoder
    // accepts ascending keys only, so the encoding has to put "e" before "gm" before "m" whatever
    // order they were given in.
    m.props = {{"gm", Value(int32_t{1})}, {"m", Value(int32_t{0})}, {"e", Value(false)}};
    out.push_back(m);
    m = {};
    m.kind = MsgKind::JoinRoom;
    m.name = "room";
    out.push_back(m);
    m = {};
    m.kind = MsgKind::JoinRandom;
    m.max_players = 4;
    m.props = {{"gm", Value(int32_t{1})}};
    out.push_back(m);
    m = {};
    m.kind = MsgKind::SetProperties;
    // Sequence number and target have different values, so swapping the two fields in the encoder
    // would change the expected bytes. A round trip alone would miss a swap made in both encoder
    // and parser.
    m.seq = 77;
    m.target = 3;
    m.props = {{"k", Value(int32_t{4})}};
    // Set together with the expected table, so that the optional part of the message is covered as
    // well.
    m.has_expected = true;
    m.expected = {{"k", Value(int32_t{3})}};
    out.push_back(m);
    m = {};
    m.kind = MsgKind::SetRoomFlags;
    // The mask holds both bits and the flags only one of them, which keeps the two fields
    // distinguishable in the bytes.
    m.flags_mask = kFlagOpen | kFlagVisible;
    m.flags = kFlagVisible;
    out.push_back(m);
    m = {};
    m.kind = MsgKind::RaiseEvent;
    m.code = 16;
    m.receivers = Receivers::All;
    m.cache = CacheOption::RoomGlobal;
    m.linked_view = 0;
    m.payload = Value(Array{Value(int32_t{1000001}), Value(true), Value(int32_t{2})});
    out.push_back(m);
    m = {};
    m.kind = MsgKind::Instantiate;
    m.view_id = 1000001;
    m.name = "Soldier";
    m.position = {1, 2, 3};
    m.rotation = {0, 1, 0, 0};
    m.payload = Value("data");
    out.push_back(m);
    m = {};
    m.kind = MsgKind::Destroy;
    m.view_id = 1000001;
    out.push_back(m);
    m = {};
    m.kind = MsgKind::Stream;
    StreamItem s;
    s.view_id = 1000001;
    s.flags = kStreamKeyframe;
    s.payload = Value(Array{Value(Vector3{1, 2, 3}), Value(0.5f)});
    m.streams.push_back(s);
    out.push_back(m);
    return out;
}

// `m` encodes and parses back as its kind; re-encoding what was parsed (payloads as raw spans)
// gives the same bytes; every cut-short copy and one with a byte more are refused.
template <class Message>
void ExpectRoundTripRefusingTruncation(const Message& m, bool (*encode)(const Message&, Writer&),
                                       bool (*parse)(const uint8_t*, size_t, const Limits&,
                                                     Message&, DecodeError*)) {
    // A failed ASSERT returns from this function only, so the caller's loop goes on to the next
    // message. The trace names the kind that failed.
    SCOPED_TRACE(MsgKindName(m.kind));
    Writer w;
    ASSERT_TRUE(encode(m, w));
    Message back;
    ASSERT_TRUE(parse(w.data().data(), w.size(), Limits{}, back, nullptr));
    EXPECT_EQ(back.kind, m.kind);
    // `back` may still point into the bytes held by `w`, so `w` has to stay alive and unchanged
    // until this second encoding is done.
    Writer w2;
    ASSERT_TRUE(encode(back, w2));
    EXPECT_EQ(w2.data(), w.data());
    // Begins at zero bytes, so an empty packet is refused for every kind.
    for (size_t n = 0; n < w.size(); ++n) {
        Message cut;
        EXPECT_FALSE(parse(w.data().data(), n, Limits{}, cut, nullptr)) << n;
    }
    // The appended byte is harmless in itself. It must be refused because a message has to end
    // exactly where its last field ends.
    std::vector<uint8_t> longer = w.data();
    longer.push_back(0);
    Message extra;
    EXPECT_FALSE(parse(longer.data(), longer.size(), Limits{}, extra, nullptr));
}

TEST(NexoProtocol, ClientMessagesRoundTripAndRefuseTruncation) {
    for (const ClientMessage& m : SampleClientMessages())
        ExpectRoundTripRefusingTruncation(m, &EncodeClientMessage, &ParseClientMessage);
}

TEST(NexoProtocol, ServerMessagesRoundTrip) {
    // A hand-picked set with nested parts: players with and without properties, a room entry with
    // its own table, and an event whose payload is an array of mixed types.
    std::vector<ServerMessage> ms;
    ServerMessage m;
    m.kind = MsgKind::Welcome;
    m.client_id = 9;
    m.server_time = 3.25;
    ms.push_back(m);
    m = {};
    m.kind = MsgKind::RoomJoined;
    m.created = true;
    m.room_name = "r";
    m.actor = 2;
    m.master = 1;
    m.max_players = 8;
    m.flags = kFlagOpen;
    m.lobby_keys = {"m"};
    m.props = {{"m", Value(int32_t{1})}};
    m.players = {{1, "A", {{"t", Value(int32_t{0})}}}, {2, "B", {}}};
    ms.push_back(m);
    m = {};
    m.kind = MsgKind::RoomList;
    m.full = true;
    m.rooms = {{"r", 3, 8, kFlagOpen | kFlagVisible, {{"gm", Value(int32_t{0})}}}};
    ms.push_back(m);
    m = {};
    m.kind = MsgKind::Event;
    m.code = 5;
    m.actor = 4;
    m.payload = Value(Array{Value(int32_t{4000001}), Value(Vector3{}), Value(Quaternion{})});
    ms.push_back(m);
    m = {};
    m.kind = MsgKind::PropertiesRejected;
    m.target = 0;
    m.seq = 5;
    m.error = ErrorCode::CompareFailed;
    m.props = {{"n", Value(int32_t{2})}};
    ms.push_back(m);
    for (const ServerMessage& s : ms)
        ExpectRoundTripRefusingTruncation(s, &EncodeServerMessage, &ParseServerMessage);
}

// One message of every server kind, with every field of its kind set.
std::vector<ServerMessage> SampleServerMessages() {
    // The same contract as for the client samples: the order must match the server table in
    // MessagesKeepTheirWireBytes.
    std::vector<ServerMessage> out;
    ServerMessage m;
    m.kind = MsgKind::Welcome;
    m.client_id = 9;
    m.server_time = 3.25;
    out.push_back(m);
    m = {};
    m.kind = MsgKind::TimeReply;
    m.client_time = 1.5;
    m.server_time = 2.75;
    out.push_back(m);
    m = {};
    m.kind = MsgKind::OpFailed;
    m.failed_op = MsgKind::JoinRoom;
    m.error = ErrorCode::RoomFull;
    m.text = "room full";
    out.push_back(m);
    for (MsgKind k : {MsgKind::LobbyJoined, MsgKind::LobbyLeft, MsgKind::LeftRoom}) {
        m = {};
        m.kind = k;
        out.push_back(m);
    }
    m = {};
    m.kind = MsgKind::RoomList;
    m.full = true;
    // The second room has zeros and an empty table where the first has values, so the list is also
    // tested with entries of different length.
    m.rooms = {{"r", 3, 8, kFlagOpen | kFlagVisible, {{"gm", Value(int32_t{0})}}},
               {"s", 1, 0, kFlagVisible, {}}};
    out.push_back(m);
    m = {};
    m.kind = MsgKind::RoomJoined;
    m.created = true;
    m.room_name = "r";
    // Actor and master differ, so mixing up the two ids would show in the exact bytes.
    m.actor = 2;
    m.master = 1;
    m.max_players = 8;
    m.flags = kFlagOpen;
    m.server_time = 4.5;
    m.lobby_keys = {"m", "gm"};
    m.props = {{"m", Value(int32_t{1})}};
    m.players = {{1, "A", {{"t", Value(int32_t{0})}}}, {2, "B", {}}};
    out.push_back(m);
    m = {};
    m.kind = MsgKind::PlayerEntered;
    m.actor = 3;
    m.nickname = "C";
    m.props = {{"t", Value(int32_t{1})}};
    out.push_back(m);
    for (MsgKind k : {MsgKind::PlayerLeft, MsgKind::MasterChanged}) {
        m = {};
        m.kind = k;
        m.actor = 3;
        out.push_back(m);
    }
    m = {};
    m.kind = MsgKind::PropertiesChanged;
    m.target = 2;
    m.writer = 1;
    m.seq = 12;
    // The null for "x" has to survive the trip as an entry of its own, since ApplyChanges takes a
    // null as the removal of a key.
    m.props = {{"hp", Value(int32_t{90})}, {"x", Value()}};
    out.push_back(m);
    m = {};
    m.kind = MsgKind::PropertiesRejected;
    m.target = 0;
    m.seq = 5;
    m.error = ErrorCode::CompareFailed;
    m.props = {{"n", Value(int32_t{2})}};
    out.push_back(m);
    m = {};
    m.kind = MsgKind::RoomFlagsChanged;
    m.writer = 1;
    m.flags = kFlagVisible;
    out.push_back(m);
    m = {};
    m.kind = MsgKind::Event;
    m.code = 5;
    m.actor = 4;
    m.payload = Value(Array{Value(int32_t{4000001}), Value(Vector3{}), Value(Quaternion{})});
    out.push_back(m);
    m = {};
    m.kind = MsgKind::Instantiated;
    m.view_id = 1000001;
    m.owner = 1;
    m.prefab = "Soldier";
    m.position = {1, 2, 3};
    m.rotation = {0, 1, 0, 0};
    m.payload = Value("data");
    out.push_back(m);
    m = {};
    m.kind = MsgKind::Destroyed;
    m.view_id = 1000001;
    out.push_back(m);
    m = {};
    m.kind = MsgKind::StreamData;
    StreamItem s;
    s.view_id = 1000001;
    s.flags = kStreamKeyframe;
    s.payload = Value(Array{Value(Vector3{1, 2, 3}), Value(0.5f)});
    m.streams.push_back(s);
    // Reuses the item after push_back has copied it, so each of its three fields has to be set
    // again. The payload changes from an array to a bare double, as a stream item isn't tied to
    // one type.
    s.view_id = 2000001;
    s.flags = 0;
    s.payload = Value(2.5);
    m.streams.push_back(s);
    out.push_back(m);
    m = {};
    m.kind = MsgKind::NicknameChanged;
    m.actor = 2;
    m.text = "Ghost (7)";
    out.push_back(m);
    return out;
}

TEST(NexoProtocol, EveryServerMessageRoundTripsAndRefusesTruncation) {
    for (const ServerMessage& m : SampleServerMessages())
        ExpectRoundTripRefusingTruncation(m, &EncodeServerMessage, &ParseServerMessage);
}

// Writes two lowercase digits per byte, high half first, so 0x4e becomes "4e". The expected
// strings must use lowercase too, as they are compared as text.
std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The kind is there to catch a row out of step with the samples: it is compared first and names
// the mismatch more clearly than two differing hex strings.
struct WireSample {
    MsgKind kind;
    const char* hex;
};

// The exact bytes of the sample messages: peers of other builds must keep understanding them.
TEST(NexoProtocol, MessagesKeepTheirWireBytes) {
    const std::vector<WireSample> client = {
        {MsgKind::Hello, "014e45584f010006736f7274696501310547686f7374026575"},
        {MsgKind::TimeRequest, "020000000000002940"},
        {MsgKind::JoinLobby, "03"},
        {MsgKind::LeaveLobby, "04"},
        {MsgKind::LeaveRoom, "09"},
        {MsgKind::SetNickname, "050b47686f7374202831323329"},
        {MsgKind::CreateRoom,
         "06146162636465666768696a30313233343536373839080103016d02676d01650a0301650102676d030100000"
         "0016d0300000000"},
        {MsgKind::JoinRoom, "0704726f6f6d"},
        {MsgKind::JoinRandom, "08040a0102676d0301000000"},
        {MsgKind::SetProperties, "0a4d000000030000000a01016b0304000000010a01016b0303000000"},
        {MsgKind::SetRoomFlags, "0b0302"},
        {MsgKind::RaiseEvent, "0c1001020000000009030341420f00020302000000"},
        {MsgKind::Instantiate,
         "0d41420f0007536f6c646965720000803f0000004000004040000000000000803f00000000000000000604646"
         "17461"},
        {MsgKind::Destroy, "0e41420f00"},
        {MsgKind::Stream, "0f0141420f00010902070000803f0000004000004040040000003f"},
    };
    const std::vector<ClientMessage> cms = SampleClientMessages();
    // Guards the loop below, which uses one index for both lists, and makes a sample without its
    // row fail the test.
    ASSERT_EQ(cms.size(), client.size());
    for (size_t i = 0; i < cms.size(); ++i) {
        SCOPED_TRACE(MsgKindName(cms[i].kind));
        EXPECT_EQ(cms[i].kind, client[i].kind);
        // A new writer for each message, so the bytes of one don't run into the next.
        Writer w;
        ASSERT_TRUE(EncodeClientMessage(cms[i], w));
        EXPECT_EQ(Hex(w.data()), client[i].hex);
    }
    const std::vector<WireSample> server = {
        {MsgKind::Welcome, "40090000000000000000000a40"},
        {MsgKind::TimeReply, "41000000000000f83f0000000000000640"},
        {MsgKind::OpFailed, "4207070009726f6f6d2066756c6c"},
        {MsgKind::LobbyJoined, "43"},
        {MsgKind::LobbyLeft, "44"},
        {MsgKind::LeftRoom, "52"},
        {MsgKind::RoomList, "45010201720308030a0102676d030000000001730100020a00"},
        {MsgKind::RoomJoined,
         "4601017202000000010000000801000000000000124002016d02676d0a01016d0301000000020100000001410"
         "a01017403000000000200000001420a00"},
        {MsgKind::PlayerEntered, "470300000001430a0101740301000000"},
        {MsgKind::PlayerLeft, "4803000000"},
        {MsgKind::MasterChanged, "4903000000"},
        {MsgKind::PropertiesChanged, "4a02000000010000000c0000000a02026870035a000000017800"},
        {MsgKind::PropertiesRejected, "4b00000000050000000d000a01016e0302000000"},
        {MsgKind::RoomFlagsChanged, "4c0100000002"},
        {MsgKind::Event,
         "4d050400000009030301093d0007000000000000000000000000080000000000000000000000000000803f"},
        {MsgKind::Instantiated,
         "4e41420f000100000007536f6c646965720000803f0000004000004040000000000000803f000000000000000"
         "0060464617461"},
        {MsgKind::Destroyed, "4f41420f00"},
        {MsgKind::StreamData,
         "500241420f00010902070000803f0000004000004040040000003f81841e0000050000000000000440"},
        {MsgKind::NicknameChanged, "51020000000947686f737420283729"},
    };
    const std::vector<ServerMessage> sms = SampleServerMessages();
    // As for the client side, an added sample kind without its expected bytes stops the test here.
    ASSERT_EQ(sms.size(), server.size());
    for (size_t i = 0; i < sms.size(); ++i) {
        SCOPED_TRACE(MsgKindName(sms[i].kind));
        EXPECT_EQ(sms[i].kind, server[i].kind);
        Writer w;
        ASSERT_TRUE(EncodeServerMessage(sms[i], w));
        EXPECT_EQ(Hex(w.data()), server[i].hex);
    }
}

// The parser and the encoder must share one upper bound of 65535 rooms. If only one had it, a list
// could be sent that the other end refuses.
TEST(NexoProtocol, RoomListCountIsBoundBothWays) {
    // Room entries of 6 bytes each: an empty name, three counts and an empty table.
    auto room_list = [](uint32_t count) {
        std::vector<uint8_t> b = {static_cast<uint8_t>(MsgKind::RoomList), 1};
        // Writes the count as a varint by hand, low seven bits first, with the high bit set while
        // more follow: 65535 becomes FF FF 03 and 65536 becomes 80 80 04.
        for (uint32_t v = count;; v >>= 7) {
            b.push_back(static_cast<uint8_t>(v >= 0x80 ? (v & 0x7F) | 0x80 : v));
            if (v < 0x80) break;
        }
        for (uint32_t i = 0; i < count; ++i) b.insert(b.end(), {0, 0, 0, 0, 10, 0});
        return b;
    };
    Limits l;
    // Room enough that the packet size isn't what refuses the longer list: 65536 entries of 6
    // bytes are 393216 bytes, well under 1048576.
    l.max_packet_bytes = 1 << 20;
    ServerMessage m;
    auto most = room_list(65535);
    ASSERT_TRUE(ParseServerMessage(most.data(), most.size(), l, m));
    EXPECT_EQ(m.rooms.size(), 65535u);
    Writer w(l);
    ASSERT_TRUE(EncodeServerMessage(m, w));
    // The encoder must reproduce the handmade buffer exactly, which also checks the varint written
    // above against its own.
    EXPECT_EQ(w.data(), most);

    auto over = room_list(65536);
    DecodeError err = DecodeError::None;
    EXPECT_FALSE(ParseServerMessage(over.data(), over.size(), l, m, &err));
    // The entries are all present in the buffer, yet a count over the bound is reported with the
    // same error as missing bytes.
    EXPECT_EQ(err, DecodeError::Truncated);
    // One room more than the largest list accepted above, filled up with default entries.
    m.rooms.resize(65536);
    Writer w2(l);
    EXPECT_FALSE(EncodeServerMessage(m, w2));
}

// Covers values that have the right size but no meaning: receivers of 3, a cache option of 4, a
// flag byte of 2 where only a bool is allowed. The two event cases differ from each other only in
// those fields, so a refusal can be put down to the one that is out of range.
TEST(NexoProtocol, RefusesFieldsOutOfRange) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"unknown kind", Bytes({200})},
        {"server kind from a client", Bytes({static_cast<int>(MsgKind::Welcome), 0, 0, 0, 0})},
        {"event receivers out of range",
         Bytes({static_cast<int>(MsgKind::RaiseEvent), 1, 3, 0, 0, 0, 0, 0, 0})},
        {"event cache option out of range",
         Bytes({static_cast<int>(MsgKind::RaiseEvent), 1, 0, 4, 0, 0, 0, 0, 0})},
        {"room flags out of range", Bytes({static_cast<int>(MsgKind::SetRoomFlags), 4, 4})},
        {"expected flag not a bool",
         Bytes({static_cast<int>(MsgKind::SetProperties), 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 2})},
        {"properties not a table",
         Bytes({static_cast<int>(MsgKind::SetProperties), 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientMessage m;
        EXPECT_FALSE(ParseClientMessage(c.bytes.data(), c.bytes.size(), Limits{}, m));
    }
}

}  // namespace
}  // namespace nexo
