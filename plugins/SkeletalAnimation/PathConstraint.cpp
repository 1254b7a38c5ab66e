/*
 * Places a chain of bones along a Bezier path, then turns and, in one mode, stretches them to
 * follow it. Apply fills the gaps between points, ComputeWorldPositions turns them into world
 * points on the path, and Apply blends each bone's world matrix toward those points by the two
 * weights. Points beyond the ends of an open path continue in a straight line; on a closed path
 * they wrap around. Both methods work on the same reused scratch lists, so the gaps must be filled
 * before the positions are computed.
 */
#include "plugins/SkeletalAnimation/PathConstraint.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/MathUtils.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
// Path data comes from files: every read of it is bounds-checked.
inline float& PathAt(System::ArrayOf<float>* array, int64_t index)
{
    if (index < 0 || index >= ro2ded::NullCheck(array)->get_Length())
        ro2ded::RaiseIndexOutOfRangeException();
    return array->Data()[index];
}

// Extension markers for prevCurve, apart from every curve index.
constexpr int32_t kNoCurve = -1;
constexpr int32_t kBeforeStart = -2;
constexpr int32_t kAfterEnd = -3;

// Looks up the skeleton's own bones and slot by the names in the setup data. Position, spacing and
// the weights are copied and may then change per instance, while the modes and the offset angle
// are read from data on each Apply.
PathConstraint::PathConstraint(PathConstraintData* data_, Skeleton* skeleton)
    : spaces(ro2ded::New<ItemArrayList<float>>()), positions(ro2ded::New<ItemArrayList<float>>()),
      worldPath(ro2ded::New<ItemArrayList<float>>()), curveLengths(ro2ded::New<ItemArrayList<float>>()),
      boneLengths(ro2ded::New<ItemArrayList<float>>()), segmentLengths(System::ArrayOf<float>::New(10))
{
    if (data_ == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    if (skeleton == nullptr)
        ro2ded::RaiseArgumentNullException("skeleton");
    data = data_;
    int32_t n = data_->bones->Count;
    bones = ro2ded::New<ItemArrayList<Bone*>>(n);
    for (int32_t i = 0; i < n; ++i)
        bones->Add(skeleton->FindBone(data_->bones->Items->Data()[i]->name));
    target = skeleton->FindSlot(ro2ded::NullCheck(data_->target)->name);
    position = data_->position;
    spacing = data_->spacing;
    rotateWeight = data_->rotateWeight;
    translateWeight = data_->translateWeight;
}

void PathConstraint::Apply()
{
    Attachment* attachment = ro2ded::NullCheck(target)->attachment;
    if (attachment == nullptr || !ro2ded::IsInstance(attachment, ro2ded::ClassOf<PathAttachment>()))
        return;
    auto* path = static_cast<PathAttachment*>(attachment);
    // Negated tests make a NaN weight count as no weight. PhysicsRagdoll::FinishSetUp turns the
    // constraint off by setting both weights to 0.
    if (!(rotateWeight > 0.0f) && !(translateWeight > 0.0f))
        return;

    PathRotateMode rotateMode = data->rotateMode;
    bool tangents = rotateMode == PathRotateMode::FollowTangent;
    bool stretch = rotateMode == PathRotateMode::AimAndStretch;
    int32_t boneCount = bones->Count;
    // A bone that follows the tangent needs its own point only; one that aims also needs the point
    // after it, so 3 bones take 4 points.
    int32_t spacesCount = tangents ? boneCount : boneCount + 1;
    Bone** boneItems = bones->Items->Data();
    float* spaceItems = spaces->Resize(spacesCount)->Items->Data();
    if (data->spacingMode == PathSpacingMode::BoneLength || stretch)
    {
        float* lengthItems = stretch ? boneLengths->Resize(boneCount)->Items->Data() : nullptr;
        for (int32_t i = 0; i < spacesCount - 1; ++i)
        {
            Bone* bone = ro2ded::NullCheck(boneItems[i]);
            float length = bone->data->length;
            // a and c hold the world direction of the bone's x axis, so the root includes world
            // scale: length 10 with a = 0 and c = 2 gives 20.
            float x = length * bone->a, y = length * bone->c;
            length = std::sqrt(x * x + y * y);
            if (stretch)
                lengthItems[i] = length;
            // Entry i + 1 is the gap from point i to the next. The floor of 0 keeps a negative
            // spacing from running the points backwards: spacing -15 with length 10 gives 0, not
            // -5.
            spaceItems[i + 1] =
                data->spacingMode != PathSpacingMode::BoneLength ? spacing : std::fmax(0.0f, spacing + length);
        }
    }
    else
    {
        for (int32_t i = 1; i < spacesCount; ++i)
            spaceItems[i] = spacing;
    }

    System::ArrayOf<float>* positionArray =
        ComputeWorldPositions(path, spacesCount, tangents, data->positionMode == PathPositionMode::Proportional,
                              data->spacingMode == PathSpacingMode::Proportional);
    const float* p = positionArray->Data();
    float boneX = p[0], boneY = p[1], offsetRotation = data->offsetRotation;
    bool tip;
    // With tip set, each bone starts at the real end of the bone before it; with an offset angle
    // the bones start at the path points instead.
    if (offsetRotation == 0.0f)
        tip = rotateMode == PathRotateMode::AimAtNext;
    else
    {
        tip = false;
        Bone* slotBone = target->bone;
        // Degrees become radians, with the sign taken from the determinant of the slot bone's
        // matrix, because a mirrored bone turns the other way: 90 becomes about -1.5708 there.
        offsetRotation *=
            slotBone->a * slotBone->d - slotBone->b * slotBone->c > 0.0f ? MathUtils::degRad : -MathUtils::degRad;
    }
    float* boneLengthItems = stretch ? boneLengths->Items->Data() : nullptr;
    for (int32_t i = 0, at = 3; i < boneCount; ++i, at += 3)
    {
        Bone* bone = ro2ded::NullCheck(boneItems[i]);
        bone->worldX += (boneX - bone->worldX) * translateWeight;
        bone->worldY += (boneY - bone->worldY) * translateWeight;
        float x = p[at], y = p[at + 1], dx = x - boneX, dy = y - boneY;
        if (stretch && boneLengthItems[i] != 0.0f)
        {
            // With distance 30, length 20 and weight 0.5, s is (1.5 - 1) * 0.5 + 1 = 1.25. Scaling
            // just a and c stretches the bone along its x axis and keeps its width. Bones of
            // length 0 are skipped above because of the division.
            float s = (std::sqrt(dx * dx + dy * dy) / boneLengthItems[i] - 1.0f) * rotateWeight + 1.0f;
            bone->a *= s;
            bone->c *= s;
        }
        boneX = x;
        boneY = y;
        if (rotateWeight > 0.0f)
        {
            float a = bone->a, b = bone->b, c = bone->c, d = bone->d, r;
            // at - 1 is the rotation stored with the bone's own point. When the gap is 0 the two
            // points coincide and dx, dy give no direction, so the rotation stored with the next
            // point is used; ComputeWorldPositions stores one in both cases.
            if (tangents)
                r = p[at - 1];
            else if (spaceItems[i + 1] == 0.0f)
                r = p[at + 2];
            else
                r = MathUtils::Atan2(dy, dx);
            r -= MathUtils::Atan2(c, a);
            if (tip)
            {
                float cosine = MathUtils::Cos(r), sine = MathUtils::Sin(r);
                float length = bone->data->length;
                // Moves the next bone's start from the path point toward the turned tip. At weight
                // 1 dx cancels out, leaving the old start plus the turned bone vector.
                boneX += (length * (cosine * a - sine * c) - dx) * rotateWeight;
                boneY += (length * (sine * a + cosine * c) - dy) * rotateWeight;
            }
            else
                r += offsetRotation;
            // Brings the turn into half a circle either way, so the weight scales the short way
            // round: 3.5 becomes about -2.78, and half of that is -1.39 instead of 1.75.
            if (r > MathUtils::PI)
                r -= 6.2831855f;
            else if (r < -MathUtils::PI)
                r += 6.2831855f;
            r *= rotateWeight;
            float cosine = MathUtils::Cos(r), sine = MathUtils::Sin(r);
            // Reads the copies taken above, since each new entry needs old values. Rotating from
            // the left keeps the bone's scale and shear.
            bone->a = cosine * a - sine * c;
            bone->b = cosine * b - sine * d;
            bone->c = sine * a + cosine * c;
            bone->d = sine * b + cosine * d;
        }
        bone->appliedValid = false;
    }
}

// Returns the array held by positions, so the next call overwrites it. Without constantSpeed it
// trusts the stored curve lengths and uses the fraction of a curve as the Bezier parameter; with
// it, the world curves are measured and distances go through a table of 10 steps. Proportional
// spacing scales the entries of spaces in place, and Apply later tests those same entries for 0.
System::ArrayOf<float>* PathConstraint::ComputeWorldPositions(PathAttachment* path, int32_t spacesCount, bool tangents,
                                                              bool proportionalPosition, bool proportionalSpacing)
{
    ro2ded::NullCheck(path);
    Slot* slot = target;
    float pos = position;
    float* spaceItems = spaces->Items->Data();
    // Three floats per point: x, y and rotation. The 2 extra ones are read by Apply, which looks
    // one point ahead even after the last bone in tangent mode.
    System::ArrayOf<float>* out = positions->Resize(3 * spacesCount + 2)->Items;
    bool closed = path->closed;
    int32_t verticesLength = path->worldVerticesLength;
    int32_t curveCount = verticesLength / 6;
    int32_t prevCurve = kNoCurve;

    if (!path->constantSpeed)
    {
        System::ArrayOf<float>* lengths = path->lengths;
        // From here curveCount is the index of the last curve: 4 anchors give 3 when closed and 2
        // when open. lengths holds running totals, so that entry is the length of the whole path.
        curveCount -= closed ? 1 : 2;
        float pathLength = PathAt(lengths, curveCount);
        if (proportionalPosition)
            pos *= pathLength;
        if (proportionalSpacing)
        {
            for (int32_t i = 0; i < spacesCount; ++i)
                spaceItems[i] *= pathLength;
        }
        // Room for one curve: two anchors and the two handles between them. prevCurve records what
        // the buffer holds, so vertices are computed again only when that changes.
        System::ArrayOf<float>* world = worldPath->Resize(8)->Items;
        for (int32_t i = 0, o = 0, curve = 0; i < spacesCount; ++i, o += 3)
        {
            float space = spaceItems[i];
            pos += space;
            float q = pos;
            if (closed)
            {
                // fmod keeps the sign of q, so a negative rest is moved up one lap: -30 on a path
                // of 100 becomes 70.
                q = std::fmod(q, pathLength);
                if (q < 0.0f)
                    q += pathLength;
                // A wrapped point can lie on an earlier curve than the one before it, so the
                // search starts over. On an open path it goes on from the curve last reached.
                curve = 0;
            }
            else if (q < 0.0f)
            {
                if (prevCurve != kBeforeStart)
                {
                    prevCurve = kBeforeStart;
                    path->ComputeWorldVertices(slot, 2, 4, world, 0);
                }
                AddBeforePosition(q, world, 0, out, o);
                continue;
            }
            else if (q > pathLength)
            {
                if (prevCurve != kAfterEnd)
                {
                    prevCurve = kAfterEnd;
                    // Loads the last in handle and the last anchor, the line along which the path
                    // is extended. The branch above loads the first anchor and its out handle in
                    // the same way.
                    path->ComputeWorldVertices(slot, verticesLength - 6, 4, world, 0);
                }
                AddAfterPosition(q - pathLength, world, 0, out, o);
                continue;
            }
            // Finds the curve whose running total reaches q and turns q into the fraction inside
            // it: with totals 40 and 100, q = 70 is on curve 1 and becomes (70 - 40) / 60 = 0.5.
            // The loop has no bound of its own; PathAt raises if the index leaves the array.
            for (;; ++curve)
            {
                float length = PathAt(lengths, curve);
                if (q > length)
                    continue;
                if (curve == 0)
                    q /= length;
                else
                {
                    float prev = PathAt(lengths, curve - 1);
                    q = (q - prev) / (length - prev);
                }
                break;
            }
            if (curve != prevCurve)
            {
                prevCurve = curve;
                // The closing curve joins the end of the vertices to their start, so it is loaded
                // in two pieces: last anchor and out handle, then first in handle and first
                // anchor.
                if (closed && curve == curveCount)
                {
                    path->ComputeWorldVertices(slot, verticesLength - 4, 4, world, 0);
                    path->ComputeWorldVertices(slot, 0, 4, world, 4);
                }
                else
                    path->ComputeWorldVertices(slot, curve * 6 + 2, 8, world, 0);
            }
            const float* w = world->Data();
            AddCurvePosition(q, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], out, o,
                             tangents || (i > 0 && space == 0.0f));
        }
        return out;
    }

    System::ArrayOf<float>* world;
    if (closed)
    {
        // Reorders the vertices so that they begin at an anchor: all after the first in handle,
        // then that handle, then the first anchor again. 4 anchors give 24 + 2 = 26 floats, which
        // is 4 curves of 6 plus the end anchor.
        verticesLength += 2;
        world = worldPath->Resize(verticesLength)->Items;
        path->ComputeWorldVertices(slot, 2, verticesLength - 4, world, 0);
        path->ComputeWorldVertices(slot, 0, 2, world, verticesLength - 4);
        world->Data()[verticesLength - 2] = world->Data()[0];
        world->Data()[verticesLength - 1] = world->Data()[1];
    }
    else
    {
        // The first in handle and the last out handle are dropped: 4 anchors give 24 - 4 = 20
        // floats, 3 curves of 6 plus the last anchor.
        --curveCount;
        verticesLength -= 4;
        if (verticesLength < 0)
            ro2ded::RaiseIndexOutOfRangeException();
        world = worldPath->Resize(verticesLength)->Items;
        path->ComputeWorldVertices(slot, 2, verticesLength, world, 0);
    }

    if (curveCount < 0)
        ro2ded::RaiseIndexOutOfRangeException();
    float* curves = curveLengths->Resize(curveCount)->Items->Data();
    float pathLength = 0.0f;
    float x1 = PathAt(world, 0), y1 = PathAt(world, 1);
    for (int32_t i = 0, w = 2; i < curveCount; ++i, w += 6)
    {
        float cx1 = PathAt(world, w), cy1 = PathAt(world, w + 1), cx2 = PathAt(world, w + 2),
              cy2 = PathAt(world, w + 3), x2 = PathAt(world, w + 4), y2 = PathAt(world, w + 5);
        // Measures the curve as 4 straight steps by forward differences; with h = 1/4 the factors
        // are 3h = 0.75, 3h^2 = 0.1875 and 6h^3 = 0.09375. Each step builds on the differences
        // left by the one before, so the order of the additions matters.
        float tmpx = (x1 - cx1 * 2.0f + cx2) * 0.1875f, tmpy = (y1 - cy1 * 2.0f + cy2) * 0.1875f;
        float dddfx = ((cx1 - cx2) * 3.0f - x1 + x2) * 0.09375f, dddfy = ((cy1 - cy2) * 3.0f - y1 + y2) * 0.09375f;
        float ddfx = tmpx * 2.0f + dddfx, ddfy = tmpy * 2.0f + dddfy;
        float dfx = (cx1 - x1) * 0.75f + tmpx + dddfx * 0.16666667f;
        float dfy = (cy1 - y1) * 0.75f + tmpy + dddfy * 0.16666667f;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx;
        dfy += ddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx + dddfx;
        dfy += ddfy + dddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        curves[i] = pathLength;
        x1 = x2;
        y1 = y2;
    }
    // Proportional values can be scaled only now, when the length of the world path is known.
    if (proportionalSpacing)
    {
        for (int32_t i = 0; i < spacesCount; ++i)
            spaceItems[i] *= pathLength;
    }
    if (proportionalPosition)
        pos *= pathLength;

    float* segments = segmentLengths->Data();
    float curveLength = 0.0f;
    for (int32_t i = 0, o = 0, curve = 0, segment = 0; i < spacesCount; ++i, o += 3)
    {
        float space = spaceItems[i];
        pos += space;
        float q = pos;
        if (closed)
        {
            q = std::fmod(q, pathLength);
            if (q < 0.0f)
                q += pathLength;
            curve = 0;
        }
        else if (q < 0.0f)
        {
            AddBeforePosition(q, world, 0, out, o);
            continue;
        }
        else if (q > pathLength)
        {
            AddAfterPosition(q - pathLength, world, verticesLength - 4, out, o);
            continue;
        }
        for (;; ++curve)
        {
            if (curve >= curveCount)
                ro2ded::RaiseIndexOutOfRangeException();
            float length = curves[curve];
            if (q > length)
                continue;
            if (curve == 0)
                q /= length;
            else
            {
                float prev = curves[curve - 1];
                q = (q - prev) / (length - prev);
            }
            break;
        }
        int32_t ii = curve * 6;
        float cx1 = PathAt(world, ii + 2), cy1 = PathAt(world, ii + 3), cx2 = PathAt(world, ii + 4),
              cy2 = PathAt(world, ii + 5), x2 = PathAt(world, ii + 6), y2 = PathAt(world, ii + 7);
        x1 = PathAt(world, ii);
        y1 = PathAt(world, ii + 1);
        if (curve != prevCurve)
        {
            prevCurve = curve;
            // Measures the curve again in 10 steps, h = 0.1, storing the running total after each.
            // Further points on the same curve reuse the table.
            float tmpx = (x1 - cx1 * 2.0f + cx2) * 0.03f, tmpy = (y1 - cy1 * 2.0f + cy2) * 0.03f;
            float dddfx = ((cx1 - cx2) * 3.0f - x1 + x2) * 0.006f, dddfy = ((cy1 - cy2) * 3.0f - y1 + y2) * 0.006f;
            float ddfx = tmpx * 2.0f + dddfx, ddfy = tmpy * 2.0f + dddfy;
            float dfx = (cx1 - x1) * 0.3f + tmpx + dddfx * 0.16666667f;
            float dfy = (cy1 - y1) * 0.3f + tmpy + dddfy * 0.16666667f;
            curveLength = std::sqrt(dfx * dfx + dfy * dfy);
            segments[0] = curveLength;
            for (int32_t k = 1; k < 8; ++k)
            {
                dfx += ddfx;
                dfy += ddfy;
                ddfx += dddfx;
                ddfy += dddfy;
                curveLength += std::sqrt(dfx * dfx + dfy * dfy);
                segments[k] = curveLength;
            }
            dfx += ddfx;
            dfy += ddfy;
            curveLength += std::sqrt(dfx * dfx + dfy * dfy);
            segments[8] = curveLength;
            dfx += ddfx + dddfx;
            dfy += ddfy + dddfy;
            curveLength += std::sqrt(dfx * dfx + dfy * dfy);
            segments[9] = curveLength;
            segment = 0;
        }
        // Applies the fraction, found with the coarse 4-step lengths, to the finer 10-step length,
        // so that it can be compared with segments.
        q *= curveLength;
        for (; segment < 9 && q > segments[segment]; ++segment)
        {
        }
        if (segment == 0)
            q /= segments[0];
        else
        {
            float prev = segments[segment - 1];
            // The whole part is the step, the rest the way through it: halfway through segment 3
            // gives 3.5, and times 0.1 below that is the Bezier parameter 0.35.
            q = static_cast<float>(segment) + (q - prev) / (segments[segment] - prev);
        }
        AddCurvePosition(q * 0.1f, x1, y1, cx1, cy1, cx2, cy2, x2, y2, out, o, tangents || (i > 0 && space == 0.0f));
    }
    return out;
}

