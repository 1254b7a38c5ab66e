#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

// The script face of a placed light probe group: its probe positions.
namespace DazazEngine
{
struct LightProbeGroup : Behaviour
{
    System::ArrayOf<Vector3>* get_probePositions();
    void set_probePositions(System::ArrayOf<Vector3>* value);

    static void DefineClass(ro2ded::ClassBuilder<LightProbeGroup>& c);
};
} // namespace DazazEngine
