// A room's cache: the instantiations and cached events a late joiner is sent, in the order they
// were raised, with the bounds per room and per sender.
//
// When a bound is reached, room is made by dropping the oldest entry that belongs to a destroyed
// view (first the sender's own, for the sender bound); instantiations and global entries are
// never dropped. When nothing can be dropped the new entry is refused.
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

class EventCache {
public:
    // Tells whether a view still exists (entries of destroyed views are the ones dropped).
    using ViewAlive = std::function<bool(int32_t view)>;

    EventCache(uint32_t max_entries, uint32_t max_per_sender)
        : max_entries_(max_entries), max_per_sender_(max_per_sender) {}

    // Makes room for one more entry of `sender`, dropping an entry of a destroyed view if the
    // bounds require it. False, with nothing dropped, when no entry may go.
    bool Reserve(int32_t sender, const ViewAlive& alive);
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
    uint32_t CountOf(int32_t sender) const;

private:
    std::list<CacheEntry>::iterator Erase(std::list<CacheEntry>::iterator it);

    uint32_t max_entries_;
    uint32_t max_per_sender_;
    std::list<CacheEntry> entries_;                 // oldest first
    std::unordered_map<int32_t, uint32_t> counts_;  // sender -> entries
};

}  // namespace nexo
