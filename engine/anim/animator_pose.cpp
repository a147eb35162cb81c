// Animator: sampling and blending the layers onto the bones, root motion, curves and events.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/blending_job.h"
#include "engine/anim/sampling_job.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sortie {
namespace {

constexpr int kMaxLoopsPerPass = 16;  // events and root motion of a huge step stop here

float ClipTime(double t, float length, bool loop) {
    if (length <= 0) return 0;
    if (loop) return static_cast<float>(t - std::floor(t / length) * length);
    return static_cast<float>(std::clamp(t, 0.0, static_cast<double>(length)));
}

// Root motion in the root's own frame: the move and turn from one time to another.
struct RootDelta {
    Vec3 position{0};
    Quat rotation = QuatIdentity();
};

// Move `a` followed by `b`, with b's step taken in the frame a leaves. If `a` moves 1 along z and
// turns z onto x, a `b` of 1 along z ends at (1, 0, 1).
RootDelta Compose(const RootDelta& a, const RootDelta& b) {
    return {a.position + a.rotation * b.position, glm::normalize(a.rotation * b.rotation)};
}

// The move that undoes `d`: composing the two gives no move and no turn.
RootDelta Inverse(const RootDelta& d) {
    const Quat inv = glm::inverse(d.rotation);
    return {-(inv * d.position), inv};
}

// Reads the root track, using the rest pose where it has no keys, so a missing channel yields no
// motion. It holds references and must not outlive the clip or the rest pose.
struct RootSampler {
    const BoneTrack& track;
    const BonePose& rest;
    Vec3 Position(float t) const {
        return track.translation.empty() ? rest.translation : SampleTrack(track.translation, t);
    }
    Quat Rotation(float t) const {
        return track.rotation.empty() ? rest.rotation : SampleTrack(track.rotation, t);
    }
    // Within one loop, a <= b.
    RootDelta Segment(float a, float b) const {
        const Quat ra = Rotation(a);
        // Undoing the rotation at `a` expresses the step in the root's own frame there, which is
        // what lets Compose chain segments.
        const Quat inv = glm::inverse(ra);
        return {inv * (Position(b) - Position(a)), glm::normalize(inv * Rotation(b))};
    }
};

RootDelta ClipRootDelta(const RootSampler& s, double from, double to, float length, bool loop) {
    // Playing backwards is the forward move over the same span, inverted.
    if (to < from) return Inverse(ClipRootDelta(s, to, from, length, loop));
    if (length <= 0) return {};
    if (!loop) {
        const auto clamp = [&](double t) {
            return static_cast<float>(std::clamp(t, 0.0, static_cast<double>(length)));
        };
        return s.Segment(clamp(from), clamp(to));
    }
    // Counts the loops each time lies in. With length 2, from 1.5 to 5 gives loops 0 and 2 and
    // local times 1.5 and 1: the tail 1.5 to 2, one whole loop, then 0 to 1.
    const double la = std::floor(from / length), lb = std::floor(to / length);
    const float a = static_cast<float>(from - la * length),
                b = static_cast<float>(to - lb * length);
    if (la == lb) return s.Segment(a, b);
    // Samples at the clip's end itself, not wrapped to 0, so the root does not jump back to its
    // start at the seam.
    RootDelta d = s.Segment(a, length);
    const RootDelta whole = s.Segment(0, length);
    const int full = static_cast<int>(std::min(lb - la - 1, double(kMaxLoopsPerPass)));
    for (int i = 0; i < full; ++i) d = Compose(d, whole);
    return Compose(d, s.Segment(0, b));
}

}  // namespace