// p is negative here, so the point lies behind the anchor at i, on the line through the handle at
// i + 2. The rotation is stored in every mode.
void PathConstraint::AddBeforePosition(float p, System::ArrayOf<float>* temp, int32_t i, System::ArrayOf<float>* out,
                                       int32_t o)
{
    float x1 = PathAt(temp, i), y1 = PathAt(temp, i + 1);
    float r = MathUtils::Atan2(PathAt(temp, i + 3) - y1, PathAt(temp, i + 2) - x1);
    PathAt(out, o) = x1 + p * MathUtils::Cos(r);
    PathAt(out, o + 1) = y1 + p * MathUtils::Sin(r);
    PathAt(out, o + 2) = r;
}

// p is the distance past the end. The line runs from the handle at i to the anchor at i + 2.
void PathConstraint::AddAfterPosition(float p, System::ArrayOf<float>* temp, int32_t i, System::ArrayOf<float>* out,
                                      int32_t o)
{
    float x1 = PathAt(temp, i + 2), y1 = PathAt(temp, i + 3);
    float r = MathUtils::Atan2(y1 - PathAt(temp, i + 1), x1 - PathAt(temp, i));
    PathAt(out, o) = x1 + p * MathUtils::Cos(r);
    PathAt(out, o + 1) = y1 + p * MathUtils::Sin(r);
    PathAt(out, o + 2) = r;
}

