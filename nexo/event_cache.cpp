#include "nexo/event_cache.h"

#include <algorithm>

namespace nexo {

namespace {

bool Droppable(const CacheEntry& e, const EventCache::ViewAlive& alive) {
    return !e.global && !e.instantiation && e.view != 0 && !alive(e.view);
}

}  // namespace

uint32_t EventCache::CountOf(int32_t sender) const {
    auto it = counts_.find(sender);
    return it == counts_.end() ? 0 : it->second;
}

std::list<CacheEntry>::iterator EventCache::Erase(std::list<CacheEntry>::iterator it) {
    auto c = counts_.find(it->sender);
    if (c != counts_.end() && --c->second == 0) counts_.erase(c);
    return entries_.erase(it);
}

bool EventCache::Reserve(int32_t sender, const ViewAlive& alive) {
    // The cache never holds more than its bounds, so one dropped entry is always enough: the
    // sender's own when its bound is reached (which also makes room under the room's bound).
    const bool sender_full = CountOf(sender) >= max_per_sender_;
    if (!sender_full && entries_.size() < max_entries_) return true;
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const CacheEntry& e) {
        return (!sender_full || e.sender == sender) && Droppable(e, alive);
    });
    if (it == entries_.end()) return false;
    Erase(it);
    return true;
}

void EventCache::Push(CacheEntry entry) {
    ++counts_[entry.sender];
    entries_.push_back(std::move(entry));
}

bool EventCache::Add(CacheEntry entry, const ViewAlive& alive) {
    if (!Reserve(entry.sender, alive)) return false;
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
    for (auto it = entries_.begin(); it != entries_.end();) it = pick(*it) ? Erase(it) : ++it;
}

}  // namespace nexo