// For each layer: gather weighted motions, sample them into the accumulators, blend onto pose_,
// then collect events and curves. Only after the last layer are the bones written and root motion
// taken.
void Animator::SamplePose() {
    const size_t n = nodes_.size();
    // Layers blend onto this in order, so whatever no clip touches this pass returns to rest.
    pose_ = rest_;
    events_.clear();
    layer0Motions_.clear();
    const size_t paramCount = params_.size();
    curveSum_.assign(paramCount, 0.0f);
    curveLayerWeight_.assign(paramCount, 0.0f);
    curveValue_.assign(paramCount, 0.0f);
    curveWeight_.assign(paramCount, 0.0f);
    const auto& defs = active_->graph->layers;

    for (int l = 0; l < layerCount(); ++l) {
        LayerRuntime& L = layers_[l];
        const AnimatorLayer& def = defs[l];
        // At 0.1 s of a 0.4 s blend this is 0.25, so the source gets 0.75 and the destination
        // 0.25. The floor on the duration avoids dividing by zero.
        const float progress =
            L.inTransition ? std::clamp(L.elapsed / std::max(L.duration, 1e-6f), 0.0f, 1.0f) : 1;
        motions_.clear();
        if (!L.inTransition) {
            StateMotions(l, L.state, L.previousTime, L.time, 1, motions_);
        } else {
            // A frozen source adds no motions and so no events, curves or root motion; its saved
            // pose is added below with the weight the state would have had.
            if (!L.frozenSource)
                StateMotions(l, L.state, L.previousTime, L.time, 1 - progress, motions_);
            StateMotions(l, L.next, L.nextPreviousTime, L.nextTime, progress, motions_);
        }

        const bool additive = def.blending == LayerBlending::Additive;
        acc_.Clear();
        ref_.Clear();
        if (L.inTransition && L.frozenSource && progress < 1)
            acc_.AddPose(L.frozenPose, L.frozenTouched, 1 - progress);
        for (const Motion& m : motions_) {
            SamplingJob job;
            job.clip = m.clip;
            job.trackBones = &m.binding->trackBones;
            job.time = ClipTime(m.current, m.clip->length, m.loop);
            job.weight = m.weight;
            job.output = &acc_;
            job.Run();
            // An additive layer needs a reference: the same clips with the same weights, sampled
            // at time 0.
            if (additive) {
                job.time = 0;
                job.output = &ref_;
                job.Run();
            }
        }
        // The base layer counts in full, whatever weight is stored for it.
        const float weight = l == 0 ? 1.0f : L.weight;
        BlendingJob blend;
        blend.layer = &acc_;
        blend.reference = additive ? &ref_ : nullptr;
        blend.rest = &rest_;
        blend.weight = weight;
        blend.mask = L.mask.empty() ? nullptr : &L.mask;
        blend.blending = def.blending;
        blend.pose = &pose_;
        if (L.lastPose.size() != n) {
            L.lastPose.assign(n, BonePose{});
            L.lastTouched.assign(n, 0);
        }
        std::fill(L.lastTouched.begin(), L.lastTouched.end(), 0);
        blend.layerPose = &L.lastPose;
        blend.animated = &L.lastTouched;
        blend.Run();

        // Kept because motions_ is reused by the next layer, and root motion comes from the base
        // layer alone.
        if (l == 0) layer0Motions_ = motions_;
        // A layer at weight 0 has still been sampled and blended above, but it fires no events and
        // drives no curves.
        if (weight <= 0) continue;

        // Events of the clips playing, from the last time to this one.
        for (const Motion& m : motions_) {
            if (!m.events || m.clip->events.empty()) continue;
            const double length = m.clip->length;
            const bool forward = m.current >= m.previous;
            const double lo = std::min(m.previous, m.current), hi = std::max(m.previous, m.current);
            if (lo == hi) continue;
            // The span is open at the end it reaches, so a time where one pass stops and the next
            // starts counts only in the next.
            auto crossed = [&](double t) {
                return forward ? t >= lo && t < hi : t > lo && t <= hi;
            };
            if (m.loop && length > 0) {
                const double first = std::floor(lo / length);
                const double last = std::min(std::floor(hi / length), first + kMaxLoopsPerPass);
                // Tests each event once per loop touched. With length 1 and times 0.9 to 2.1, an
                // event at 0.5 is tried at 0.5, 1.5 and 2.5, and only 1.5 fires.
                for (double k = first; k <= last; ++k)
                    for (const ClipEvent& e : m.clip->events)
                        if (crossed(k * length + e.time)) events_.push_back(e);
            } else if (length <= 0) {
                for (const ClipEvent& e : m.clip->events)
                    if (crossed(e.time)) events_.push_back(e);
            } else {
                // A clip that does not loop holds at its ends: only the span inside 0..length
                // crosses events, and an event on the end it reaches fires as it arrives, once.
                const double a = std::clamp(lo, 0.0, length), z = std::clamp(hi, 0.0, length);
                // Already holding at an end. With length 1, going 0.9 to 1.2 fires an event at 1,
                // and the next pass, 1.2 to 1.5, clamps to an empty span and stops here.
                if (a == z) continue;
                for (const ClipEvent& e : m.clip->events) {
                    // An event placed past the end is treated as lying on the end.
                    const double t = std::clamp(double(e.time), 0.0, length);
                    if (forward ? (t >= a && (t < z || z == length))
                                : (t <= z && (t > a || a == 0)))
                        events_.push_back(e);
                }
            }
        }

        // Curves: the weighted mean of the layer's clips, layered like poses.
        if (!params_.empty()) {
            std::fill(curveSum_.begin(), curveSum_.end(), 0.0f);
            std::fill(curveLayerWeight_.begin(), curveLayerWeight_.end(), 0.0f);
            std::vector<float>& curveWeight = curveLayerWeight_;
            for (const Motion& m : motions_) {
                const float t = ClipTime(m.current, m.clip->length, m.loop);
                for (size_t c = 0; c < m.clip->curves.size(); ++c) {
                    const int p = m.binding->curveParams[c];
                    if (p < 0) continue;
                    curveSum_[p] += m.weight * m.clip->curves[c].curve.Evaluate(t);
                    curveWeight[p] += m.weight;
                }
            }
            for (size_t p = 0; p < params_.size(); ++p) {
                if (curveWeight[p] <= 0) continue;
                // Divides by the weight of the clips that have this curve, so one without it does
                // not pull the value toward 0: a lone curve of 6 at weight 0.25 still gives 6.
                const float v = curveSum_[p] / curveWeight[p];
                // The first layer to drive a parameter sets it outright, even at partial weight.
                // Later layers blend over it: 2 and then 6 at weight 0.5 gives 4.
                curveValue_[p] = curveWeight_[p] > 0 ? mathx::Lerp(curveValue_[p], v, weight) : v;
                curveWeight_[p] = 1;
            }
        }
    }

    // Write the pose: every node some clip animates, from the rest pose up.
    for (size_t i = 0; i < n; ++i) {
        // Nodes that no clip animates keep what other code gave them.
        if (!animated_[i]) continue;
        Transform* t = nodes_[i].get();
        // The node may have been destroyed since binding.
        if (!t) continue;
        const BonePose& p = static_cast<int>(i) == rootMotionNode_ ? rest_[i] : pose_[i];
        // Unchanged bones are left alone: a write marks the whole subtree dirty.
        if (t->localPosition() != p.translation || t->localRotation() != p.rotation)
            t->SetLocalPositionAndRotation(p.translation, p.rotation);
        if (t->localScale() != p.scale) t->SetLocalScale(p.scale);
    }
    // Runs after the bones are written, as it reads the world rotation of the root node's parent.
    ComputeRootMotion(layer0Motions_, lastDt_);
}

