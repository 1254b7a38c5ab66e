// The agent's velocity choice: velocity obstacles from walls and neighbours,
// then a gradient descent or a sampling solver over their penalty field.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "managed/engine/Debug.h"
#include "plugins/pathfinding/AvoidanceAgent.h"
#include "plugins/pathfinding/AvoidanceSimulation.h"
#include "plugins/pathfinding/ObstacleCorner.h"
#include "plugins/pathfinding/VelocityObstacle.h"
#include "plugins/pathfinding/VelocityScratch.h"

namespace Pathfinding
{
using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace agent_velocity
{
// Starting value for minimum searches, so that any finite score replaces it.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Projects onto the ground plane: the y of every Vector2 here is a world z.
Vector2 Flat(Vector3 v)
{
    return {v.x, v.z};
}
float Length(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}
// Saves the square root where lengths are only compared; the other side must be squared as well.
float SqrLength(Vector2 v)
{
    return v.x * v.x + v.y * v.y;
}
float Dot(Vector2 a, Vector2 b)
{
    return a.x * b.x + a.y * b.y;
}
} // namespace agent_velocity

// Expects neighbours to be filled and the sim copies committed. It collects one obstacle per
// relevant wall edge or neighbour, lets the configured solver pick a velocity, and limits its
// speed. The scratch buffers are overwritten and may be replaced, so concurrent calls need
// separate ones.
void AvoidanceAgent::CalculateVelocity(VelocityScratch* scratch)
{
    using namespace agent_velocity;
    if (simLocked)
    {
        newVelocity = {0.0f, 0.0f, 0.0f};
        return;
    }
    const Vector2 p = Flat(simPosition);
    const Vector2 v = Flat(simVelocity);

    // Counts an upper bound: each neighbour and each ring edge adds at most one obstacle. Ten
    // neighbours and two rings of four corners need 18 slots, even if most edges are skipped
    // later.
    int32_t needed = neighbours->get_Count();
    System::Collections::Generic::List<ObstacleCorner*>* rings = simulation->obstacles;
    for (int32_t i = 0; i < rings->get_Count(); i++)
    {
        ObstacleCorner* first = rings->At(i);
        ObstacleCorner* c = first;
        do
        {
            needed++;
            c = c->next;
        } while (c != first && c != nullptr);
    }
    // Grows to at least double so that slowly rising counts do not reallocate every time: capacity
    // 16 with 18 needed becomes 32. Old contents are dropped, since the array is refilled on each
    // call.
    const int32_t capacity = scratch->velocityObstacles->get_Length();
    if (capacity < needed)
        scratch->velocityObstacles = System::ArrayOf<VelocityObstacle>::New(std::max(capacity * 2, needed));
    // Taken after the possible replacement; an earlier pointer would still refer to the old array.
    VelocityObstacle* vos = scratch->velocityObstacles->Data();

    const float obstacleWeight = simulation->velocitySolver == kGradientDecent ? 1.0f : 5.0f;
    const float w = simulation->wallThickness;
    int32_t count = 0;
    for (int32_t i = 0; i < rings->get_Count(); i++)
    {
        ObstacleCorner* first = rings->At(i);
        ObstacleCorner* c = first;
        do
        {
            ObstacleCorner* next = c->next;
            // Skips edges that are ignored, lie wholly above or below the agent's cylinder, or
            // share no layer bit with its mask. A wall from y 0 to 2 does not affect an agent
            // standing at y 3.
            if (c->ignore || simPosition.y > c->position.y + c->height || simPosition.y + simHeight < c->position.y ||
                (c->avoidanceLayer & simAvoidsLayers) == 0)
            {
                // In a do-while, continue jumps to the condition, so c has to advance first or the
                // walk would end at the first corner or repeat this one forever.
                c = next;
                continue;
            }
            const Vector2 P = Flat(c->position);
            const Vector2 N = Flat(next->position);
            const Vector2 D = c->dir;
            // Position along the edge, measured from P. It is compared with the edge's length,
            // which requires D to be a unit vector. With a wall thickness of 2, the outer 0.1 at
            // each end counts as near the end.
            const float t = Dot(D, p - P);
            const bool nearEnd = t <= 0.05f * w || t >= Length(N - P) - 0.05f * w;
            // Positive on the right of the edge: outside for a correctly wound ring.
            const float s = D.y * (p.x - P.x) - D.x * (p.y - P.y);
            if (std::fabs(s) < simNeighbourRange)
            {
                // Slightly behind the edge, within the wall thickness, the agent meets a segment
                // obstacle of double weight. With w at 2, s of -1 qualifies but -3 adds nothing.
                // Points are given relative to p, as the agent is the origin of velocity space.
                if (s > -w && s <= 0.0f && !nearEnd)
                    vos[count++] = VelocityObstacle::FromSegment(P - p, D, 2.0f * obstacleWeight);
                else if (s > 0.0f)
                {
                    const Vector2 a = P - p, b = N - p;
                    vos[count++] = VelocityObstacle::FromCorners(a, b, VelocityObstacle::Unit(a),
                                                                 VelocityObstacle::Unit(b), obstacleWeight);
                }
            }
            c = next;
        } while (c != first);
    }

    for (int32_t i = 0; i < neighbours->get_Count(); i++)
    {
        AvoidanceAgent* o = neighbours->At(i);
        const float y = simPosition.y, oy = o->simPosition.y;
        // Overlap of the two height ranges. Heights 0 to 2 against 3 to 5 give 2 - 3 = -1, so the
        // neighbour is skipped; ranges that just touch give 0 and still count.
        if (std::min(y + simHeight, oy + o->simHeight) - std::max(y, oy) < 0.0f)
            continue;
        // Reads the velocity published by CommitParameters, not newVelocity, which the neighbour's
        // own solve writes.
        const Vector2 ov = Flat(o->velocity);
        const Vector2 relPos = Flat(o->simPosition) - p;
        const Vector2 relVel = v - ov;
        // A locked agent does not give way: the obstacle is apexed at its
        // velocity, not halfway.
        const Vector2 apex = o->simLocked ? ov : (v + ov) * 0.5f;
        // Adding both radii lets this agent be treated as a point.
        const float R = simRadius + o->simRadius;
        // Dividing by the look-ahead turns distances into velocities, so it must not be 0. A
        // neighbour 8 away with combined radius 4 and look-ahead 2 is drawn as a circle of radius
        // 2, 4 away from the apex.
        vos[count++] = VelocityObstacle::FromAgent(relPos, apex, R, relVel, 1.0f / simAgentLookAhead, 1.0f);
        if (drawDebug)
            DrawVelocityObstacle(p + relPos * (1.0f / simAgentLookAhead) + apex, R / simAgentLookAhead, p + apex);
    }

    Vector2 r =
        simulation->velocitySolver == kGradientDecent ? SolveGradient(vos, count) : SolveSampling(scratch, vos, count);
    if (drawDebug)
        DrawCross(p + r, {1, 1, 1, 1}, 1.0f);
    // The solvers may return something faster than allowed. Scaling keeps the direction: (3, 4)
    // with a maximum speed of 2 becomes (1.2, 1.6).
    if (SqrLength(r) > simMaxSpeed * simMaxSpeed)
        r = VelocityObstacle::Unit(r) * simMaxSpeed;
    newVelocity = {r.x, 0.0f, r.y};
}

// The score returned can belong to an earlier point than the one returned, because the descent may
// climb again after its best point.
Vector2 AvoidanceAgent::Descend(const VelocityObstacle* vos, int32_t count, Vector2 start, float cutoff,
                                float& bestScore)
{
    using namespace agent_velocity;
    Vector2 q = start;
    float best = kInfinity;
    const Vector2 desired = Flat(simDesiredVelocity);
    for (int32_t i = 0; i < 50; i++)
    {
        Vector2 g{0.0f, 0.0f};
        float m = 0.0f;
        for (int32_t k = 0; k < count; k++)
        {
            float penalty = 0.0f;
            g = g + vos[k].SampleGradient(q, penalty);
            // Gradients are summed so that all obstacles push, but the score takes only the worst
            // penalty, so several mild obstacles do not add up to a severe one.
            m = std::max(m, penalty);
        }
        const Vector2 dv = desired - q;
        // g is added to q below, so it has to point downhill; desired - q therefore enters with a
        // positive sign.
        g = g + dv * goalGradientScale;
        const float score = std::max(m, Length(dv) * goalVelocityWeight);
        best = std::min(best, score);
        // At least 12 points are scored before the cutoff may stop the descent. The last round
        // leaves before moving, so q is always a point that has been scored.
        if ((i >= 11 && score <= cutoff) || i == 49)
            break;
        // Shrinks linearly, from full size at the start to half at round 25, so that the search
        // settles.
        const float step = simulation->descentStepScale * (1.0f - i / 50.0f);
        const float g2 = SqrLength(g);
        // Replaces the gradient's length by the score: bad points take long steps and good ones
        // short steps. A zero gradient has no direction and is left alone to avoid dividing by
        // zero.
        if (g2 > 0.0f)
            g = g * (score / std::sqrt(g2));
        const Vector2 next = q + g * step;
        if (drawDebug)
        {
            const Color heat = HeatColor(0.1f / score) * Color{1, 1, 1, 0.2f};
            DazazEngine::Debug::DebugDrawLine(To3D(q.x, q.y) + simPosition, To3D(next.x, next.y) + simPosition, heat);
        }
        q = next;
    }
    bestScore = best;
    return q;
}

Vector2 AvoidanceAgent::SolveGradient(const VelocityObstacle* vos, int32_t count)
{
    using namespace agent_velocity;
    const Vector2 p = Flat(simPosition);
    // A faster agent accepts a rougher result. At a standstill the cutoff is 0, so only a perfect
    // score ends a descent early.
    const float cutoff = Length(Flat(simVelocity)) * simulation->descentCutoffFactor;
    if (drawDebug)
    {
        // Debug only: runs 1600 extra descents from a grid spaced 0.375 apart and marks those
        // ending within about 0.6 of their start, which shows the local minima. The results do not
        // affect the choice.
        for (int32_t i = 0; i < 40; i++)
            for (int32_t j = 0; j < 40; j++)
            {
                const Vector2 start{i * 15 / 40.0f - 7.5f, j * 15 / 40.0f - 7.5f};
                float ignored = 0.0f;
                const Vector2 end = Descend(vos, count, start, 0.01f, ignored);
                if (SqrLength(start - end) < 0.365625f)
                    DazazEngine::Debug::DebugDrawRay({end.x + p.x, 0, end.y + p.y}, {0, 1, 0}, {1, 0, 0, 1}, 0.0f,
                                                     true);
            }
    }
    float s1 = 0.0f, s2 = 0.0f;
    const Vector2 r1 = Descend(vos, count, Flat(simDesiredVelocity), cutoff, s1);
    if (drawDebug)
        DrawCross(p + r1, {1, 0.92156863f, 0.015686275f, 1}, 0.5f);
    // A second start at the current velocity can reach a minimum that the first descent misses. On
    // equal scores the descent from the desired velocity wins.
    const Vector2 r2 = Descend(vos, count, Flat(velocity), cutoff, s2);
    if (drawDebug)
        DrawCross(p + r2, {1, 0, 1, 1}, 0.5f);
    return s2 < s1 ? r2 : r1;
}

// Scores 23 hand-placed candidates, then twice resamples around three kept ones. The scratch
// arrays must hold 23 positions and sizes, three kept entries, and a fourth score used as a
// sentinel.
Vector2 AvoidanceAgent::SolveSampling(VelocityScratch* scratch, const VelocityObstacle* vos, int32_t count)
{
    using namespace agent_velocity;
    const Vector2 p = Flat(simPosition);
    const Vector2 v = Flat(simVelocity);
    const Vector2 desired = Flat(simDesiredVelocity);
    Vector2* positions = scratch->samplePositions->Data();
    float* sizes = scratch->sampleSizes->Data();
    Vector2* bestPositions = scratch->bestPositions->Data();
    float* bestSizes = scratch->bestSizes->Data();
    float* bestScores = scratch->bestScores->Data();

    // Scales sample sizes and the ring around v. Including the radius keeps it above 0 for a
    // standing agent that has a size.
    const float S = std::max({simRadius, Length(desired), velocity.Vector3Length()});
    const Vector2 h = v * 0.5f;
    const Vector2 w{h.y, -h.x};
    int32_t n = 0;
    positions[n] = desired;
    sizes[n++] = 0.3f * S;
    positions[n] = v;
    sizes[n++] = 0.3f * S;
    // Eight points on the circle through zero and v, centred on half of v: i = 0 gives v itself
    // and i = 4 gives a full stop.
    for (int32_t i = 0; i < 8; i++)
    {
        const float a = 2.0f * std::numbers::pi_v<float> * i / 8.0f;
        positions[n] = w * std::sin(a) + h * (1.0f + std::cos(a));
        sizes[n++] = S * (1.0f - std::abs(i - 4) / 8.0f) * 0.5f;
    }
    for (int32_t i = 0; i < 6; i++)
    {
        const float a = 2.0f * std::numbers::pi_v<float> * (i + 0.5f) / 6.0f;
        // 0.6 * 1.6666666 is 1, so this ring is also centred on half of v, with 0.6 of the outer
        // circle's radius.
        positions[n] = w * (0.6f * std::cos(a)) + h * (0.6f * (std::sin(a) + 1.6666666f));
        sizes[n++] = 0.3f * S;
    }
    for (int32_t i = 0; i < 6; i++)
    {
        const float a = 2.0f * std::numbers::pi_v<float> * (i + 0.5f) / 6.0f;
        positions[n] = v + Vector2{std::cos(a), std::sin(a)} * (0.2f * S);
        sizes[n++] = 0.4f * S;
    }
    positions[n] = v * 0.5f;
    sizes[n++] = 0.4f * S;

    Vector2 r = v;
    float bestScore = kInfinity;
    bestScores[0] = bestScores[1] = bestScores[2] = kInfinity;
    // Sentinel below every rank, so the slot search always ends at the third slot at the latest.
    bestScores[3] = -kInfinity;
    bool done = false;
    for (int32_t pass = 0; pass < 3 && !done; pass++)
    {
        for (int32_t i = 0; i < n; i++)
        {
            const Vector2 c = positions[i];
            float m = 0.0f;
            for (int32_t k = 0; k < count; k++)
                m = std::max(m, vos[k].SamplePenalty(c));
            const float d = Length(c - desired);
            // Two weightings: score, with a faint goal term, decides the result, while rank, with
            // the stronger one, decides where to refine. An unobstructed candidate 5 away from the
            // goal scores 0.005 but ranks 0.1.
            const float score = m + 0.001f * d;
            const float rank = m + goalVelocityWeight * d;
            if (drawDebug)
                DrawCross(p + c, HeatColor(5.0f * std::log(score + 1.0f)), sizes[i] * 0.5f);
            // The slots run from highest to lowest rank, so slot 0 is the entry bar. Ranks 0.5,
            // 0.7 and 0.8 arriving in that order fill slots 2, 1 and 0.
            if (rank < bestScores[0])
            {
                // Overwrites the first slot whose successor does not beat the
                // rank; nothing is shifted.
                for (int32_t k = 0; k < 3; k++)
                    if (rank >= bestScores[k + 1])
                    {
                        bestScores[k] = rank;
                        bestSizes[k] = sizes[i];
                        bestPositions[k] = c;
                        break;
                    }
            }
            if (score < bestScore)
            {
                bestScore = score;
                r = c;
                // Nothing can beat 0 with nonnegative penalties, so the remaining passes are
                // skipped.
                if (score == 0.0f)
                {
                    done = true;
                    break;
                }
            }
        }
        for (int32_t k = 0; k < 3; k++)
        {
            const Vector2 q = bestPositions[k];
            const float z = bestSizes[k];
            // Reopens the slot for the next pass; the sentinel in the fourth place is kept.
            bestScores[k] = kInfinity;
            const float e = 0.3f * z;
            const float size = 0.6f * z * z;
            // Four diagonal neighbours per kept candidate, offset by 0.3 of its sample size on
            // each axis.
            const Vector2 offsets[4] = {{e, e}, {-e, e}, {-e, -e}, {e, -e}};
            for (int32_t j = 0; j < 4; j++)
            {
                positions[4 * k + j] = q + offsets[j];
                sizes[4 * k + j] = size;
            }
        }
        // Three candidates times four offsets. Older samples beyond these are no longer read, but
        // r and bestScore carry over, so a later pass can only improve the result.
        n = 12;
    }
    return r;
}
} // namespace Pathfinding
