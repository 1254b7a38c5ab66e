// The native side of "DazazEngine.GUILayer": the element under a screen
// point.

#include "Runtime/Text/GUIElement.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace GUIBindings_cpp
{
ScriptingObjectPtr GUILayerHitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    GUIElement* element = GetNativeOrRaise<GUILayer>(self).HitTest(*screenPosition);
    return GetScriptingWrapperForInstanceID(element != nullptr ? element->GetInstanceID() : kInstanceIDNone);
}

const ScriptingInternalCall kGUILayerCalls[] = {
    {"DazazEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayerHitTest},
};
const InternalCallGroup kGUILayerGroup("DazazEngine.GUILayer", kGUILayerCalls);
} // namespace GUIBindings_cpp
