/*
 * Keeps the light probe groups in a circular, doubly linked list whose links live inside the
 * groups, and computes barycentric weights for a triangle. AddToManager and RemoveFromManager
 * change the list, and GetFirstGroup with GetNextGroup walks it. A group with null links is in no
 * list, and the destructor unlinks itself, so no dangling link remains.
 */
#include "Runtime/Lighting/LightProbeGroup.h"

#include <cmath>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(LightProbeGroup, 220, 0);

namespace LightProbeGroup_cpp
{
// The head points to itself when the list is empty. Its null owner ends a walk, so an empty list
// yields a null first group.
LightProbeGroupLink gHead{&gHead, &gHead, nullptr};

void ClearList(void*)
{
    while (gHead.next != &gHead)
    {
        LightProbeGroupLink* link = gHead.next;
        gHead.next = link->next;
        // Nulled links make a later Unlink, such as the one in the destructor, return early.
        link->next = link->prev = nullptr;
    }
    gHead.prev = &gHead;
}
const InitCleanupRegistration gListCleanup(nullptr, &ClearList, 0);
} // namespace LightProbeGroup_cpp

LightProbeGroup::LightProbeGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

LightProbeGroup::~LightProbeGroup()
{
    Unlink();
}

template <class TransferFunction> void LightProbeGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)

void LightProbeGroup::Unlink()
{
    if (m_Link.next == nullptr)
        return;
    m_Link.prev->next = m_Link.next;
    m_Link.next->prev = m_Link.prev;
    m_Link.next = m_Link.prev = nullptr;
}

void LightProbeGroup::AddToManager()
{
    using LightProbeGroup_cpp::gHead;
    // Makes a repeated add move the group instead of linking it twice. New groups go to the front,
    // so a walk meets the latest first.
    Unlink();
    m_Link.next = gHead.next;
    m_Link.prev = &gHead;
    gHead.next->prev = &m_Link;
    gHead.next = &m_Link;
}

void LightProbeGroup::RemoveFromManager()
{
    Unlink();
}

LightProbeGroup* LightProbeGroup::GetFirstGroup()
{
    return LightProbeGroup_cpp::gHead.next->owner;
}

LightProbeGroup* LightProbeGroup::GetNextGroup() const
{
    return m_Link.next != nullptr ? m_Link.next->owner : nullptr;
}

Vector3f TriangleBarycentricWeights(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p)
{
    const Vector3f ab = b - a;
    const Vector3f ac = c - a;
    const Vector3f n(ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x);
    const float nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
    // Project onto the plane the triangle faces most: (u, v) and the signed
    // doubled area d of the projection.
    int u, v;
    float d;
    if (nx >= ny && nx >= nz)
    {
        u = 1;
        v = 2;
        d = n.x;
    }
    else if (ny >= nz)
    {
        u = 0;
        v = 2;
        // Dropping y reverses the winding of the projected triangle, so the sign is flipped to
        // match.
        d = -n.y;
    }
    else
    {
        u = 0;
        v = 1;
        d = n.z;
    }
    // The triangle must have some area, as d is the divisor. For a = (0,0,0), b = (1,0,0), c =
    // (0,1,0) and p = (0.25,0.5,0), the weights are 0.25, 0.25 and 0.5.
    const float wa = ((p[u] - b[u]) * (b[v] - c[v]) - (p[v] - b[v]) * (b[u] - c[u])) / d;
    const float wb = ((p[u] - c[u]) * (c[v] - a[v]) - (p[v] - c[v]) * (c[u] - a[u])) / d;
    return Vector3f(wa, wb, 1.0f - wa - wb);
}
