#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/math/Vector3f.h"

class LightProbeGroup;

// A link of the process-wide group list; the list head has no owner.
struct LightProbeGroupLink
{
    LightProbeGroupLink* next;
    LightProbeGroupLink* prev;
    LightProbeGroup* owner;
};

// Marks where light probes were placed. The probe data lives in the scene's
// light probes asset, so the component stores nothing beyond its enabled
// flag; enabled groups on active game objects sit in one process-wide list,
// newest first.
class LightProbeGroup : public Behaviour
{
    REGISTER_CLASS(LightProbeGroup, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    LightProbeGroup(MemoryLabel label, ObjectCreationMode mode);
    ~LightProbeGroup() override;

    void AddToManager() override;
    void RemoveFromManager() override;

    // The first group of the list, or null; GetNextGroup walks it.
    static LightProbeGroup* GetFirstGroup();
    LightProbeGroup* GetNextGroup() const;

private:
    void Unlink();

    LightProbeGroupLink m_Link{nullptr, nullptr, this};
};

// Barycentric weights of p in the triangle (a, b, c), computed in the axis
// plane the triangle faces most. Not clamped: a point outside gives a
// negative weight, a degenerate triangle non-finite ones.
Vector3f TriangleBarycentricWeights(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p);
