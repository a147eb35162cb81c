#pragma once
// Writes a tiny but valid OGG Vorbis stream of silence, bit by bit, so the tests can load an
// OGG file without an encoder: one codebook, a floor that every packet leaves unused (so each
// channel decodes to zero), short blocks of 256 samples.
#include <cstdint>
#include <string>
#include <vector>

namespace sortie::test {

class VorbisBits {
public:
    // Vorbis packs fields from the least significant bit of each byte upward.
    void Put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used_ == 0) bytes_.push_back(0);
            if (value >> i & 1u) bytes_.back() |= uint8_t(1u << used_);
            used_ = (used_ + 1) % 8;
        }
    }
    void Text(const char* s) {
        while (*s) Put(uint8_t(*s++), 8);
    }
    std::vector<uint8_t> bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int used_ = 0;
};

inline uint32_t OggCrc(const std::vector<uint8_t>& data) {
    uint32_t crc = 0;
    for (uint8_t byte : data) {
        crc ^= uint32_t(byte) << 24;
        for (int i = 0; i < 8; ++i) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// One page holding whole packets (each shorter than 255 bytes).
inline void OggPage(std::vector<uint8_t>& out, const std::vector<std::vector<uint8_t>>& packets,
                    uint8_t flags, uint64_t granule, uint32_t sequence) {
    std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, flags};
    for (int i = 0; i < 8; ++i) page.push_back(uint8_t(granule >> (8 * i)));
    for (uint32_t v : {0x5041u, sequence, 0u})  // serial, sequence, CRC (filled below)
        for (int i = 0; i < 4; ++i) page.push_back(uint8_t(v >> (8 * i)));
    page.push_back(uint8_t(packets.size()));
    for (const auto& p : packets) page.push_back(uint8_t(p.size()));
    for (const auto& p : packets) page.insert(page.end(), p.begin(), p.end());
    const uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i) page[22 + i] = uint8_t(crc >> (8 * i));
    out.insert(out.end(), page.begin(), page.end());
}

// `audioPackets` packets of silence; the decoder yields 128 samples per packet after the first.
inline std::vector<uint8_t> SilentOgg(int channels, uint32_t rate, int audioPackets) {
    VorbisBits id;
    id.Put(1, 8);
    id.Text("vorbis");
    id.Put(0, 32);  // version
    id.Put(uint32_t(channels), 8);
    id.Put(rate, 32);
    id.Put(0, 32);
    id.Put(64000, 32);
    id.Put(0, 32);
    id.Put(8 | 8 << 4, 8);  // both block sizes 2^8
    id.Put(1, 8);           // framing

    VorbisBits comment;
    comment.Put(3, 8);
    comment.Text("vorbis");
    comment.Put(0, 32);  // vendor string length
    comment.Put(0, 32);  // no comments
    comment.Put(1, 8);

    VorbisBits setup;
    setup.Put(5, 8);
    setup.Text("vorbis");
    setup.Put(0, 8);  // one codebook:
    setup.Put(0x564342, 24);
    setup.Put(1, 16);  // dimensions
    setup.Put(2, 24);  // entries
    setup.Put(0, 1);   // not ordered
    setup.Put(0, 1);   // not sparse
    setup.Put(0, 5);   // two codewords of length 1
    setup.Put(0, 5);
    setup.Put(0, 4);  // no lookup table
    setup.Put(0, 6);  // one time-domain entry, always 0
    setup.Put(0, 16);
    setup.Put(0, 6);  // one floor: type 1, no partitions, multiplier 2, 8 range bits
    setup.Put(1, 16);
    setup.Put(0, 5);
    setup.Put(1, 2);
    setup.Put(8, 4);
    setup.Put(0, 6);  // one residue: type 0 over nothing, classbook 0, no cascade
    setup.Put(0, 16);
    setup.Put(0, 24);
    setup.Put(0, 24);
    setup.Put(0, 24);
    setup.Put(0, 6);
    setup.Put(0, 8);
    setup.Put(0, 3);
    setup.Put(0, 1);
    setup.Put(0, 6);  // one mapping: one submap, no coupling
    setup.Put(0, 16);
    setup.Put(0, 1);
    setup.Put(0, 1);
    setup.Put(0, 2);
    setup.Put(0, 8);
    setup.Put(0, 8);
    setup.Put(0, 8);
    setup.Put(0, 6);  // one mode: short blocks, mapping 0
    setup.Put(0, 1);
    setup.Put(0, 16);
    setup.Put(0, 16);
    setup.Put(0, 8);
    setup.Put(1, 1);  // framing

    VorbisBits audio;  // packet type 0, then each channel's floor unused
    audio.Put(0, 1);
    for (int c = 0; c < channels; ++c) audio.Put(0, 1);

    std::vector<uint8_t> out;
    OggPage(out, {id.bytes()}, 0x02, 0, 0);
    OggPage(out, {comment.bytes()}, 0, 0, 1);
    OggPage(out, {setup.bytes()}, 0, 0, 2);
    std::vector<std::vector<uint8_t>> packets(size_t(audioPackets), audio.bytes());
    OggPage(out, packets, 0x04, uint64_t(audioPackets - 1) * 128, 3);
    return out;
}

}  // namespace sortie::test
