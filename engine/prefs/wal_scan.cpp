#include "engine/prefs/wal_scan.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace sortie {
namespace {

// The log's layout: a 32-byte header (page size at byte 8), then frames of a 24-byte header
// (commit size at byte 4, the generation's two salts at bytes 8..15) and one page each. All
// fields are big-endian.
constexpr size_t kWalHeader = 32;
constexpr size_t kFrameHeader = 24;

uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

WalScan ScanWal(const std::string& walFile, int validFrames) {
    WalScan scan;
    std::ifstream in(walFile, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() < kWalHeader + kFrameHeader) return scan;
    const uint32_t pageSize = BigEndian32(&bytes[8]);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1))) return scan;
    const size_t frameSize = kFrameHeader + pageSize;
    scan.frames = static_cast<int>((bytes.size() - kWalHeader) / frameSize);
    if (scan.frames == 0) return scan;
    // Frame 0 is always of the current generation: a restarted log is written from the start.
    const unsigned char* first = &bytes[kWalHeader];
    for (int i = validFrames < 0 ? 0 : validFrames; i < scan.frames; ++i) {
        const unsigned char* frame = &bytes[kWalHeader + size_t(i) * frameSize];
        const bool current = BigEndian32(frame + 8) == BigEndian32(first + 8) &&
                             BigEndian32(frame + 12) == BigEndian32(first + 12);
        if (current && BigEndian32(frame + 4) != 0) ++scan.droppedCommits;
    }
    return scan;
}

}  // namespace sortie
