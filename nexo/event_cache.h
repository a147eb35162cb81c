// A room's cache: the instantiations and cached events a late joiner is sent, in the order they
// were raised, with bounds in entries per room and per sender, and in bytes per room and over
// every room of the server together.
//
// When a bound is reached, room is made by dropping the oldest entries that belong to a
// destroyed view (first the sender's own, for the sender bound); instantiations and global
// entries are never dropped. When that cannot make room the new entry is refused, and nothing
// is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

namespace nexo {

struct CacheEntry {
    int32_t sender = 0;  // actor who raised it
    bool global = false;
    bool instantiation = false;
    int32_t view = 0;  // instantiation: its view; event: the view it is about (0: none)
    uint8_t code = 0;
    std::vector<uint8_t> message;  // the encoded server message, replayed as it is
    size_t payload_offset = 0;     // event: where its payload lies inside `message`
    size_t payload_size = 0;
};

// The encoded bytes held by every room's cache together, against one bound.
struct CacheByteBudget {
    size_t used = 0;
    size_t max = SIZE_MAX;
};

struct CacheBounds {
    uint32_t max_entries = 4096;
    uint32_t max_per_sender = 1024;
    size_t max_bytes = SIZE_MAX;  // encoded messages of this cache
};

class EventCache {
public:
    // Tells whether a view still exists (entries of destroyed views are the ones dropped).
    using ViewAlive = std::function<bool(int32_t view)>;

    EventCache(uint32_t max_entries, uint32_t max_per_sender)
        : EventCache(CacheBounds{max_entries, max_per_sender, SIZE_MAX}, nullptr) {}
    // `total` (may be null) is shared by the caches it bounds together and must outlive them.
    EventCache(const CacheBounds& bounds, CacheByteBudget* total)
        : bounds_(bounds), total_(total) {}
    ~EventCache();
    EventCache(const EventCache&) = delete;
    EventCache& operator=(const EventCache&) = delete;

    // Makes room for one more entry of `sender` of `bytes` encoded bytes, dropping entries of
    // destroyed views if the bounds require it. False, with nothing dropped, when they cannot.
    bool Reserve(int32_t sender, size_t bytes, const ViewAlive& alive);
    // Appends an entry; call Reserve() first.
    void Push(CacheEntry entry);
    // Reserve() and Push() together.
    bool Add(CacheEntry entry, const ViewAlive& alive);

    // A destroyed view's instantiation leaves (its events stay until the bounds drop them).
    void RemoveInstantiation(int32_t view);
    // A leaver's instantiations and sender-cached events leave; its global events stay.
    void RemoveSender(int32_t sender);
    // Removes the entries a predicate picks.
    void RemoveIf(const std::function<bool(const CacheEntry&)>& pick);

    const std::list<CacheEntry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    size_t bytes() const { return bytes_; }
    uint32_t CountOf(int32_t sender) const;

private:
    std::list<CacheEntry>::iterator Erase(std::list<CacheEntry>::iterator it);
    bool OverBytes(size_t freed, size_t adding) const;

    CacheBounds bounds_;
    CacheByteBudget* total_;
    size_t bytes_ = 0;
    std::list<CacheEntry> entries_;                 // oldest first
    std::unordered_map<int32_t, uint32_t> counts_;  // sender -> entries
};

}  // namespace nexo
