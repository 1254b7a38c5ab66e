/*
 * Bends one or two bones so that they point at, or reach for, a target bone. The constructor finds
 * the skeleton's own bones by the names in the setup data, and Apply picks a solver by the number
 * of bones. Both solvers bring the target into the space of the first bone's parent, work out a
 * rotation there, and hand the weighted change to UpdateWorldTransform. They start from the bones'
 * applied values, refreshing them first when they are marked invalid, and they read the target's
 * world position as it stands, so the target has to be posed beforehand.
 */
#include "plugins/SkeletalAnimation/IkConstraint.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/MathUtils.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
// The solvers use the exact library functions, evaluated in double and
// narrowed to single.
struct IkTrig
{
    static float Atan2(float y, float x)
    {
        return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    }
    static float Acos(float v) { return static_cast<float>(std::acos(static_cast<double>(v))); }
    static float Sin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
    static float Cos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
    // Corrects by one turn at most, so the input must lie within 540 degrees of zero. Exactly 180
    // and -180 are left alone.
    static float Wrap(float r)
    {
        if (r > 180.0f)
            return r - 360.0f;
        if (r < -180.0f)
            return r + 360.0f;
        return r;
    }
};

IkConstraint::IkConstraint(IkConstraintData* data_, Skeleton* skeleton)
{
    bones = ro2ded::New<ItemArrayList<Bone*>>();
    if (data_ == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    if (skeleton == nullptr)
        ro2ded::RaiseArgumentNullException("skeleton");
    data = data_;
    // Weight and bend sign are copied, so changing them on this constraint leaves the setup data
    // as it was.
    weight = data_->weight;
    bendSign = data_->bendSign;
    int32_t n = data_->bones->Count;
    bones = ro2ded::New<ItemArrayList<Bone*>>(n);
    for (int32_t i = 0; i < n; ++i)
        bones->Add(skeleton->FindBone(data_->bones->Items->Data()[i]->name));
    target = skeleton->FindBone(ro2ded::NullCheck(data_->target)->name);
}

void IkConstraint::Apply()
{
    Bone* t = ro2ded::NullCheck(target);
    // A constraint with no bones, or with more than two, does nothing.
    switch (bones->Count)
    {
    case 1:
        SolveOneBone(bones->Items->Data()[0], t->worldX, t->worldY, weight);
        break;
    case 2:
        SolveTwoBones(bones->Items->Data()[0], bones->Items->Data()[1], t->worldX, t->worldY, bendSign, weight);
        break;
    default:
        break;
    }
}

void IkConstraint::SolveOneBone(Bone* bone, float targetX, float targetY, float alpha)
{
    ro2ded::NullCheck(bone);
    if (!bone->appliedValid)
        bone->UpdateAppliedTransform();
    Bone* p = ro2ded::NullCheck(bone->parent);
    // One over the determinant of the parent's world matrix; the next lines use it to turn the
    // target's world offset into the parent's local axes.
    float id = 1.0f / (p->a * p->d - p->b * p->c);
    float x = targetX - p->worldX, y = targetY - p->worldY;
    float tx = (x * p->d - y * p->b) * id - bone->appliedX;
    float ty = (y * p->a - x * p->c) * id - bone->appliedY;
    // The turn still missing, not the final angle, so that alpha can scale it.
    float r = IkTrig::Atan2(ty, tx) * MathUtils::radDeg - bone->appliedShearX - bone->appliedRotation;
    // A negative x scale makes the bone point backwards along its axis, hence the half turn.
    if (bone->appliedScaleX < 0.0f)
        r += 180.0f;
    // Takes the short way round: from rotation 170 to a target at -170 the difference is -340,
    // which becomes 20, and half weight then gives 180.
    r = IkTrig::Wrap(r);
    bone->UpdateWorldTransform(bone->appliedX, bone->appliedY, bone->appliedRotation + r * alpha, bone->appliedScaleX,
                               bone->appliedScaleY, bone->appliedShearX, bone->appliedShearY);
}

void IkConstraint::SolveTwoBones(Bone* parent, Bone* child, float targetX, float targetY, int32_t bendSign_,
                                 float alpha)
{
    ro2ded::NullCheck(parent);
    ro2ded::NullCheck(child);
    // Only the child is recomputed here; the parent keeps the world transform it has.
    if (alpha == 0.0f)
    {
        child->UpdateWorldTransform();
        return;
    }
    if (!parent->appliedValid)
        parent->UpdateAppliedTransform();
    if (!child->appliedValid)
        child->UpdateAppliedTransform();
    float px = parent->appliedX, py = parent->appliedY, psx = parent->appliedScaleX, psy = parent->appliedScaleY,
          csx = child->appliedScaleX;
    // The solver works with positive scales. os1 and os2 hold the half turns to put back for a
    // negative x scale, and s2 is -1 when exactly one of the parent's scales is negative, which
    // mirrors the child's angle.
    int32_t os1, os2, s2;
    if (psx < 0.0f)
    {
        psx = -psx;
        os1 = 180;
        s2 = -1;
    }
    else
    {
        os1 = 0;
        s2 = 1;
    }
    if (psy < 0.0f)
    {
        psy = -psy;
        s2 = -s2;
    }
    if (csx < 0.0f)
    {
        csx = -csx;
        os2 = 180;
    }
    else
        os2 = 0;
    float cx = child->appliedX, cy, cwx, cwy, a = parent->a, b = parent->b, c = parent->c, d = parent->d;
    bool uniform = std::fabs(psx - psy) <= 0.0001f;
    if (!uniform)
    {
        // With unequal parent scales the child is treated as lying on the parent's x axis. Its y
        // offset is dropped, also in the final write below.
        cy = 0.0f;
        cwx = a * cx + parent->worldX;
        cwy = c * cx + parent->worldY;
    }
    else
    {
        cy = child->appliedY;
        cwx = a * cx + b * cy + parent->worldX;
        cwy = c * cx + d * cy + parent->worldY;
    }
    // The first bone needs a parent of its own, since all lengths and angles below are measured in
    // that parent's space. From here a, b, c and d hold that parent's matrix.
    Bone* pp = ro2ded::NullCheck(parent->parent);
    a = pp->a;
    b = pp->b;
    c = pp->c;
    d = pp->d;
    float id = 1.0f / (a * d - b * c), x = targetX - pp->worldX, y = targetY - pp->worldY;
    float tx = (x * d - y * b) * id - px, ty = (y * a - x * c) * id - py;
    x = cwx - pp->worldX;
    y = cwy - pp->worldY;
    float dx = (x * d - y * b) * id - px, dy = (y * a - x * c) * id - py;
    // l1 runs from the first bone's origin to the child's, l2 from there to the child's tip.
    float l1 = std::sqrt(dx * dx + dy * dy), l2 = child->data->length * csx, a1, a2;
    if (uniform)
    {
        l2 *= psx;
        // Law of cosines. With l1 and l2 both 10 and the target at (10, 0), the cosine is -0.5, so
        // a2 is 120 degrees and a1 is -60 for a positive bend. A target 25 away gives 2.125,
        // clamped to 1: a straight chain.
        float cosine = (tx * tx + ty * ty - l1 * l1 - l2 * l2) / (2.0f * l1 * l2);
        if (cosine < -1.0f)
            cosine = -1.0f;
        else if (cosine > 1.0f)
            cosine = 1.0f;
        a2 = IkTrig::Acos(cosine) * static_cast<float>(bendSign_);
        a = l1 + l2 * cosine;
        b = l2 * IkTrig::Sin(a2);
        a1 = IkTrig::Atan2(ty * a - tx * b, tx * a + ty * b);
    }
    else
    {
        // Unequal scales make the child's tip travel on an ellipse with half axes a and b, centred
        // l1 along the parent's axis. The quadratic below finds where it meets the circle through
        // the target, with r as the distance along that axis.
        a = psx * l2;
        b = psy * l2;
        float aa = a * a, bb = b * b, dd = tx * tx + ty * ty, ta = IkTrig::Atan2(ty, tx);
        c = bb * (l1 * l1) + aa * dd - aa * bb;
        float c1 = -2.0f * bb * l1, c2 = bb - aa;
        d = c1 * c1 - 4.0f * c2 * c;
        bool solved = false;
        if (d >= 0.0f)
        {
            float q = std::sqrt(d);
            // Giving q the sign of c1 makes the two terms add up, which avoids losing digits when
            // they are nearly equal.
            if (c1 < 0.0f)
                q = -q;
            q = -(c1 + q) / 2.0f;
            float r0 = q / c2, r1 = c / q;
            float r = std::fabs(r0) < std::fabs(r1) ? r0 : r1;
            // Example: l1 10, a 10, b 5 and dd 125 give the roots -16.67 and 10. The smaller one
            // by size, 10, passes this test and leaves y as 5.
            if (r * r <= dd)
            {
                y = std::sqrt(dd - r * r) * static_cast<float>(bendSign_);
                a1 = ta - IkTrig::Atan2(y, r);
                // Dividing by the scales turns the point on the ellipse back into the child's own
                // angle.
                a2 = IkTrig::Atan2(y / psy, (r - l1) / psx);
                solved = true;
            }
        }
        // The circle misses the ellipse, so the target is out of reach. Collect the ellipse's
        // nearest and farthest points, as squared distances, and aim with one of them.
        if (!solved)
        {
            float minAngle = 0.0f, minDist = 3.4028235e38f, minX = 0.0f, minY = 0.0f;
            float maxAngle = 0.0f, maxDist = 0.0f, maxX = 0.0f, maxY = 0.0f;
            x = l1 + a;
            d = x * x;
            if (d > maxDist)
            {
                maxAngle = 0.0f;
                maxDist = d;
                maxX = x;
            }
            x = l1 - a;
            d = x * x;
            if (d < minDist)
            {
                minAngle = MathUtils::PI;
                minDist = d;
                minX = x;
            }
            // Besides the two ends on the axis, the distance can peak or dip where its derivative
            // is zero; this is the cosine of that angle, if there is one.
            float cosArg = -a * l1 / (aa - bb);
            if (cosArg >= -1.0f && cosArg <= 1.0f)
            {
                float angle = IkTrig::Acos(cosArg);
                x = a * IkTrig::Cos(angle) + l1;
                y = b * IkTrig::Sin(angle);
                d = x * x + y * y;
                if (d < minDist)
                {
                    minAngle = angle;
                    minDist = d;
                    minX = x;
                    minY = y;
                }
                if (d > maxDist)
                {
                    maxAngle = angle;
                    maxDist = d;
                    maxX = x;
                    maxY = y;
                }
            }
            // A target too close takes the nearest point, one too far away the farthest.
            if (dd <= (minDist + maxDist) / 2.0f)
            {
                a1 = ta - IkTrig::Atan2(minY * static_cast<float>(bendSign_), minX);
                a2 = minAngle * static_cast<float>(bendSign_);
            }
            else
            {
                a1 = ta - IkTrig::Atan2(maxY * static_cast<float>(bendSign_), maxX);
                a2 = maxAngle * static_cast<float>(bendSign_);
            }
        }
    }
    // The angle of the child's origin seen from the parent's x axis. l1 follows that slanted line,
    // so the angle is taken off the parent's turn and added to the child's.
    float os = IkTrig::Atan2(cy, cx) * static_cast<float>(s2);
    float rotation = parent->appliedRotation;
    a1 = IkTrig::Wrap((a1 - os) * MathUtils::radDeg + static_cast<float>(os1) - rotation);
    // The parent goes first, because the child's world transform builds on it. Its shear is
    // written as zero.
    parent->UpdateWorldTransform(px, py, rotation + a1 * alpha, parent->scaleX, parent->appliedScaleY, 0.0f, 0.0f);
    rotation = child->appliedRotation;
    a2 = IkTrig::Wrap(((a2 + os) * MathUtils::radDeg - child->appliedShearX) * static_cast<float>(s2) +
                      static_cast<float>(os2) - rotation);
    child->UpdateWorldTransform(cx, cy, rotation + a2 * alpha, child->appliedScaleX, child->appliedScaleY,
                                child->appliedShearX, child->appliedShearY);
}

// The update slot leads through UpdateImpl to Apply, so code that knows only PoseUpdatable can run
// the constraint.
void IkConstraint::DefineClass(ro2ded::ClassBuilder<IkConstraint>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "IkConstraint")
        .Implements<PoseUpdatable>()
        .Field("data", &IkConstraint::data, ro2ded::kFieldPrivate)
        .Field("bones", &IkConstraint::bones, ro2ded::kFieldPrivate)
        .Field("target", &IkConstraint::target, ro2ded::kFieldPrivate)
        .Field("weight", &IkConstraint::weight, ro2ded::kFieldPrivate)
        .Field("bendSign", &IkConstraint::bendSign, ro2ded::kFieldPrivate)
        .Constructor<IkConstraintData*, Skeleton*>()
        .Override(PoseUpdatable::UpdateSlot, &IkConstraint::UpdateImpl)
        .Method("get_Order", &IkConstraint::get_Order)
        .Method("Apply", &IkConstraint::Apply)
        .Method("SolveOneBone", &IkConstraint::SolveOneBone)
        .Method("SolveTwoBones", &IkConstraint::SolveTwoBones)
        .Override(System::Object::ToStringSlot, &IkConstraint::ToStringImpl);
}
} // namespace SkeletalAnimation
