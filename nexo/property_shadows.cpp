/*
 * Applies own writes and server changes to a pending and a confirmed layer, then refreshes just
 * the touched keys in the caller's display table. A key shows its pending value while it has one,
 * else the confirmed one.
 */
#include "nexo/property_shadows.h"

namespace nexo {

void SetDisplay(Table& display, const std::string& key, const Value* v) {
    if (!v || v->IsNull()) {
        auto it = display.find(key);
        if (it != display.end()) display.erase(it);
    } else {
        display.insert_or_assign(key, *v);
    }
}

void PropertyShadows::WriteOwn(int32_t target, uint32_t seq, const Table& changes,
                               Table& display) {
    Shadow& sh = tables_[target];
    for (const auto& [k, v] : changes) {
        // Only the latest own write of a key is kept: after writes 5 and 7, the echo of 5 leaves 7
        // showing.
        sh.pending.insert_or_assign(k, Pending{seq, v});
        SetDisplay(display, k, &v);
    }
}

void PropertyShadows::ApplyRemote(int32_t target, bool own, uint32_t seq, const Table& changes,
                                  Table& display) {
    Shadow& sh = tables_[target];
    ApplyChanges(sh.confirmed, changes);
    for (const auto& [k, v] : changes) {
        auto pit = sh.pending.find(k);
        if (pit != sh.pending.end() && own && pit->second.seq <= seq)
            pit = sh.pending.erase(pit), pit = sh.pending.end();
        if (pit != sh.pending.end()) continue;  // a later own write still shows
        SetDisplay(display, k, Find(sh.confirmed, k));
    }
}

void PropertyShadows::DropPending(int32_t target, uint32_t seq, Table& display) {
    auto sit = tables_.find(target);
    if (sit == tables_.end()) return;
    Shadow& sh = sit->second;
    for (auto it = sh.pending.begin(); it != sh.pending.end();) {
        // A write already replaced by a later one of the same key matches nothing here, so its
        // refusal leaves that key alone.
        if (it->second.seq == seq) {
            // Copied because erasing the node destroys the key that SetDisplay still needs.
            std::string k = it->first;
            it = sh.pending.erase(it);
            SetDisplay(display, k, Find(sh.confirmed, k));
        } else {
            ++it;
        }
    }
}

}  // namespace nexo
