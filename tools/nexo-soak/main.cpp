// nexo-soak: many players in rooms streaming the character and raising reliable events through
// a lossy loopback relay to a nexo-server child process, for a bounded time; then a report of
// delivery, lost reliable events, round trips and the server's CPU and memory over time.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "relay_pool.h"
#include "server_process.h"
#include "soak_player.h"
#include "soak_settings.h"
#include "thread_cpu.h"

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kPeerTimeoutMs = 30000;  // both ends

double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Looks for the server beside this executable: "/opt/soak/nexo-soak" is cut after its last slash
// to "/opt/soak/" and the server's name is added. readlink writes no terminator, so the string is
// built from the returned length. If the link can't be read, the bare name is used.
std::string DefaultServerPath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "nexo-server";
    std::string self(buf, size_t(n));
    return self.substr(0, self.rfind('/') + 1) + "nexo-server";
}

// Sums over all rooms. The expected counts are per receiver: one event sent in a room of four
// counts three times.
struct Totals {
    uint64_t stream_expected = 0, stream_received = 0;
    uint64_t events_expected = 0, events_received = 0, events_out_of_order = 0;
    uint64_t disconnects = 0, dropped_players = 0;
    uint64_t pairs = 0, broken_pairs = 0;  // sender and receiver pairs; those with a drop
    std::map<std::string, uint64_t> causes;
};

// What one room's players sent against what the others received, over the pairs whose
// connections both stayed up (a dropped connection is counted apart, not as lost items).
void Tally(const std::vector<SoakPlayer*>& room, Totals& t) {
    for (SoakPlayer* sender : room) {
        const int32_t actor = sender->client.LocalActor();
        t.dropped_players += sender->dropped_in_measure;
        for (SoakPlayer* receiver : room) {
            if (receiver == sender) continue;
            ++t.pairs;
            // One dropped player in a room of four breaks 6 of its 12 pairs: three as sender and
            // three as receiver.
            if (sender->dropped_in_measure || receiver->dropped_in_measure) {
                ++t.broken_pairs;
                continue;
            }
            t.stream_expected += static_cast<uint64_t>(sender->stream_seq);
            t.events_expected += static_cast<uint64_t>(sender->events_sent);
            // A receiver keeps its counts by view, so the sender's share is found through the
            // owner of each view. This needs the client's state as it was at the end of the run,
            // so the players must still exist.
            for (const auto& [view, r] : receiver->streams)
                if (receiver->client.OwnerOf(view) == actor) t.stream_received += r.items;
            auto it = receiver->events.find(actor);
            // With no events from this sender there is nothing to add. The expected count was
            // raised above, so they all show up as lost.
            if (it == receiver->events.end()) continue;
            t.events_received += it->second.size();
            // The events of a sender are expected as 1, 2, 3 and so on in order of arrival. Each
            // one off its place counts: 1, 3, 2 gives two, and so does 1, 3, 4, because a gap
            // shifts all that follow.
            for (size_t i = 0; i < it->second.size(); ++i)
                if (it->second[i] != static_cast<int32_t>(i + 1)) ++t.events_out_of_order;
        }
        t.disconnects += sender->disconnects;
        for (const auto& [cause, n] : sender->causes) t.causes[cause] += n;
    }
}

