#pragma once
// Looks at an SQLite write-ahead log for committed writes that SQLite could not read back.
//
// On opening, SQLite replays the log's frames up to the first one whose checksum fails and
// silently drops the rest. After a crash the tail of the log may hold the one write that was
// in flight (it never returned, so dropping it is right); a commit frame of the log's current
// generation beyond that one means a damaged frame cut off writes that had returned.
#include <string>

namespace sortie {

struct WalScan {
    int frames = 0;          // whole frames in the file
    int droppedCommits = 0;  // commit frames of the current generation past `validFrames`
    bool LostWrites() const { return droppedCommits > 1; }
};

// `validFrames` is the number of frames SQLite accepted (the log size that a passive
// checkpoint reports). A missing or short file scans as empty.
WalScan ScanWal(const std::string& walFile, int validFrames);

}  // namespace sortie
