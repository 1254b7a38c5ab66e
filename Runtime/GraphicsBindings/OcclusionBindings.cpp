// The native side of "DazazEngine.OcclusionArea" and
// "DazazEngine.OcclusionPortal": the area's box and the portal's open flag.

#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace OcclusionBindingsDetail
{
void GetCenter(ScriptingObjectPtr self, Vector3f* value)
{
    *value = GetNativeOrRaise<OcclusionArea>(self).GetCenter();
}
void SetCenter(ScriptingObjectPtr self, const Vector3f* value)
{
    GetNativeOrRaise<OcclusionArea>(self).SetCenter(*value);
}
void GetSize(ScriptingObjectPtr self, Vector3f* value)
{
    *value = GetNativeOrRaise<OcclusionArea>(self).GetSize();
}
void SetSize(ScriptingObjectPtr self, const Vector3f* value)
{
    GetNativeOrRaise<OcclusionArea>(self).SetSize(*value);
}

bool GetOpen(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<OcclusionPortal>(self).GetOpen();
}
void SetOpen(ScriptingObjectPtr self, bool open)
{
    GetNativeOrRaise<OcclusionPortal>(self).SetOpen(open);
}

const ScriptingInternalCall kOcclusionAreaCalls[] = {
    {"DazazEngine.OcclusionArea::INTERNAL_get_center", &GetCenter},
    {"DazazEngine.OcclusionArea::INTERNAL_set_center", &SetCenter},
    {"DazazEngine.OcclusionArea::INTERNAL_get_size", &GetSize},
    {"DazazEngine.OcclusionArea::INTERNAL_set_size", &SetSize},
};
const InternalCallGroup kOcclusionAreaGroup("DazazEngine.OcclusionArea", kOcclusionAreaCalls);

const ScriptingInternalCall kOcclusionPortalCalls[] = {
    {"DazazEngine.OcclusionPortal::get_open", &GetOpen},
    {"DazazEngine.OcclusionPortal::set_open", &SetOpen},
};
const InternalCallGroup kOcclusionPortalGroup("DazazEngine.OcclusionPortal", kOcclusionPortalCalls);
} // namespace OcclusionBindingsDetail