void PathConstraint::AddCurvePosition(float p, float x1, float y1, float cx1, float cy1, float cx2, float cy2, float x2,
                                      float y2, System::ArrayOf<float>* out, int32_t o, bool tangents)
{
    // At p = 0 the point and the helper point below both equal the first anchor and give no
    // direction, so a tiny step is taken. NaN arises from 0 / 0 on a curve of length 0.
    if (p == 0.0f || std::isnan(p))
        p = 0.0001f;
    float tt = p * p, ttt = tt * p, u = 1.0f - p, uu = u * u, uuu = uu * u;
    float ut3 = 3.0f * u * p, uut3 = u * ut3, utt3 = ut3 * p;
    float x = x1 * uuu + cx1 * uut3 + cx2 * utt3 + x2 * ttt, y = y1 * uuu + cy1 * uut3 + cy2 * utt3 + y2 * ttt;
    PathAt(out, o) = x;
    PathAt(out, o + 1) = y;
    if (tangents)
    {
        // qx, qy is the quadratic curve through the first three control points at the same p; the
        // line from it to the point has the tangent's direction. Without tangents, entry o + 2
        // keeps its old content.
        float qx = x1 * uu + cx1 * 2.0f * u * p + cx2 * tt, qy = y1 * uu + cy1 * 2.0f * u * p + cy2 * tt;
        PathAt(out, o + 2) = static_cast<float>(std::atan2(static_cast<double>(y - qy), static_cast<double>(x - qx)));
    }
}

