// The client's networked objects (views) and the send state of the streams of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "nexo/codec.h"
#include "nexo/protocol.h"
#include "nexo/value.h"

namespace nexo {

struct ViewInfo {
    int32_t view_id = 0;
    int32_t owner = 0;
    std::string prefab;
    Vector3 position;
    Quaternion rotation;
    Value data;
    bool is_mine = false;
};

class ViewTable {
public:
    const std::map<int32_t, ViewInfo>& views() const { return views_; }
    const ViewInfo* Get(int32_t view_id) const;
    // Stores a view; false when its id is already known.
    bool Add(ViewInfo info);
    // Forgets a view and its stream state; false when it was not known.
    bool Remove(int32_t view_id);
    // Forgets everything; returns the ids that were known, in order.
    std::vector<int32_t> Clear();
    std::vector<int32_t> OwnIds() const;

    // Turns one own view's elements into a stream item, or nothing when the state is unchanged
    // since the last send and no keyframe is due (every `keyframe_interval`th send is one).
    // `encoded_bytes` is the item's payload size on the wire.
    bool PrepareStream(int32_t view_id, Array elements, int keyframe_interval, Writer& scratch,
                       StreamItem& out, size_t& encoded_bytes);

private:
    struct StreamState {
        std::vector<uint8_t> last;
        int sends_since_key = 0;
    };
    std::map<int32_t, ViewInfo> views_;
    std::map<int32_t, StreamState> streams_;
};

}  // namespace nexo
