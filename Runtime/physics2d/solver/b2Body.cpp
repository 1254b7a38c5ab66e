/*
 * Switches a body between awake and asleep; sleeping clears its motion and forces, while waking an
 * awake body keeps its sleep time.
 */
#include "Runtime/physics2d/solver/b2Body.h"

void b2Body::SetAwake(bool flag)
{
    if (flag && m_type != b2_staticBody)
    {
        if ((m_flags & e_awakeFlag) == 0)
        {
            m_flags |= e_awakeFlag;
            m_sleepTime = 0.0f;
        }
        return;
    }
    m_flags &= ~e_awakeFlag;
    m_sleepTime = 0.0f;
    m_linearVelocity.SetZero();
    m_angularVelocity = 0.0f;
    m_force.SetZero();
    m_torque = 0.0f;
}
