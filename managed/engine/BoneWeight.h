#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"

// The per-vertex skinning record meshes exchange with scripts, and the
// sphere records handed to culling.
namespace DazazEngine
{
struct BoneWeight
{
    float m_Weight0, m_Weight1, m_Weight2, m_Weight3;
    int32_t m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3;

    float get_weight0() const { return m_Weight0; }
    void set_weight0(float value) { m_Weight0 = value; }
    float get_weight1() const { return m_Weight1; }
    void set_weight1(float value) { m_Weight1 = value; }
    float get_weight2() const { return m_Weight2; }
    void set_weight2(float value) { m_Weight2 = value; }
    float get_weight3() const { return m_Weight3; }
    void set_weight3(float value) { m_Weight3 = value; }
    int32_t get_boneIndex0() const { return m_BoneIndex0; }
    void set_boneIndex0(int32_t value) { m_BoneIndex0 = value; }
    int32_t get_boneIndex1() const { return m_BoneIndex1; }
    void set_boneIndex1(int32_t value) { m_BoneIndex1 = value; }
    int32_t get_boneIndex2() const { return m_BoneIndex2; }
    void set_boneIndex2(int32_t value) { m_BoneIndex2 = value; }
    int32_t get_boneIndex3() const { return m_BoneIndex3; }
    void set_boneIndex3(int32_t value) { m_BoneIndex3 = value; }

    Vector4 Weights() const { return Vector4{m_Weight0, m_Weight1, m_Weight2, m_Weight3}; }
    bool SameBones(const BoneWeight& other) const
    {
        return m_BoneIndex0 == other.m_BoneIndex0 && m_BoneIndex1 == other.m_BoneIndex1 &&
               m_BoneIndex2 == other.m_BoneIndex2 && m_BoneIndex3 == other.m_BoneIndex3;
    }

    int32_t BoneWeightGetHashCode() const;
    // Exact: a boxed BoneWeight with the same bones and bit-equal weights
    // (NaN equal to NaN).
    bool BoneWeightEquals(System::Object* other) const;
    // Tolerant: the same bones and weights whose difference is tiny.
    static bool BoneWeightOpEquality(BoneWeight a, BoneWeight b)
    {
        return a.SameBones(b) && Vector4::Vector4Equal(a.Weights(), b.Weights());
    }
    static bool BoneWeightOpInequality(BoneWeight a, BoneWeight b) { return !BoneWeightOpEquality(a, b); }

    static void DefineClass(ro2ded::ClassBuilder<BoneWeight>& c);
};

struct BoundingSphere
{
    Vector3 position;
    float radius;

    // x, y and z are the position, w the radius.
    void BoundingSphereConstructPacked(Vector4 packedSphere)
    {
        position = Vector3{packedSphere.x, packedSphere.y, packedSphere.z};
        radius = packedSphere.w;
    }

    static void DefineClass(ro2ded::ClassBuilder<BoundingSphere>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::BoneWeight) == 32, "four weights, then four bone indices");
static_assert(offsetof(DazazEngine::BoneWeight, m_BoneIndex0) == 16, "bone indices after the weights");
static_assert(sizeof(DazazEngine::BoundingSphere) == 16, "position, then radius");
