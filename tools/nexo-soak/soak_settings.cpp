/*
 * Turns the command line into settings and checks them. ParseArgs writes each value into the
 * caller's struct as it reads it, then hands the finished struct to Validate, whose message
 * becomes the error. After a failure the struct may therefore hold some of the new values.
 */
#include "soak_settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace soak {

// Returns the first problem found, in the order of the checks. The floating-point ranges are
// written as negated conditions because strtod accepts "nan": every comparison with NaN is false,
// so the negation rejects it, where a plain "below or above" test would let it through.
std::string Validate(const SoakSettings& s) {
    if (s.clients < 2 || s.clients > 4000) return "clients must be 2 to 4000";
    if (s.room_size < 2 || s.room_size > 32) return "room-size must be 2 to 32";
    if (!(s.seconds >= 1 && s.seconds <= 3600)) return "seconds must be 1 to 3600";
    if (!(s.loss >= 0 && s.loss <= 0.5)) return "loss must be 0 to 0.5";
    if (!(s.latency_ms >= 0 && s.latency_ms <= 1000)) return "latency-ms must be 0 to 1000";
    // Jitter may not exceed the latency, so the delay cannot go negative: 50 ms with 20 ms of
    // jitter spans 30 to 70 ms.
    if (!(s.jitter_ms >= 0 && s.jitter_ms <= s.latency_ms))
        return "jitter-ms must be 0 to latency-ms";
    if (!(s.duplicate >= 0 && s.duplicate <= 0.5)) return "duplicate must be 0 to 0.5";
    if (!(s.stream_hz >= 1 && s.stream_hz <= 60)) return "stream-hz must be 1 to 60";
    if (!(s.event_hz >= 0 && s.event_hz <= 20)) return "event-hz must be 0 to 20";
    if (s.threads < 1 || s.threads > 16) return "threads must be 1 to 16";
    if (s.relays < 1 || s.relays > 16) return "relays must be 1 to 16";
    if (!(s.sample_s >= 1 && s.sample_s <= 600)) return "sample-s must be 1 to 600";
    if (!(s.drain_s >= 1 && s.drain_s <= 60)) return "drain-s must be 1 to 60";
    return {};
}

const char* Usage() {
    return "usage: nexo-soak [--clients N] [--room-size N] [--seconds S] [--loss P]\n"
           "                 [--latency-ms MS] [--jitter-ms MS] [--duplicate P]\n"
           "                 [--stream-hz HZ] [--event-hz HZ] [--threads N] [--sample-s S]\n"
           "                 [--drain-s S] [--relays N] [--seed N] [--server PATH]\n"
           "Runs nexo-server and the players on loopback only, through a relay that drops,\n"
           "delays, reorders and duplicates datagrams, then reports delivery, lost reliable\n"
           "events, round trips and the server's CPU and memory.\n";
}

bool ParseArgs(int argc, char** argv, SoakSettings& s, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            // Help also returns false, with the fixed text "help" by which a caller can tell it
            // from a real error.
            error = "help";
            return false;
        }
        if (i + 1 >= argc) {
            error = a + " needs a value";
            return false;
        }
        const char* v = argv[++i];
        // The path is taken before the numeric parsing that every other option goes through.
        if (a == "--server") {
            s.server_path = v;
            continue;
        }
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so an old value
        // would look like a failure.
        errno = 0;
        double d = std::strtod(v, &end);
        // Rejects text with no number at all, and text with anything left after it, such as "10s".
        if (errno || end == v || *end) {
            error = "bad value for " + a + ": " + v;
            return false;
        }
        auto whole = [&](uint32_t& out) {
            // The range is tested before the cast, since converting a double that does not fit
            // uint32_t is undefined. A fraction fails the round trip: 2.5 becomes 2, which
            // differs.
            if (d < 0 || d > 1e9 || d != static_cast<double>(static_cast<uint32_t>(d))) return false;
            out = static_cast<uint32_t>(d);
            return true;
        };
        bool ok = true;
        if (a == "--clients") ok = whole(s.clients);
        else if (a == "--room-size") ok = whole(s.room_size);
        else if (a == "--threads") ok = whole(s.threads);
        else if (a == "--relays") ok = whole(s.relays);
        else if (a == "--seed") ok = whole(s.seed);
        else if (a == "--seconds") s.seconds = d;
        else if (a == "--loss") s.loss = d;
        else if (a == "--latency-ms") s.latency_ms = d;
        else if (a == "--jitter-ms") s.jitter_ms = d;
        else if (a == "--duplicate") s.duplicate = d;
        else if (a == "--stream-hz") s.stream_hz = d;
        else if (a == "--event-hz") s.event_hz = d;
        else if (a == "--sample-s") s.sample_s = d;
        else if (a == "--drain-s") s.drain_s = d;
        else {
            error = "unknown argument " + a;
            return false;
        }
        if (!ok) {
            error = "bad value for " + a + ": " + v;
            return false;
        }
    }
    // Checking after the loop makes the order of options irrelevant: --jitter-ms 20 may come
    // before --latency-ms 50, although 20 exceeds the default latency of 0.
    error = Validate(s);
    return error.empty();
}

}  // namespace soak
