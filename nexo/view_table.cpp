/*
 * Keeps the known views by id and decides whether a view's stream update goes out. Views and send
 * states sit in separate maps under the same id, and Remove and Clear drop both. PrepareStream
 * encodes into the caller's scratch writer and compares those bytes with the last ones sent.
 */
#include "nexo/view_table.h"

#include <algorithm>

namespace nexo {

const ViewInfo* ViewTable::Get(int32_t view_id) const {
    auto it = views_.find(view_id);
    return it == views_.end() ? nullptr : &it->second;
}

bool ViewTable::Add(ViewInfo info) {
    int32_t id = info.view_id;
    return views_.emplace(id, std::move(info)).second;
}

bool ViewTable::Remove(int32_t view_id) {
    streams_.erase(view_id);
    return views_.erase(view_id) != 0;
}

std::vector<int32_t> ViewTable::Clear() {
    std::vector<int32_t> ids;
    for (auto& [id, v] : views_) ids.push_back(id);
    views_.clear();
    streams_.clear();
    return ids;
}

std::vector<int32_t> ViewTable::OwnIds() const {
    std::vector<int32_t> mine;
    for (auto& [id, v] : views_)
        if (v.is_mine) mine.push_back(id);
    return mine;
}

bool ViewTable::PrepareStream(int32_t view_id, Array elements, int keyframe_interval,
                              Writer& scratch, StreamItem& out, size_t& encoded_bytes) {
    if (elements.empty()) return false;
    Value value(std::move(elements));
    scratch.Clear();
    scratch.WriteValue(value);
    if (!scratch.ok()) return false;
    StreamState& st = streams_[view_id];
    // Skipped calls count too: with interval 3 and unchanged data, call 1 sends, call 2 sends
    // nothing and call 3 sends a keyframe. An interval of 1 or less makes every call a keyframe.
    bool key = ++st.sends_since_key >= std::max(1, keyframe_interval);
    if (!key && scratch.data() == st.last) return false;  // nothing changed
    if (key) st.sends_since_key = 0;
    st.last = scratch.data();
    out.view_id = view_id;
    out.flags = key ? kStreamKeyframe : 0;
    out.payload = std::move(value);
    out.raw = {};
    encoded_bytes = scratch.size();
    return true;
}

}  // namespace nexo
