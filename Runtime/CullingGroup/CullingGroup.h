#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"
#include "Runtime/scripting/ScriptingTypes.h"

// One change reported to the script side.
struct CullingGroupEvent
{
    SInt32 index;
    UInt8 prevState;
    UInt8 thisState;
    UInt8 padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "the script side reads 8-byte event records");

// A script's set of bounding spheres. The sphere array belongs to the
// script; the group keeps it alive and keeps one state byte per sphere:
// bit 7 visible, bits 0-6 the distance band.
class CullingGroup
{
public:
    enum
    {
        kVisibleBit = 0x80,
        kDistanceMask = 0x7F,
        // A band must fit the seven band bits.
        kMaxBoundingDistances = 127,
    };
    enum QueryOptions
    {
        kIgnoreVisibility = 1,
        kIgnoreDistance = 2,
    };

    // Enabled from the start; holds a strong handle on the script object.
    explicit CullingGroup(ScriptingObjectPtr managedSelf);
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Disables, releases both handles and frees the arrays.
    void Dispose();

    bool GetEnabled() const { return m_ListIndex != -1; }
    void SetEnabled(bool enabled);
    InstanceID GetTargetCamera() const { return m_TargetCamera; }
    void SetTargetCamera(InstanceID camera) { m_TargetCamera = camera; }

    // The array's elements become the spheres (null: none).
    void SetBoundingSpheres(ScriptingArrayPtr array);
    // The same over raw storage kept alive by arrayObject (may be null).
    void SetBoundingSpheres(Sphere* spheres, int capacity, ScriptingObjectPtr arrayObject);
    void SetBoundingSphereCount(int count);
    void EraseSwapBack(int index);
    int QueryIndices(bool visible, int distanceIndex, int options, int* result, int firstIndex, int resultLength) const;
    bool IsVisible(int index) const { return (m_State[size_t(index)] & kVisibleBit) != 0; }
    int GetDistance(int index) const { return m_State[size_t(index)] & kDistanceMask; }
    void SetBoundingDistances(const float* distances, int count);
    void SetDistanceReferencePoint(const Vector3f& point);
    // 0 clears it.
    void SetDistanceReferenceTransform(InstanceID transform);

    int GetSphereCount() const { return m_SphereCount; }
    const Sphere* GetSpheres() const { return m_Spheres; }
    int GetListIndex() const { return m_ListIndex; }
    ScriptingObjectPtr GetManagedSelf() const;
    // Where distances are measured from now.
    Vector3f GetReferencePosition() const;
    int GetBoundingDistanceCount() const { return int(m_Distances.size()); }
    const Vector4f* GetBoundingDistances() const { return m_Distances.data(); }
    bool IsLastDistanceInfinite() const { return m_LastDistanceInfinite; }
    UInt8* GetStates() { return m_State.data(); }

    // Reports the changes since the last report to the script side in two
    // calls: the spheres that became visible, then every other change.
    void SendEvents();
    // The one line of a group whose spheres held values that are not numbers.
    void ReportNonFiniteSphere();

private:
    friend void SetCullingGroupListIndex(CullingGroup& group, int index);
    friend void DestroyCullingGroup(CullingGroup* group);
    void SendEventPass(bool visibleOnly, dynamic_array<CullingGroupEvent>& events);

    ScriptingGCHandle m_ManagedSelf;
    SInt32 m_ListIndex;
    InstanceID m_TargetCamera;
    Sphere* m_Spheres;
    SInt32 m_SphereCapacity;
    SInt32 m_SphereCount;
    dynamic_array<UInt8> m_State;
    dynamic_array<UInt8> m_PreviousState;
    Vector3f m_ReferencePoint;
    InstanceID m_ReferenceTransform;
    // Each distance squared in all four lanes.
    dynamic_array<Vector4f> m_Distances;
    bool m_LastDistanceInfinite;
    ScriptingGCHandle m_SphereArrayHandle;
    // Script code run by SendEvents may dispose the group: it is then only
    // disposed, and freed once the sending returns.
    int m_SendingDepth = 0;
    bool m_FreeAfterSending = false;
    bool m_ReportedNonFiniteSphere = false;
};

// What the script object's construction and disposal do: a new enabled
// group under the "Culling" label, and its destruction (null is ignored).
CullingGroup* CreateCullingGroup(ScriptingObjectPtr managedSelf);
void DestroyCullingGroup(CullingGroup* group);

// The enabled groups; created and destroyed by engine start-up and shutdown.
dynamic_array<CullingGroup*>* GetCullingGroups();
void InitializeCullingGroups();
void CleanupCullingGroups();

// What one camera's cull hands to the groups: its planes, whether the
// external culling module culls it, its instance id.
struct CullingGroupCameraInput
{
    const Plane* planes = nullptr;
    int planeCount = 0;
    bool useExternalCulling = false;
    InstanceID camera = 0;
};

// Called by the camera's cull: evaluates every enabled group in jobs, then
// sends the events of the groups that target this camera.
void CullCullingGroups(const CullingGroupCameraInput& input);

// The managed method the events go to; null asks the core scripting classes
// ("CullingGroup.SendEvents"). Tests point it at their own method.
void SetCullingGroupSendEventsMethod(ScriptingMethodPtr method);
