// The native side of "DazazEngine.WindZone": its six settings, read and
// written on the component itself. A setter writes only a changed value.

#include "Runtime/Misc/WindZone.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace WindZoneBindingsDetail
{
template <typename T, T (WindZone::*Get)() const> T Read(ScriptingObjectPtr self)
{
    return (GetNativeOrRaise<WindZone>(self).*Get)();
}

template <typename T, T (WindZone::*Get)() const, void (WindZone::*Set)(T)> void Write(ScriptingObjectPtr self, T value)
{
    WindZone& zone = GetNativeOrRaise<WindZone>(self);
    if ((zone.*Get)() != value)
        (zone.*Set)(value);
}

#define WIND_ZONE_PROPERTY(type, name, Getter, Setter)                                                                 \
    {"DazazEngine.WindZone::get_" name, &Read<type, &WindZone::Getter>},                                               \
    {                                                                                                                  \
        "DazazEngine.WindZone::set_" name, &Write<type, &WindZone::Getter, &WindZone::Setter>                          \
    }

const ScriptingInternalCall kWindZoneCalls[] = {
    WIND_ZONE_PROPERTY(int, "mode", GetMode, SetMode),
    WIND_ZONE_PROPERTY(float, "radius", GetRadius, SetRadius),
    WIND_ZONE_PROPERTY(float, "windMain", GetWindMain, SetWindMain),
    WIND_ZONE_PROPERTY(float, "windTurbulence", GetWindTurbulence, SetWindTurbulence),
    WIND_ZONE_PROPERTY(float, "windPulseMagnitude", GetWindPulseMagnitude, SetWindPulseMagnitude),
    WIND_ZONE_PROPERTY(float, "windPulseFrequency", GetWindPulseFrequency, SetWindPulseFrequency),
};
#undef WIND_ZONE_PROPERTY
const InternalCallGroup kWindZoneGroup("DazazEngine.WindZone", kWindZoneCalls);
} // namespace WindZoneBindingsDetail
