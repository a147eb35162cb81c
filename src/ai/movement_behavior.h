#pragma once
// MovementBehavior: one patrol route, its points in order, each saying how long to wait there
// and how the next point is chosen on arrival.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/mathx.h"
#include "src/game/helper.h"

namespace sortie {

enum class Helper::NextPointAction : int { NextPoint = 0, RandomPoint = 1, ClosestPoint = 2, Stop = 3 };

class MovementBehavior final : public Behaviour {
public:
    static constexpr const char* kTypeName = "MovementBehavior";

    struct Behavior {
        Ref<GameObject> point;  // the waypoint; its position is the destination
        float waitTime = 0;     // s, >= 0: pause here before going on
        Helper::NextPointAction action = Helper::NextPointAction::NextPoint;

        template <class V>
        void Visit(V& v) {
            v("point", point);
            v("waitTime", waitTime);
            v("action", action);
        }
    };
    std::vector<Behavior> points;

    template <class V>
    void Visit(V& v) {
        v("points", points);
    }
};

namespace AIHelper {

// The index of the route point nearest to `position` (squared distance, lower index on a
// tie), skipping `justReached` and `before`; 0 when every point is skipped. Points without an
// object are skipped too.
int GetNearestPoint(const std::vector<MovementBehavior::Behavior>& points, const Vec3& position, int justReached,
                    int before);

}  // namespace AIHelper
}  // namespace sortie
