/*
 * Packs a baked mesh into one byte blob and unpacks it again. Serialize lays down the header as
 * raw struct bytes, then each tile as a 32-bit length and its data, then a 64-bit hash of
 * everything before it. Deserialize checks size, magic, version and hash before it walks the tiles
 * through Reader, and fills a local copy that replaces the caller's object only at the very end.
 * Both directions copy native memory, so Header's field order and padding are part of the format.
 */
#include "engine/nav/nav_mesh_data.h"

#include <algorithm>
#include <cstring>

#include "engine/nav/nav_hash.h"

namespace sortie {

namespace {

constexpr uint32_t kMagic = 0x56414e53;  // "SNAV" read as little-endian bytes
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMaxTileBytes = 64u << 20;  // a tile larger than this is damage, not data

// Any change of fields here needs a new kVersion, because older files would otherwise be read with
// shifted values.
struct Header {
    uint32_t magic;
    uint32_t version;
    float origin[3];
    float tileWidth, tileHeight;
    int32_t maxTiles, maxPolys;
    float agentRadius, agentHeight, agentMaxClimb;
    uint64_t sourceHash;
    uint32_t tileCount;
};

template <class T>
void Put(std::vector<uint8_t>& out, const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b) : bytes_(b) {}
    template <class T>
    bool Get(T& v) {
        // pos_ never passes the end, so this unsigned subtraction cannot wrap.
        if (bytes_.size() - pos_ < sizeof(T)) return false;
        std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    bool GetBytes(std::vector<uint8_t>& v, size_t n) {
        if (bytes_.size() - pos_ < n) return false;
        v.assign(bytes_.begin() + pos_, bytes_.begin() + pos_ + n);
        pos_ += n;
        return true;
    }
    size_t remaining() const { return bytes_.size() - pos_; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::vector<uint8_t> NavMeshData::Serialize() const {
    std::vector<uint8_t> out;
    Header h{};
    h.magic = kMagic;
    h.version = kVersion;
    h.origin[0] = origin.x;
    h.origin[1] = origin.y;
    h.origin[2] = origin.z;
    h.tileWidth = tileWidth;
    h.tileHeight = tileHeight;
    h.maxTiles = maxTiles;
    h.maxPolys = maxPolys;
    h.agentRadius = agentRadius;
    h.agentHeight = agentHeight;
    h.agentMaxClimb = agentMaxClimb;
    h.sourceHash = sourceHash;
    h.tileCount = static_cast<uint32_t>(tiles.size());
    Put(out, h);
    for (const auto& t : tiles) {
        Put(out, static_cast<uint32_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    }
    Put(out, NavHashBytes(out.data(), out.size()));
    return out;
}

bool NavMeshData::Deserialize(const std::vector<uint8_t>& bytes, NavMeshData& out,
                              std::string* error) {
    // Room for the header and the hash means that the unchecked r.Get(h) below must succeed.
    if (bytes.size() < sizeof(Header) + sizeof(uint64_t)) return Fail(error, "file too short");
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + body, sizeof(stored));
    Reader r(bytes);
    Header h{};
    r.Get(h);
    if (h.magic != kMagic) return Fail(error, "not a navigation mesh file");
    if (h.version != kVersion) return Fail(error, "navigation mesh file of another version");
    if (NavHashBytes(bytes.data(), body) != stored) return Fail(error, "checksum mismatch");
    NavMeshData d;
    d.origin = Vec3(h.origin[0], h.origin[1], h.origin[2]);
    d.tileWidth = h.tileWidth;
    d.tileHeight = h.tileHeight;
    d.maxTiles = h.maxTiles;
    d.maxPolys = h.maxPolys;
    d.agentRadius = h.agentRadius;
    d.agentHeight = h.agentHeight;
    d.agentMaxClimb = h.agentMaxClimb;
    d.sourceHash = h.sourceHash;
    // A negative maxTiles counts as zero, and the cap bounds the resize below: with maxTiles 8, a
    // count of 9 fails.
    if (h.tileCount > static_cast<uint32_t>(std::max(h.maxTiles, 0)))
        return Fail(error, "more tiles than the layout holds");
    d.tiles.resize(h.tileCount);
    for (auto& t : d.tiles) {
        uint32_t size = 0;
        if (!r.Get(size) || size > kMaxTileBytes || !r.GetBytes(t, size))
            return Fail(error, "truncated tile");
    }
    // The reader also sees the hash at the end, so exactly its 8 bytes must be left: a tile that
    // ran into them leaves fewer, stray data leaves more.
    if (r.remaining() != sizeof(uint64_t)) return Fail(error, "trailing bytes");
    out = std::move(d);
    return true;
}

}  // namespace sortie
