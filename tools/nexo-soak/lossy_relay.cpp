/*
 * Relays datagrams through one epoll thread and a queue ordered by due time. A datagram read from
 * the downstream socket goes out through the sending player's own upstream socket, and one read
 * from an upstream socket goes back to that player. On the way in, each is dropped or queued once
 * or twice with a delay; the loop sends whatever has come due. The maps, the queue and the random
 * generator have no lock, because after Start() only the relay thread touches them until it is
 * joined.
 */
#include "lossy_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace soak {

namespace {

// A steady clock, so that setting the system time can't shift the due times.
int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// Packs the address above the 16 port bits, both left in network byte order, so that two different
// endpoints can't share a key.
uint64_t Key(const sockaddr_in& a) {
    return (uint64_t(a.sin_addr.s_addr) << 16) | a.sin_port;
}

// Port 0 lets the kernel choose a free port. The socket must not block, because Receive() reads
// until recvfrom fails. The large buffers are a request only; the kernel may grant less.
int LoopbackSocket() {
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (s < 0) return -1;
    int size = 4 << 20;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    sockaddr_in a = Loopback(0);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

}  // namespace

LossyRelay::LossyRelay(RelaySettings settings, uint16_t server_port)
    : settings_(settings), server_port_(server_port), rng_(settings.seed) {}

// The thread has to be joined before the descriptors are closed, since it may still be polling or
// sending on them.
LossyRelay::~LossyRelay() {
    Stop();
    for (auto& [s, player] : player_by_upstream_) close(s);
    if (downstream_ >= 0) close(downstream_);
    if (epoll_ >= 0) close(epoll_);
}

bool LossyRelay::Start() {
    downstream_ = LoopbackSocket();
    epoll_ = epoll_create1(0);
    if (downstream_ < 0 || epoll_ < 0) {
        error_ = std::string("cannot open the relay socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    getsockname(downstream_, reinterpret_cast<sockaddr*>(&bound), &len);
    port_ = ntohs(bound.sin_port);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = downstream_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, downstream_, &ev);
    // Started last, so that the thread finds the sockets and the epoll set ready.
    thread_ = std::thread([this] { Loop(); });
    return true;
}

void LossyRelay::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

// Finds or opens the player's socket towards the server. On -1, at the player limit or when no
// socket can be opened, the caller discards the datagram, which then isn't counted as in.
int LossyRelay::UpstreamFor(const sockaddr_in& player) {
    auto it = upstream_by_player_.find(Key(player));
    if (it != upstream_by_player_.end()) return it->second;
    if (upstream_by_player_.size() >= settings_.max_players) {
        ++counters.refused_players;
        return -1;
    }
    int s = LoopbackSocket();
    if (s < 0) return -1;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = s;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, s, &ev);
    upstream_by_player_[Key(player)] = s;
    player_by_upstream_[s] = player;
    return s;
}

void LossyRelay::Schedule(int socket, const sockaddr_in& to, const uint8_t* data, size_t size,
                          int64_t now_us) {
    std::uniform_real_distribution<double> unit(0, 1);
    ++counters.in;
    if (unit(rng_) < settings_.loss) {
        ++counters.dropped;
        return;
    }
    int copies = 1;
    if (unit(rng_) < settings_.duplicate) {
        ++counters.duplicated;
        copies = 2;
    }
    // Each copy draws its own jitter, so the two may arrive apart or behind later datagrams. With
    // latency 50, jitter 20 and a draw of 0.25 the delay is 50 + 20 * (0.5 - 1) = 40 ms. Jitter
    // larger than the latency could give a negative delay, which is cut to 0.
    for (int i = 0; i < copies; ++i) {
        double ms = settings_.latency_ms + settings_.jitter_ms * (2 * unit(rng_) - 1);
        int64_t due = now_us + static_cast<int64_t>(std::max(0.0, ms) * 1000);
        pending_.push({due, socket, to, std::vector<uint8_t>(data, data + size)});
    }
}

void LossyRelay::Receive(int socket, int64_t now_us) {
    uint8_t buf[65536];
    // The cap keeps one busy socket from holding up datagrams that are due. What remains is picked
    // up in the next round, as epoll reports a socket for as long as it has data.
    for (int i = 0; i < 256; ++i) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = recvfrom(socket, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return;
        if (socket == downstream_) {
            int up = UpstreamFor(from);
            if (up >= 0) Schedule(up, Loopback(server_port_), buf, size_t(n), now_us);
        } else {
            auto it = player_by_upstream_.find(socket);
            if (it != player_by_upstream_.end())
                Schedule(downstream_, it->second, buf, size_t(n), now_us);
        }
    }
}

void LossyRelay::Loop() {
    epoll_event events[256];
    while (!stop_.load()) {
        int64_t now = NowUs();
        int wait_ms = 1;
        if (!pending_.empty() && pending_.top().due_us <= now) wait_ms = 0;
        int n = epoll_wait(epoll_, events, 256, wait_ms);
        // Read again after the wait, so that delays count from the arrival and not from before it.
        now = NowUs();
        for (int i = 0; i < n; ++i) Receive(events[i].data.fd, now);
        while (!pending_.empty() && pending_.top().due_us <= now) {
            const Datagram& d = pending_.top();
            if (sendto(d.socket, d.bytes.data(), d.bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&d.to), sizeof d.to) >= 0)
                ++counters.out;
            // d refers to the top of the queue, so the pop must come after the send. A failed send
            // is not retried or counted as out.
            pending_.pop();
        }
    }
}

}  // namespace soak
