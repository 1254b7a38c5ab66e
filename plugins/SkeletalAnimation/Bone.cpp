/*
 * Turns each bone's local pose, angles in degrees, into a 2x2 matrix plus translation, and derives
 * local values back from a matrix. The columns (a, c) and (b, d) are the bone's X and Y axes. A
 * child is computed from its parent's current matrix, so parents have to be updated before
 * children. RotateWorld edits only the matrix and clears appliedValid; UpdateAppliedTransform then
 * finds applied values that fit the matrix again.
 */
#include "plugins/SkeletalAnimation/Bone.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/MathUtils.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
// The parent is not checked because null marks a root bone. The bone is not added to the parent's
// children here, and its matrix stays all zero until the first UpdateWorldTransform.
Bone::Bone(BoneData* data_, Skeleton* skeleton_, Bone* parent_)
{
    if (data_ == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    if (skeleton_ == nullptr)
        ro2ded::RaiseArgumentNullException("skeleton");
    children = ro2ded::New<ItemArrayList<Bone*>>();
    data = data_;
    skeleton = skeleton_;
    parent = parent_;
    ResetToSetupPose();
}

void Bone::ResetToSetupPose()
{
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

// Works from the arguments and leaves x to shearY alone, so a caller can pose the bone differently
// without losing its local pose. The applied fields record what was used.
void Bone::UpdateWorldTransform(float x_, float y_, float rotation_, float scaleX_, float scaleY_, float shearX_,
                                float shearY_)
{
    appliedX = x_;
    appliedY = y_;
    appliedRotation = rotation_;
    appliedScaleX = scaleX_;
    appliedScaleY = scaleY_;
    appliedShearX = shearX_;
    appliedShearY = shearY_;
    appliedValid = true;
    Skeleton* skel = skeleton;

    if (parent == nullptr)
    {
        // The Y axis sits 90 degrees ahead of the X axis, and each shear turns just its own axis.
        // Rotation 0, no shear and scales 2 and 1 give a = 2, b = 0, c = 0, d = 1.
        float rotationY = rotation_ + 90.0f + shearY_;
        float la = MathUtils::CosDeg(rotation_ + shearX_) * scaleX_;
        float lb = MathUtils::CosDeg(rotationY) * scaleY_;
        float lc = MathUtils::SinDeg(rotation_ + shearX_) * scaleX_;
        float ld = MathUtils::SinDeg(rotationY) * scaleY_;
        if (skel->flipX)
        {
            x_ = -x_;
            la = -la;
            lb = -lb;
        }
        // With yDown set, an unflipped skeleton is mirrored vertically and a flipped one is not.
        if (skel->flipY != yDown)
        {
            y_ = -y_;
            lc = -lc;
            ld = -ld;
        }
        a = la;
        b = lb;
        c = lc;
        d = ld;
        // The skeleton's offset is added after the flips, so flipping mirrors the pose around the
        // skeleton's origin without moving that origin.
        worldX = x_ + skel->x;
        worldY = y_ + skel->y;
        return;
    }

    // Copies, because one case below overwrites them. The position uses the full parent matrix in
    // every mode, so it is computed before the switch.
    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    worldX = pa * x_ + pb * y_ + parent->worldX;
    worldY = pc * x_ + pd * y_ + parent->worldY;

    switch (data->transformMode)
    {
    case BoneTransformMode::InheritAll:
    {
        float rotationY = rotation_ + 90.0f + shearY_;
        float la = MathUtils::CosDeg(rotation_ + shearX_) * scaleX_;
        float lb = MathUtils::CosDeg(rotationY) * scaleY_;
        float lc = MathUtils::SinDeg(rotation_ + shearX_) * scaleX_;
        float ld = MathUtils::SinDeg(rotationY) * scaleY_;
        // Parent matrix times local matrix. The root has put the flips into its own matrix and
        // they arrive through the parent, so returning here avoids applying them twice.
        a = pa * la + pb * lc;
        b = pa * lb + pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        return;
    }
    case BoneTransformMode::TranslationOnly:
    {
        float rotationY = rotation_ + 90.0f + shearY_;
        a = MathUtils::CosDeg(rotation_ + shearX_) * scaleX_;
        b = MathUtils::CosDeg(rotationY) * scaleY_;
        c = MathUtils::SinDeg(rotation_ + shearX_) * scaleX_;
        d = MathUtils::SinDeg(rotationY) * scaleY_;
        break;
    }
    case BoneTransformMode::NoParentRotationOrReflection:
    {
        float s = pa * pa + pc * pc;
        float prx;
        if (s > 0.0001f)
        {
            // Replaces the parent's Y axis with one perpendicular to its X axis that keeps the
            // parent's area; fabs drops the sign of a mirrored parent. pb is stored without its
            // minus, hence the subtractions in a and b. Taking prx off cancels the parent's
            // rotation: with an unscaled parent at 30 and a child at 45, rx is 15 and the product
            // points at 45 again.
            s = std::fabs(pa * pd - pb * pc) / s;
            pb = pc * s;
            pd = pa * s;
            prx = MathUtils::Atan2(pc, pa) * MathUtils::radDeg;
        }
        else
        {
            // The X axis is too short to divide by its length, so the angle comes from the Y axis;
            // a Y axis at 90 gives prx = 0.
            pa = 0.0f;
            pc = 0.0f;
            prx = 90.0f - MathUtils::Atan2(pd, pb) * MathUtils::radDeg;
        }
        float rx = rotation_ + shearX_ - prx;
        float ry = rotation_ + shearY_ - prx + 90.0f;
        float la = MathUtils::CosDeg(rx) * scaleX_;
        float lb = MathUtils::CosDeg(ry) * scaleY_;
        float lc = MathUtils::SinDeg(rx) * scaleX_;
        float ld = MathUtils::SinDeg(ry) * scaleY_;
        a = pa * la - pb * lc;
        b = pa * lb - pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        break;
    }
    case BoneTransformMode::NoParentScale:
    case BoneTransformMode::NoParentScaleOrReflection:
    {
        float cosine = MathUtils::CosDeg(rotation_), sine = MathUtils::SinDeg(rotation_);
        // Sends the bone's X direction through the parent and scales it to length one, which keeps
        // the parent's rotation but not its scale. Unrotated, with a parent scale of 2: za = 2, s
        // = 0.5, then za = 1. A length near zero skips the division.
        float za = pa * cosine + pb * sine;
        float zc = pc * cosine + pd * sine;
        float s = std::sqrt(za * za + zc * zc);
        if (s > 0.00001f)
            s = 1.0f / s;
        za *= s;
        zc *= s;
        s = std::sqrt(za * za + zc * zc);
        float r = MathUtils::PI_HALF + MathUtils::Atan2(zc, za);
        float zb = MathUtils::Cos(r) * s;
        float zd = MathUtils::Sin(r) * s;
        float la = MathUtils::CosDeg(shearX_) * scaleX_;
        float lb = MathUtils::CosDeg(90.0f + shearY_) * scaleY_;
        float lc = MathUtils::SinDeg(shearX_) * scaleX_;
        float ld = MathUtils::SinDeg(90.0f + shearY_) * scaleY_;
        a = za * la + zb * lc;
        b = za * lb + zb * ld;
        c = zc * la + zd * lc;
        d = zc * lb + zd * ld;
        // The rebuilt axes have lost any mirroring, so it is put back by negating Y. NoParentScale
        // reads it from the parent's negative determinant; the other mode looks only at the
        // skeleton, where two flips together make a half turn, not a mirror.
        bool reflect = data->transformMode == BoneTransformMode::NoParentScale ? pa * pd - pb * pc < 0.0f
                                                                               : skel->flipX != skel->flipY;
        if (reflect)
        {
            b = -b;
            d = -d;
        }
        return;
    }
    default:
        // Other values leave the matrix as it was; only the flips apply.
        break;
    }
    // TranslationOnly and NoParentRotationOrReflection build axes that no longer carry the root's
    // flips, so those are applied here.
    if (skel->flipX)
    {
        a = -a;
        b = -b;
    }
    if (skel->flipY)
    {
        c = -c;
        d = -d;
    }
}

// Writes only the applied values, never the local pose. Several local poses can give the same
// matrix, so shearX is fixed at zero and all skew goes into shearY.
void Bone::UpdateAppliedTransform()
{
    appliedValid = true;
    if (parent == nullptr)
    {
        appliedX = worldX;
        appliedY = worldY;
        appliedRotation = MathUtils::Atan2(c, a) * MathUtils::radDeg;
        appliedScaleX = std::sqrt(a * a + c * c);
        appliedScaleY = std::sqrt(b * b + d * d);
        appliedShearX = 0.0f;
        appliedShearY = MathUtils::Atan2(a * b + c * d, a * d - b * c) * MathUtils::radDeg;
        return;
    }
    // Multiplies by the inverse of the parent's matrix, so the parent's world transform must be
    // current and its determinant nonzero.
    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    float pid = 1.0f / (pa * pd - pb * pc);
    float dx = worldX - parent->worldX, dy = worldY - parent->worldY;
    appliedX = pid * (pd * dx) - pid * (pb * dy);
    appliedY = pid * (pa * dy) - pid * (pc * dx);
    float ia = pid * pd, id = pid * pa, ib = pid * pb, ic = pid * pc;
    float ra = ia * a - ib * c;
    float rb = ia * b - ib * d;
    float rc = id * c - ic * a;
    float rd = id * d - ic * b;
    appliedShearX = 0.0f;
    appliedScaleX = std::sqrt(ra * ra + rc * rc);
    // appliedScaleX is a divisor here. When the X axis has collapsed, the rotation is read from
    // the Y axis instead: rb = 0 and rd = 2 give rotation 0 and scaleY 2.
    if (appliedScaleX > 0.0001f)
    {
        float det = ra * rd - rc * rb;
        appliedScaleY = det / appliedScaleX;
        appliedShearY = MathUtils::Atan2(ra * rb + rc * rd, det) * MathUtils::radDeg;
        appliedRotation = MathUtils::Atan2(rc, ra) * MathUtils::radDeg;
    }
    else
    {
        appliedScaleX = 0.0f;
        appliedScaleY = std::sqrt(rb * rb + rd * rd);
        appliedShearY = 0.0f;
        appliedRotation = 90.0f - MathUtils::Atan2(rd, rb) * MathUtils::radDeg;
    }
}

float Bone::get_WorldRotationX()
{
    return MathUtils::Atan2(c, a) * MathUtils::radDeg;
}

float Bone::get_WorldRotationY()
{
    return MathUtils::Atan2(d, b) * MathUtils::radDeg;
}

float Bone::get_WorldScaleX()
{
    return std::sqrt(a * a + c * c);
}

float Bone::get_WorldScaleY()
{
    return std::sqrt(b * b + d * d);
}

float Bone::WorldToLocalRotationX()
{
    if (parent == nullptr)
        return appliedRotation;
    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    // Takes the X axis through the parent's inverse but leaves out the determinant, as a positive
    // common factor does not change the angle. Parent and bone both at 90 give Atan2(0, 1), a
    // local rotation of 0.
    return MathUtils::Atan2(pa * c - pc * a, pd * a - pb * c) * MathUtils::radDeg;
}

float Bone::WorldToLocalRotationY()
{
    if (parent == nullptr)
        return appliedRotation;
    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    return MathUtils::Atan2(pa * d - pc * b, pd * b - pb * d) * MathUtils::radDeg;
}

void Bone::RotateWorld(float degrees)
{
    float cosine = MathUtils::CosDeg(degrees), sine = MathUtils::SinDeg(degrees);
    float oa = a, ob = b, oc = c, od = d;
    a = cosine * oa - sine * oc;
    b = cosine * ob - sine * od;
    c = sine * oa + cosine * oc;
    d = sine * ob + cosine * od;
    // The applied values no longer describe the matrix. Children are not touched and keep
    // following the old axes until they are updated.
    appliedValid = false;
}

void Bone::WorldToLocal(float worldX_, float worldY_, float& localX, float& localY)
{
    // Undoes LocalToWorld: the translation comes off first, then the inverse matrix is applied,
    // which needs a nonzero determinant.
    float dx = worldX_ - worldX, dy = worldY_ - worldY;
    float inv = 1.0f / (a * d - b * c);
    localX = dx * d * inv - dy * b * inv;
    localY = dy * a * inv - dx * c * inv;
}

void Bone::LocalToWorld(float localX, float localY, float& worldX_, float& worldY_)
{
    worldX_ = localX * a + localY * b + worldX;
    worldY_ = localX * c + localY * d + worldY;
}

void Bone::DefineClass(ro2ded::ClassBuilder<Bone>& c)
{
    // UpdateWorldTransform is overloaded, so each registration needs a cast to select one.
    // UpdateImpl fills the slot through which a bone is updated as a PoseUpdatable.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "Bone")
        .Implements<PoseUpdatable>()
        .StaticField("yDown", &Bone::yDown, ro2ded::kFieldPrivate)
        .Field("data", &Bone::data, ro2ded::kFieldPrivate)
        .Field("skeleton", &Bone::skeleton, ro2ded::kFieldPrivate)
        .Field("parent", &Bone::parent, ro2ded::kFieldPrivate)
        .Field("children", &Bone::children, ro2ded::kFieldPrivate)
        .Field("x", &Bone::x, ro2ded::kFieldPrivate)
        .Field("y", &Bone::y, ro2ded::kFieldPrivate)
        .Field("rotation", &Bone::rotation, ro2ded::kFieldPrivate)
        .Field("scaleX", &Bone::scaleX, ro2ded::kFieldPrivate)
        .Field("scaleY", &Bone::scaleY, ro2ded::kFieldPrivate)
        .Field("shearX", &Bone::shearX, ro2ded::kFieldPrivate)
        .Field("shearY", &Bone::shearY, ro2ded::kFieldPrivate)
        .Field("appliedX", &Bone::appliedX, ro2ded::kFieldPrivate)
        .Field("appliedY", &Bone::appliedY, ro2ded::kFieldPrivate)
        .Field("appliedRotation", &Bone::appliedRotation, ro2ded::kFieldPrivate)
        .Field("appliedScaleX", &Bone::appliedScaleX, ro2ded::kFieldPrivate)
        .Field("appliedScaleY", &Bone::appliedScaleY, ro2ded::kFieldPrivate)
        .Field("appliedShearX", &Bone::appliedShearX, ro2ded::kFieldPrivate)
        .Field("appliedShearY", &Bone::appliedShearY, ro2ded::kFieldPrivate)
        .Field("appliedValid", &Bone::appliedValid, ro2ded::kFieldPrivate)
        .Field("a", &Bone::a, ro2ded::kFieldPrivate)
        .Field("b", &Bone::b, ro2ded::kFieldPrivate)
        .Field("worldX", &Bone::worldX, ro2ded::kFieldPrivate)
        .Field("c", &Bone::c, ro2ded::kFieldPrivate)
        .Field("d", &Bone::d, ro2ded::kFieldPrivate)
        .Field("worldY", &Bone::worldY, ro2ded::kFieldPrivate)
        .Field("sorted", &Bone::sorted, ro2ded::kFieldPrivate)
        .Constructor<BoneData*, Skeleton*, Bone*>()
        .Override(PoseUpdatable::UpdateSlot, &Bone::UpdateImpl)
        .Method("UpdateWorldTransform", static_cast<void (Bone::*)()>(&Bone::UpdateWorldTransform))
        .Method("UpdateWorldTransform", static_cast<void (Bone::*)(float, float, float, float, float, float, float)>(
                                            &Bone::UpdateWorldTransform))
        .Method("ResetToSetupPose", &Bone::ResetToSetupPose)
        .Method("UpdateAppliedTransform", &Bone::UpdateAppliedTransform)
        .Method("get_WorldRotationX", &Bone::get_WorldRotationX)
        .Method("get_WorldRotationY", &Bone::get_WorldRotationY)
        .Method("get_WorldScaleX", &Bone::get_WorldScaleX)
        .Method("get_WorldScaleY", &Bone::get_WorldScaleY)
        .Method("WorldToLocalRotationX", &Bone::WorldToLocalRotationX)
        .Method("WorldToLocalRotationY", &Bone::WorldToLocalRotationY)
        .Method("RotateWorld", &Bone::RotateWorld)
        .Method("WorldToLocal", &Bone::WorldToLocal)
        .Method("LocalToWorld", &Bone::LocalToWorld)
        .Override(System::Object::ToStringSlot, &Bone::ToStringImpl);
}
} // namespace SkeletalAnimation
