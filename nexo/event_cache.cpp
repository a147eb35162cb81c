/*
 * Keeps cached messages in arrival order, with per-sender counts and byte totals that follow the
 * list. Reserve picks the entries to drop and erases them only once the new one is known to fit;
 * Push then appends without checking. Additions go through Push and removals through Erase, which
 * keeps the counts, this cache's bytes and the shared budget in step.
 */
#include "nexo/event_cache.h"

#include <algorithm>

namespace nexo {

namespace {

// An event with view 0 belongs to no view, so it stays without alive being asked.
bool Droppable(const CacheEntry& e, const EventCache::ViewAlive& alive) {
    return !e.global && !e.instantiation && e.view != 0 && !alive(e.view);
}

}  // namespace

uint32_t EventCache::CountOf(int32_t sender) const {
    auto it = counts_.find(sender);
    return it == counts_.end() ? 0 : it->second;
}

EventCache::~EventCache() {
    if (total_) total_->used -= bytes_;
}

std::list<CacheEntry>::iterator EventCache::Erase(std::list<CacheEntry>::iterator it) {
    auto c = counts_.find(it->sender);
    if (c != counts_.end() && --c->second == 0) counts_.erase(c);
    bytes_ -= it->message.size();
    if (total_) total_->used -= it->message.size();
    return entries_.erase(it);
}

bool EventCache::OverBytes(size_t freed, size_t adding) const {
    if (bytes_ - freed + adding > bounds_.max_bytes) return true;
    return total_ && total_->used - freed + adding > total_->max;
}

bool EventCache::Reserve(int32_t sender, size_t bytes, const ViewAlive& alive) {
    if (bytes > bounds_.max_bytes || (total_ && bytes > total_->max)) return false;
    // The entry bounds never hold more than their limits, so one dropped entry is enough for
    // them: the sender's own when its bound is reached (which also makes room under the
    // room's bound). The byte bounds may need several. Nothing goes until the plan works.
    const bool sender_full = CountOf(sender) >= bounds_.max_per_sender;
    const bool need_one = sender_full || entries_.size() >= bounds_.max_entries;
    std::vector<std::list<CacheEntry>::iterator> drop;
    size_t freed = 0;
    if (need_one) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const CacheEntry& e) {
            return (!sender_full || e.sender == sender) && Droppable(e, alive);
        });
        if (it == entries_.end()) return false;
        drop.push_back(it);
        freed += it->message.size();
    }
    // With a 100-byte bound, 90 held and 30 to add, dropping 15 still gives 105, so the scan goes
    // on; dropping another 10 gives 95 and ends it.
    for (auto it = entries_.begin(); it != entries_.end() && OverBytes(freed, bytes); ++it) {
        if (!Droppable(*it, alive) || (!drop.empty() && it == drop.front())) continue;
        drop.push_back(it);
        freed += it->message.size();
    }
    if (OverBytes(freed, bytes)) return false;
    // Erasing one std::list element leaves iterators to the others valid, so the collected ones
    // can be used in turn.
    for (auto it : drop) Erase(it);
    return true;
}

void EventCache::Push(CacheEntry entry) {
    ++counts_[entry.sender];
    bytes_ += entry.message.size();
    if (total_) total_->used += entry.message.size();
    // The move comes last because the lines above still read the entry's sender and message size.
    entries_.push_back(std::move(entry));
}

bool EventCache::Add(CacheEntry entry, const ViewAlive& alive) {
    if (!Reserve(entry.sender, entry.message.size(), alive)) return false;
    Push(std::move(entry));
    return true;
}

void EventCache::RemoveInstantiation(int32_t view) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->instantiation && it->view == view) {
            Erase(it);
            return;
        }
    }
}

void EventCache::RemoveSender(int32_t sender) {
    RemoveIf(
        [&](const CacheEntry& e) { return e.sender == sender && (!e.global || e.instantiation); });
}

void EventCache::RemoveIf(const std::function<bool(const CacheEntry&)>& pick) {
    // Erase returns the following element, so advancing after a removal as well would skip one.
    for (auto it = entries_.begin(); it != entries_.end();) it = pick(*it) ? Erase(it) : ++it;
}

}  // namespace nexo