void Animator::ComputeRootMotion(const std::vector<Motion>& motions, float dt) {
    // Cleared first, so each early return below reports no motion.
    deltaPosition_ = Vec3(0);
    deltaRotation_ = QuatIdentity();
    if (rootMotionNode_ < 0) return;
    Transform* root = nodes_[rootMotionNode_].get();
    if (!root) return;
    Vec3 position(0);
    Quat rotation(0, 0, 0, 0);
    float total = 0;
    for (const Motion& m : motions) {
        // A clip without a root track counts as standing still: blended half and half with one
        // that moves 2, the result is 1.
        total += m.weight;
        RootDelta d;
        if (m.binding->rootTrack >= 0) {
            const RootSampler sampler{m.clip->tracks[m.binding->rootTrack], rest_[rootMotionNode_]};
            d = ClipRootDelta(sampler, m.previous, m.current, m.clip->length, m.loop);
        }
        position += m.weight * d.position;
        // A quaternion and its negative are the same rotation. Flipping the sign to match the sum
        // keeps them from cancelling out.
        rotation += (glm::dot(rotation, d.rotation) < 0 ? -m.weight : m.weight) * d.rotation;
    }
    if (total <= 0) return;
    // Weights may add up to less than 1, as when blending from a frozen pose. Dividing gives the
    // remaining clips' full motion.
    position /= total;
    const float len = glm::length(rotation);
    const Quat turn = len > 1e-8f ? rotation / len : QuatIdentity();

    // From the root's rest frame to world space.
    const Quat restRotation = rest_[rootMotionNode_].rotation;
    Transform* parent = root->parent();
    const Quat parentRotation = parent ? parent->rotation() : QuatIdentity();
    // The step is in the root's own axes; the rest rotation takes it to the parent's space, and
    // the parent takes it to world space.
    const Vec3 local = restRotation * position;
    deltaPosition_ = parent ? parent->TransformVector(local) : local;
    const Quat frame = parentRotation * restRotation;
    // Changes the axes of the turn from the root's rest frame to the world's, keeping its angle.
    deltaRotation_ = glm::normalize(frame * turn * glm::inverse(frame));
}

// Overwrites the float of each parameter a curve drove in the last sampling; the others keep their
// values. Both sizes are checked because the weights were sized at that sampling.
void Animator::ApplyCurves() {
    for (size_t p = 0; p < params_.size() && p < curveWeight_.size(); ++p)
        if (curveWeight_[p] > 0) params_[p].f = curveValue_[p];
}

void Animator::FireEvents() {
    if (events_.empty()) return;
    // Taken out of the member first, since a handler may start another pass that refills events_
    // during this loop.
    const std::vector<ClipEvent> events = std::move(events_);
    events_.clear();
    const Ref<GameObject> object(&gameObject());
    for (const ClipEvent& e : events) {
        // An earlier handler may have destroyed the object; the remaining events are then dropped.
        if (!object) return;
        MessageArg arg;
        arg.floatValue = e.floatValue;
        arg.intValue = e.intValue;
        arg.stringValue = e.stringValue;
        if (!object->SendMessage(e.function, arg))
            Log::WarningOnce("anim-event:" + object->name() + ":" + e.function,
                             "Animation event \"" + e.function + "\" has no receiver on \"" +
                                 object->name() + "\"",
                             object.get());
    }
}

}  // namespace sortie