// Takes a copy because nth_element reorders it. With 200 samples p = 0.5 picks index 100, and p =
// 1.0 would give 200, which is cut to 199, the largest value. No samples give 0.
int Percentile(std::vector<int> v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

// Starts the server, the relay and the player threads, then leads the players through setup,
// measurement and drain by storing the phase they read. This thread samples CPU and memory
// meanwhile, and tallies once the player threads have ended. Returns 0 for a run that met all
// conditions at the end and 1 otherwise; the watchdog ends the process with 3.
int Run(const SoakSettings& s) {
    const auto t0 = Clock::now();
    // More players get more time, as they join gradually: 200 players give 60 + 10 = 70 s. With
    // 300 s measured and 5 s of drain the hard limit is then 70 + 300 + 5 + 60 = 435 s.
    const double setup_limit = 60 + s.clients * 0.05;
    // Whatever happens, the run ends: the setup bound, the measured time, the drain and a
    // margin, then the process leaves.
    const double hard_limit = setup_limit + s.seconds + s.drain_s + 60;
    ServerProcess server;
    std::thread watchdog([&server, hard_limit] {
        std::this_thread::sleep_for(std::chrono::duration<double>(hard_limit));
        std::fprintf(stderr, "nexo-soak: over %.0f s, stopping\n", hard_limit);
        // _Exit runs no destructors and waits for no thread, so even a stuck player thread can't
        // hold the process. For the same reason the server has to be stopped explicitly first.
        server.Stop();
        std::_Exit(3);
    });
    // Detached, so that a run that ends in time doesn't wait for the sleep to finish.
    watchdog.detach();

    const std::string path = s.server_path.empty() ? DefaultServerPath() : s.server_path;
    // The limits leave 16 places beyond the players, with the client limit capped at 4000: 500
    // players ask for 516, 3990 ask for 4000.
    if (!server.Start(path, {"--max-clients", std::to_string(std::min(4000u, s.clients + 16)),
                             "--max-per-address", "0", "--max-members",
                             std::to_string(s.clients + 16), "--timeout-ms",
                             std::to_string(kPeerTimeoutMs), "--log-level", "warning"})) {
        std::fprintf(stderr, "nexo-soak: %s (%s)\n", server.error().c_str(), path.c_str());
        return 1;
    }
    RelaySettings rs;
    rs.loss = s.loss;
    rs.latency_ms = s.latency_ms;
    rs.jitter_ms = s.jitter_ms;
    rs.duplicate = s.duplicate;
    rs.max_players = s.clients + 16;
    rs.seed = s.seed;
    RelayPool relay(rs, server.port(), s.relays);
    if (!relay.Start()) {
        std::fprintf(stderr, "nexo-soak: %s\n", relay.error().c_str());
        return 1;
    }

    // Players by room; each room belongs to one thread.
    nexo::ClientConfig cc;
    cc.stream_send_rate_hz = s.stream_hz;
    // A lossy link retransmits for long; a connection counts as lost only after a while.
    cc.connect_timeout_ms = 20000;
    cc.peer_timeout_ms = kPeerTimeoutMs;
    // Rounds up so that a partly filled last room counts: 10 players in rooms of 4 make (10 + 3) /
    // 4 = 3 rooms.
    const uint32_t rooms = (s.clients + s.room_size - 1) / s.room_size;
    std::vector<std::vector<std::unique_ptr<SoakPlayer>>> by_room(rooms);
    for (uint32_t i = 0; i < s.clients; ++i) {
        uint32_t r = i / s.room_size;
        // The last room may be smaller, and its players must be told the real size: with 10
        // players in rooms of 4, room 2 gets min(4, 10 - 8) = 2. The flag passed below is true for
        // the first player of each room, here 0, 4 and 8.
        uint32_t size = std::min(s.room_size, s.clients - r * s.room_size);
        cc.nickname = "p" + std::to_string(i);
        cc.server = {"127.0.0.1", relay.PortFor(i)};
        by_room[r].push_back(std::make_unique<SoakPlayer>(cc, "soak-" + std::to_string(r),
                                                          i % s.room_size == 0, size, s.event_hz));
    }

    // This thread writes phase and done, and the player threads read them. In ready and connected
    // each player thread writes only its own slot, so the sums need no lock, though they may mix
    // values from slightly different moments.
    std::atomic<int> phase{static_cast<int>(Phase::Setup)};
    std::atomic<bool> done{false};
    std::vector<std::atomic<uint32_t>> ready(s.threads);      // each thread's players ready
    std::vector<std::atomic<uint32_t>> connected(s.threads);  // and connected
    std::mutex rtt_lock;
    std::vector<int> rtts;
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < s.threads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<SoakPlayer*> mine;
            // Rooms are dealt out in strides: with 3 threads and 8 rooms, thread 0 takes rooms 0,
            // 3 and 6. No room is shared between threads, so the players can be stepped without a
            // lock.
            for (uint32_t r = t; r < rooms; r += s.threads)
                for (auto& p : by_room[r]) mine.push_back(p.get());
            size_t started = 0;  // players are brought in gradually
            double next_rtt = 0;
            std::vector<int> local_rtts;
            while (!done.load()) {
                const double now = Since(t0);
                const auto ph = static_cast<Phase>(phase.load());
                // Four more players per pass, so 100 players take 25 passes before all are being
                // stepped. Those not yet started are left untouched, which spreads the connection
                // attempts.
                started = std::min(mine.size(), started + 4);
                uint32_t n_ready = 0, n_connected = 0;
                for (size_t i = 0; i < started; ++i) {
                    mine[i]->Step(ph, now);
                    if (ph == Phase::Setup && mine[i]->Ready()) ++n_ready;
                    n_connected += mine[i]->client.IsConnected();
                }
                if (ph == Phase::Setup) ready[t] = n_ready;
                connected[t] = n_connected;
                // About one sample a second for each connected player. They go to a list local to
                // the thread, so the lock is needed only once, after the loop.
                if (ph == Phase::Measure && now >= next_rtt) {
                    next_rtt = now + 1;
                    for (SoakPlayer* p : mine)
                        if (p->client.IsConnected()) local_rtts.push_back(p->client.Ping());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            std::lock_guard<std::mutex> g(rtt_lock);
            rtts.insert(rtts.end(), local_rtts.begin(), local_rtts.end());
        });
    }

    std::printf("nexo-soak: %u players in %u rooms of %u, %.0f s, loss %.0f%%, latency %.0f "
                "+- %.0f ms, duplicates %.0f%%, streams %.0f Hz, events %.1f Hz\n",
                s.clients, rooms, s.room_size, s.seconds, s.loss * 100, s.latency_ms,
                s.jitter_ms, s.duplicate * 100, s.stream_hz, s.event_hz);
    // Setup: wait until every room is full and every character seen (bounded).
    uint32_t seen_ready = 0;
    // Polls until all players are ready at the same time or the limit passes. If it runs out, the
    // measurement still goes ahead with those present, but the final check on seen_ready makes the
    // run return 1.
    while (Since(t0) < setup_limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        seen_ready = 0;
        for (auto& r : ready) seen_ready += r.load();
        if (seen_ready >= s.clients) break;
    }
    std::printf("setup: %u of %u players ready after %.1f s\n", seen_ready, s.clients, Since(t0));

    auto n_connected = [&] {
        uint32_t n = 0;
        for (auto& c : connected) n += c.load();
        return n;
    };
    // CPU as a share of one core over the last sample: the server, the busiest relay thread,
    // and the busiest players' thread (a saturated relay or player thread would pass for server
    // loss).
    auto players_cpu = [&] {
        // The threads must not have been joined yet, since the CPU time is read through their
        // handles.
        std::vector<double> v;
        for (auto& t : threads) v.push_back(ThreadCpuSeconds(t));
        return v;
    };
    // Matches threads by index, so both lists must come from the same source in the same order. A
    // thread that went from 10.0 to 12.5 CPU seconds in 5 s gives 0.5, printed as 50%.
    auto busiest = [](const std::vector<double>& now, const std::vector<double>& before,
                      double dt) {
        double most = 0;
        for (size_t i = 0; i < now.size() && i < before.size(); ++i)
            most = std::max(most, (now[i] - before[i]) / dt);
        return most;
    };
    std::printf("%8s %10s %10s %11s %12s %10s %10s\n", "time_s", "server_cpu", "relay_cpu",
                "players_cpu", "server_rss", "relay_in", "connected");
    // The baselines are taken just before the phase changes, so the first real sample leaves out
    // the CPU time spent on setup. The row of zeros printed below only marks the start.
    const double measure_start = Since(t0);
    double last_cpu = server.CpuSeconds(), last_t = measure_start;
    std::vector<double> last_relay = relay.CpuSeconds();
    double relay_max = 0, players_max = 0;
    std::vector<double> last_players = players_cpu();
    std::printf("%8.0f %9.0f%% %9.0f%% %10.0f%% %9.1f MiB %10llu %10u\n", 0.0, 0.0, 0.0, 0.0,
                server.RssMiB(), static_cast<unsigned long long>(relay.In()),
                n_connected());
    phase = static_cast<int>(Phase::Measure);
    double rss_first = 0, rss_last = 0, rss_max = 0;
    while (Since(t0) - measure_start < s.seconds) {
        // The last sleep is cut to the time left: 12 s with a sample every 5 s gives sleeps of
        // about 5, 5 and 2 s. Should the time run out between the two clock reads, left is
        // negative and sleep_for returns at once.
        double left = s.seconds - (Since(t0) - measure_start);
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(s.sample_s, left)));
        double now = Since(t0), cpu = server.CpuSeconds(), rss = server.RssMiB();
        std::vector<double> relay_cpu = relay.CpuSeconds();
        std::vector<double> players = players_cpu();
        // The lower bound keeps the divisions below from dividing by zero.
        const double dt = std::max(1e-9, now - last_t);
        const double relay_busiest = busiest(relay_cpu, last_relay, dt);
        const double players_busiest = busiest(players, last_players, dt);
        // Zero stands for no sample yet, so the first nonzero reading is kept.
        if (rss_first == 0) rss_first = rss;
        rss_last = rss;
        rss_max = std::max(rss_max, rss);
        relay_max = std::max(relay_max, relay_busiest);
        players_max = std::max(players_max, players_busiest);
        std::printf("%8.0f %9.0f%% %9.0f%% %10.0f%% %9.1f MiB %10llu %10u\n", now - measure_start,
                    100 * (cpu - last_cpu) / dt, 100 * relay_busiest, 100 * players_busiest, rss,
                    static_cast<unsigned long long>(relay.In()),
                    n_connected());
        std::fflush(stdout);
        // The baselines move on, so that each row shows the load of its own interval and not an
        // average since the start.
        last_cpu = cpu;
        last_t = now;
        last_relay = std::move(relay_cpu);
        last_players = std::move(players);
    }
    // The player threads keep stepping through the drain, so that what is still under way can
    // arrive before it is counted. Ending them at once would make late events look lost.
    phase = static_cast<int>(Phase::Drain);
    std::this_thread::sleep_for(std::chrono::duration<double>(s.drain_s));
    done = true;
    // The players' counters and the round trip list are read without a lock from here on, which is
    // only right once every thread that writes them has ended.
    for (auto& t : threads) t.join();

    Totals totals;
    for (auto& room : by_room) {
        std::vector<SoakPlayer*> players;
        for (auto& p : room) players.push_back(p.get());
        Tally(players, totals);
    }
    // The counts are unsigned, so the subtraction is capped: 98 received of 100 gives 2 lost, and
    // 103 of 100 gives 0 instead of wrapping round to a huge number.
    const uint64_t lost = totals.events_expected - std::min(totals.events_expected,
                                                            totals.events_received);
    // The divisor is at least 1, so a run without any stream items prints 0% instead of dividing
    // by zero.
    std::printf("delivery: %.2f%% of %llu stream items\n",
                100.0 * static_cast<double>(totals.stream_received) /
                    static_cast<double>(std::max<uint64_t>(1, totals.stream_expected)),
                static_cast<unsigned long long>(totals.stream_expected));
    std::printf("reliable events: %llu sent to receivers, %llu lost, %llu out of order\n",
                static_cast<unsigned long long>(totals.events_expected),
                static_cast<unsigned long long>(lost),
                static_cast<unsigned long long>(totals.events_out_of_order));
    std::printf("round trip ms: p50 %d, p90 %d, p99 %d, max %d (%zu samples)\n",
                Percentile(rtts, 0.5), Percentile(rtts, 0.9), Percentile(rtts, 0.99),
                Percentile(rtts, 1.0), rtts.size());
    std::printf("server RSS: %.1f MiB at the first sample, %.1f at the last, %.1f at most\n",
                rss_first, rss_last, rss_max);
    std::printf("busiest sample: relay thread %.0f%% of a core (%zu relays), players' thread %.0f%% "
                "(%u threads)\n",
                100 * relay_max, relay.size(), 100 * players_max, s.threads);
    std::printf("relay: %llu datagrams in, %llu dropped, %llu duplicated\n",
                static_cast<unsigned long long>(relay.In()),
                static_cast<unsigned long long>(relay.Dropped()),
                static_cast<unsigned long long>(relay.Duplicated()));
    std::printf("disconnects: %llu; %llu players lost their connection while measured, so %llu "
                "of %llu sender-receiver pairs are left out above\n",
                static_cast<unsigned long long>(totals.disconnects),
                static_cast<unsigned long long>(totals.dropped_players),
                static_cast<unsigned long long>(totals.broken_pairs),
                static_cast<unsigned long long>(totals.pairs));
    for (const auto& [cause, n] : totals.causes)
        std::printf("  %s: %llu\n", cause.c_str(), static_cast<unsigned long long>(n));
    relay.Stop();
    by_room.clear();
    server.Stop();
    // Lost stream items don't fail the run; only reliable events must all arrive, and in order.
    // Dropped players have to be checked on their own, because their pairs were left out of the
    // lost count and would otherwise go unnoticed.
    return lost == 0 && totals.events_out_of_order == 0 && seen_ready == s.clients &&
                   totals.dropped_players == 0
               ? 0
               : 1;
}

}  // namespace
}  // namespace soak

// ParseArgs also returns false for a help request, marked by the error "help": the usage then goes
// to stdout with exit code 0. Bad arguments give 2, which keeps them apart from a failed run.
int main(int argc, char** argv) {
    soak::SoakSettings settings;
    std::string error;
    if (!soak::ParseArgs(argc, argv, settings, error)) {
        std::fputs(soak::Usage(), error == "help" ? stdout : stderr);
        if (error == "help") return 0;
        std::fprintf(stderr, "nexo-soak: %s\n", error.c_str());
        return 2;
    }
    return soak::Run(settings);
}
