/*
 * Blends the world matrices of a list of bones towards one target bone, in up to four passes:
 * rotation, translation, scale and shear. The constructor finds the bones by name in one skeleton
 * and copies the weights, so a weight changed on the instance leaves the data alone, while the
 * offsets are read from the data at each update. The passes run in a fixed order on the same
 * matrix, so each works on what the earlier ones wrote.
 */
#include "plugins/SkeletalAnimation/TransformConstraint.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/MathUtils.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
// Into [-pi, pi] with one turn at most.
inline float WrapRadians(float r)
{
    if (r > MathUtils::PI)
        return r - 6.2831855f;
    if (r < -MathUtils::PI)
        return r + 6.2831855f;
    return r;
}

TransformConstraint::TransformConstraint(TransformConstraintData* data_, Skeleton* skeleton)
{
    if (data_ == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    if (skeleton == nullptr)
        ro2ded::RaiseArgumentNullException("skeleton");
    data = data_;
    rotateWeight = data_->rotateWeight;
    translateWeight = data_->translateWeight;
    scaleWeight = data_->scaleWeight;
    shearWeight = data_->shearWeight;
    int32_t n = data_->bones->Count;
    bones = ro2ded::New<ItemArrayList<Bone*>>(n);
    // The data identifies bones by name, so each is looked up in this skeleton. The list keeps the
    // data's order, which is also the order UpdateImpl works in.
    for (int32_t i = 0; i < n; ++i)
        bones->Add(skeleton->FindBone(data_->bones->Items->Data()[i]->name));
    target = skeleton->FindBone(ro2ded::NullCheck(data_->target)->name);
}

void TransformConstraint::UpdateImpl()
{
    Bone* t = ro2ded::NullCheck(target);
    float ta = t->a, tb = t->b, tc = t->c, td = t->d;
    // The determinant's sign tells whether the target is mirrored, in which case angles given in
    // degrees must turn the other way. With a = 1, d = -1 and b = c = 0 it is -1, so a 30 degree
    // offset becomes about -0.52 radians.
    float degRadReflect = ta * td - tb * tc > 0.0f ? MathUtils::degRad : -MathUtils::degRad;
    float offsetRotation = data->offsetRotation * degRadReflect;
    float offsetShearY = data->offsetShearY * degRadReflect;
    float tsx = std::sqrt(ta * ta + tc * tc), tsy = std::sqrt(tb * tb + td * td);
    int32_t n = bones->Count;
    for (int32_t i = 0; i < n; ++i)
    {
        Bone* bone = ro2ded::NullCheck(bones->Items->Data()[i]);
        bool modified = false;
        // A negative weight passes this test and the translation test, while scale and shear run
        // only for weights above zero.
        if (rotateWeight != 0.0f)
        {
            // Copied first, because a and b are overwritten before c and d are computed from the
            // old values.
            float a = bone->a, b = bone->b, c = bone->c, d = bone->d;
            float r = MathUtils::Atan2(tc, ta) - MathUtils::Atan2(c, a) + offsetRotation;
            // Wrapping has to come before weighting. A difference of 3.5 wraps to about -2.78, and
            // at weight 0.5 the bone turns -1.39, the short way round; unwrapped it would turn
            // 1.75 the long way.
            r = WrapRadians(r) * rotateWeight;
            float cosine = MathUtils::Cos(r), sine = MathUtils::Sin(r);
            bone->a = cosine * a - sine * c;
            bone->b = cosine * b - sine * d;
            bone->c = sine * a + cosine * c;
            bone->d = sine * b + cosine * d;
            modified = true;
        }
        if (translateWeight != 0.0f)
        {
            // The offset is in the target's own axes: with the target turned 90 degrees (a = 0, c
            // = 1), an offsetX of 10 moves the goal by 10 in world y.
            float tx = data->offsetX * ta + data->offsetY * tb + t->worldX;
            float ty = data->offsetX * tc + data->offsetY * td + t->worldY;
            bone->worldX += (tx - bone->worldX) * translateWeight;
            bone->worldY += (ty - bone->worldY) * translateWeight;
            modified = true;
        }
        if (scaleWeight > 0.0f)
        {
            // s is first the x axis length, then the factor that brings it to the blended length.
            // From 2 towards 4 at weight 0.5 the factor is 3 / 2 = 1.5. The test avoids dividing
            // by a length near zero.
            float s = std::sqrt(bone->a * bone->a + bone->c * bone->c);
            if (s > 0.00001f)
                s = (s + (tsx - s + data->offsetScaleX) * scaleWeight) / s;
            bone->a *= s;
            bone->c *= s;
            s = std::sqrt(bone->b * bone->b + bone->d * bone->d);
            if (s > 0.00001f)
                s = (s + (tsy - s + data->offsetScaleY) * scaleWeight) / s;
            bone->b *= s;
            bone->d *= s;
            modified = true;
        }
        if (shearWeight > 0.0f)
        {
            float b = bone->b, d = bone->d;
            float by = MathUtils::Atan2(d, b);
            // Compares the angle between the axes in the target with that in the bone, then turns
            // only the y axis, keeping its length. With 90 degrees against 60, no offset and
            // weight 0.5, it turns by 15.
            float r = MathUtils::Atan2(td, tb) - MathUtils::Atan2(tc, ta) - (by - MathUtils::Atan2(bone->c, bone->a));
            r = by + (WrapRadians(r) + offsetShearY) * shearWeight;
            float s = std::sqrt(b * b + d * d);
            bone->b = MathUtils::Cos(r) * s;
            bone->d = MathUtils::Sin(r) * s;
            modified = true;
        }
        if (modified)
            bone->appliedValid = false;
    }
}

void TransformConstraint::DefineClass(ro2ded::ClassBuilder<TransformConstraint>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "TransformConstraint")
        .Implements<PoseUpdatable>()
        .Field("data", &TransformConstraint::data, ro2ded::kFieldPrivate)
        .Field("bones", &TransformConstraint::bones, ro2ded::kFieldPrivate)
        .Field("target", &TransformConstraint::target, ro2ded::kFieldPrivate)
        .Field("rotateWeight", &TransformConstraint::rotateWeight, ro2ded::kFieldPrivate)
        .Field("translateWeight", &TransformConstraint::translateWeight, ro2ded::kFieldPrivate)
        .Field("scaleWeight", &TransformConstraint::scaleWeight, ro2ded::kFieldPrivate)
        .Field("shearWeight", &TransformConstraint::shearWeight, ro2ded::kFieldPrivate)
        .Constructor<TransformConstraintData*, Skeleton*>()
        .Override(PoseUpdatable::UpdateSlot, &TransformConstraint::UpdateImpl)
        .Method("get_Order", &TransformConstraint::get_Order)
        .Method("Apply", &TransformConstraint::Apply)
        .Override(System::Object::ToStringSlot, &TransformConstraint::ToStringImpl);
}
} // namespace SkeletalAnimation