// Calls through the update slot of PoseUpdatable reach UpdateImpl, which runs Apply.
void PathConstraint::DefineClass(ro2ded::ClassBuilder<PathConstraint>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PathConstraint")
        .Implements<PoseUpdatable>()
        .Field("data", &PathConstraint::data, ro2ded::kFieldPrivate)
        .Field("bones", &PathConstraint::bones, ro2ded::kFieldPrivate)
        .Field("target", &PathConstraint::target, ro2ded::kFieldPrivate)
        .Field("position", &PathConstraint::position, ro2ded::kFieldPrivate)
        .Field("spacing", &PathConstraint::spacing, ro2ded::kFieldPrivate)
        .Field("rotateWeight", &PathConstraint::rotateWeight, ro2ded::kFieldPrivate)
        .Field("translateWeight", &PathConstraint::translateWeight, ro2ded::kFieldPrivate)
        .Field("spaces", &PathConstraint::spaces, ro2ded::kFieldPrivate)
        .Field("positions", &PathConstraint::positions, ro2ded::kFieldPrivate)
        .Field("worldPath", &PathConstraint::worldPath, ro2ded::kFieldPrivate)
        .Field("curveLengths", &PathConstraint::curveLengths, ro2ded::kFieldPrivate)
        .Field("boneLengths", &PathConstraint::boneLengths, ro2ded::kFieldPrivate)
        .Field("segmentLengths", &PathConstraint::segmentLengths, ro2ded::kFieldPrivate)
        .Constructor<PathConstraintData*, Skeleton*>()
        .Override(PoseUpdatable::UpdateSlot, &PathConstraint::UpdateImpl)
        .Method("get_Order", &PathConstraint::get_Order)
        .Method("Apply", &PathConstraint::Apply)
        .Method("ComputeWorldPositions", &PathConstraint::ComputeWorldPositions)
        .Method("AddBeforePosition", &PathConstraint::AddBeforePosition)
        .Method("AddAfterPosition", &PathConstraint::AddAfterPosition)
        .Method("AddCurvePosition", &PathConstraint::AddCurvePosition)
        .Override(System::Object::ToStringSlot, &PathConstraint::ToStringImpl);
}
} // namespace SkeletalAnimation
