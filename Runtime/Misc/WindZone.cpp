/*
 * Turns the settings of each active wind zone into a force on a box and sums those forces.
 * Activation links a zone into a shared circular list and deactivation unlinks it;
 * ComputeTotalWindForce walks that list and passes one time value to every zone. The constructor
 * and the consistency check draw on the same default constants, the latter for stored numbers that
 * are not finite.
 */
#include "Runtime/Misc/WindZone.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/core/log/StoredValueCheck.h"

IMPLEMENT_REGISTER_CLASS(WindZone, 182, kClassFlagNone);

namespace
{
constexpr float kDefaultRadius = 20.0f;
constexpr float kDefaultWindMain = 1.0f;
constexpr float kDefaultWindTurbulence = 1.0f;
constexpr float kDefaultPulseMagnitude = 0.5f;
constexpr float kDefaultPulseFrequency = 0.01f;
} // namespace

WindZone::ListNodeType& GetActiveWindZones()
{
    static WindZone::ListNodeType head;
    // The head has to be set up before a zone is linked to it or a walk starts from its next
    // pointer.
    if (!head.IsLinked())
        head.InitializeAsHead();
    return head;
}

WindZone::WindZone(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this)
{
    Reset();
}

void WindZone::AddToManager()
{
    m_Node.InsertBefore(GetActiveWindZones());
}

void WindZone::RemoveFromManager()
{
    m_Node.Unlink();
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    const Vector3f& c = bounds.m_Center;
    // The x and z terms shift the phase by place, so boxes apart do not gust in step. At the
    // origin with the default frequency 0.01, theta reaches two pi after 200 seconds.
    const float theta = time * 3.1415927f * m_WindPulseFrequency + 0.1f * c.x + 0.1f * c.z;
    // Three cosines swing the pulse around 1: with magnitude 0.5 and theta 0 it is 1 + 0.5 * 0.333
    // * 3, about 1.5, and it cannot fall below about 0.5.
    float pulse =
        1.0f + m_WindPulseMagnitude * 0.333f * (std::cos(theta) + std::cos(0.375f * theta) + std::cos(0.05f * theta));
    const GameObject* owner = GetGameObjectPtr();
    const Transform* transform = owner != nullptr ? owner->GetTransform() : nullptr;
    Vector3f direction(0, 0, 1);
    if (m_Mode != kDirectional)
    {
        const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
        const float d2 = SqrDistancePointAABB(position, bounds);
        // Falls with the squared distance to the box: at radius 20 and distance 10 it is 1 - 100 /
        // 400 = 0.75.
        const float attenuation = 1.0f - d2 / (m_Radius * m_Radius);
        // The negated test also catches NaN, which 0 / 0 gives for a zero radius, and answers no
        // wind.
        if (!(attenuation > 0.0f))
            return Vector4f(0, 0, 0, 0);
        const Vector3f target(c.x, c.y + 0.5f * bounds.m_Extent.y, c.z);
        direction = target - position;
        pulse *= attenuation;
    }
    else if (transform != nullptr)
        direction = transform->TransformDirection(Vector3f(0, 0, 1));
    // A target at the zone's own position has length zero; skipping the division then leaves the
    // direction zero instead of NaN, while the turbulence still applies.
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length > 0.0f)
        direction = direction * (1.0f / length);
    const float strength = m_WindMain * pulse;
    return Vector4f(direction.x * strength, direction.y * strength, direction.z * strength, m_WindTurbulence * pulse);
}

Vector4f ComputeTotalWindForce(const AABB& bounds)
{
    const TimeManager* time = GetTimeManager();
    const float now = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    Vector4f total(0, 0, 0, 0);
    WindZone::ListNodeType& head = GetActiveWindZones();
    for (WindZone::ListNodeType* node = head.next; node != &head; node = node->next)
    {
        const Vector4f force = node->owner->ComputeWindForce(bounds, now);
        total.x += force.x;
        total.y += force.y;
        total.z += force.z;
        total.w += force.w;
    }
    return total;
}

void WindZone::Reset()
{
    m_Mode = kDirectional;
    m_Radius = kDefaultRadius;
    m_WindMain = kDefaultWindMain;
    m_WindTurbulence = kDefaultWindTurbulence;
    m_WindPulseMagnitude = kDefaultPulseMagnitude;
    m_WindPulseFrequency = kDefaultPulseFrequency;
}

void WindZone::CheckConsistency()
{
    Super::CheckConsistency();
    const StoredValueSite site(*this);
    m_Radius = StoredValueCheck::Finite(site, "m_Radius", m_Radius, kDefaultRadius);
    m_WindMain = StoredValueCheck::Finite(site, "m_WindMain", m_WindMain, kDefaultWindMain);
    m_WindTurbulence = StoredValueCheck::Finite(site, "m_WindTurbulence", m_WindTurbulence, kDefaultWindTurbulence);
    m_WindPulseMagnitude =
        StoredValueCheck::Finite(site, "m_WindPulseMagnitude", m_WindPulseMagnitude, kDefaultPulseMagnitude);
    m_WindPulseFrequency =
        StoredValueCheck::Finite(site, "m_WindPulseFrequency", m_WindPulseFrequency, kDefaultPulseFrequency);
}

template <class TransferFunction> void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}

IMPLEMENT_OBJECT_SERIALIZE(WindZone)
