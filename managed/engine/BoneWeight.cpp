/*
 * Implements the boxed equality and the hash of a skinning record, and registers that record and
 * the bounding sphere with the class builder.
 */
#include "managed/engine/BoneWeight.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
// Mixes the four indices and the raw bits of the four weights by xor, with a different shift for
// most inputs so that swapping two slots usually changes the hash. With weight bits of zero and
// bones 1, 2, 3 and 4 it gives 1 ^ 8 ^ 0 ^ 2 = 11.
int32_t BoneWeight::BoneWeightGetHashCode() const
{
    using ValueTypeDetail::FloatBits;
    return m_BoneIndex0 ^ (m_BoneIndex1 << 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^
           (FloatBits(m_Weight0) << 5) ^ (FloatBits(m_Weight1) << 4) ^ (FloatBits(m_Weight2) >> 4) ^
           (FloatBits(m_Weight3) >> 3);
}

bool BoneWeight::BoneWeightEquals(System::Object* other) const
{
    // The class test has to come before ValueData, whose result is read as a BoneWeight; null and
    // a box of another type simply compare unequal.
    if (other == nullptr || other->klass != ro2ded::ClassOf<BoneWeight>())
        return false;
    // A reference into the box, not a copy, and used only within this call.
    const BoneWeight& theirs = *static_cast<const BoneWeight*>(ro2ded::ValueData(other));
    using ValueTypeDetail::SingleEquals;
    // The integer comparison of the bones runs first and ends the test early when they differ.
    return SameBones(theirs) && SingleEquals(m_Weight0, theirs.m_Weight0) &&
           SingleEquals(m_Weight1, theirs.m_Weight1) && SingleEquals(m_Weight2, theirs.m_Weight2) &&
           SingleEquals(m_Weight3, theirs.m_Weight3);
}

void BoneWeight::DefineClass(ro2ded::ClassBuilder<BoneWeight>& c)
{
    // GetHashCode and Equals replace the virtual slots of System::Object, so boxed records reach
    // the exact comparison above. The two operators are registered as ordinary methods and stay
    // tolerant, so a pair can be equal by op_Equality and still unequal by Equals.
    c.Name(kEngineAssembly, kEngineNamespace, "BoneWeight")
        .Field("m_Weight0", &BoneWeight::m_Weight0, ro2ded::kFieldPrivate)
        .Field("m_Weight1", &BoneWeight::m_Weight1, ro2ded::kFieldPrivate)
        .Field("m_Weight2", &BoneWeight::m_Weight2, ro2ded::kFieldPrivate)
        .Field("m_Weight3", &BoneWeight::m_Weight3, ro2ded::kFieldPrivate)
        .Field("m_BoneIndex0", &BoneWeight::m_BoneIndex0, ro2ded::kFieldPrivate)
        .Field("m_BoneIndex1", &BoneWeight::m_BoneIndex1, ro2ded::kFieldPrivate)
        .Field("m_BoneIndex2", &BoneWeight::m_BoneIndex2, ro2ded::kFieldPrivate)
        .Field("m_BoneIndex3", &BoneWeight::m_BoneIndex3, ro2ded::kFieldPrivate)
        .Method("get_weight0", &BoneWeight::get_weight0)
        .Method("set_weight0", &BoneWeight::set_weight0)
        .Method("get_weight1", &BoneWeight::get_weight1)
        .Method("set_weight1", &BoneWeight::set_weight1)
        .Method("get_weight2", &BoneWeight::get_weight2)
        .Method("set_weight2", &BoneWeight::set_weight2)
        .Method("get_weight3", &BoneWeight::get_weight3)
        .Method("set_weight3", &BoneWeight::set_weight3)
        .Method("get_boneIndex0", &BoneWeight::get_boneIndex0)
        .Method("set_boneIndex0", &BoneWeight::set_boneIndex0)
        .Method("get_boneIndex1", &BoneWeight::get_boneIndex1)
        .Method("set_boneIndex1", &BoneWeight::set_boneIndex1)
        .Method("get_boneIndex2", &BoneWeight::get_boneIndex2)
        .Method("set_boneIndex2", &BoneWeight::set_boneIndex2)
        .Method("get_boneIndex3", &BoneWeight::get_boneIndex3)
        .Method("set_boneIndex3", &BoneWeight::set_boneIndex3)
        .Override(System::Object::GetHashCodeSlot, &BoneWeight::BoneWeightGetHashCode)
        .Override(System::Object::EqualsSlot, &BoneWeight::BoneWeightEquals)
        .Method("op_Equality", &BoneWeight::BoneWeightOpEquality)
        .Method("op_Inequality", &BoneWeight::BoneWeightOpInequality);
}

void BoundingSphere::DefineClass(ro2ded::ClassBuilder<BoundingSphere>& c)
{
    // Gives scripts two constructors: one takes a centre and a radius, the other runs
    // BoundingSphereConstructPacked on a single Vector4.
    c.Name(kEngineAssembly, kEngineNamespace, "BoundingSphere")
        .Field("position", &BoundingSphere::position, ro2ded::kFieldPublic)
        .Field("radius", &BoundingSphere::radius, ro2ded::kFieldPublic)
        .Constructor<Vector3, float>()
        .ConstructorBody(&BoundingSphere::BoundingSphereConstructPacked);
}
} // namespace DazazEngine
