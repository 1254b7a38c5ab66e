// The native side of "DazazEngine.DynamicGI": the GI settings of the
// current lightmap settings and the realtime GI manager's script operations.
// Without a manager the operations do nothing and synchronous mode reads
// false.

#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace DynamicGIBindings
{
namespace
{
float GetIndirectScale()
{
    // Reads through the free accessor, while the setter writes to the LightmapSettings object and
    // so has to test that one exists.
    return GetGISettings().m_IndirectOutputScale;
}
void SetIndirectScale(float value)
{
    if (value < 0.0f || value > 5.0f)
    {
        // The message is built before the value is changed, so it names what the script passed: 7
        // logs "was set to 7.000000" and then becomes 5, and -1 becomes 0.
        WarningString(FormatString("Clamping DynamicGI.indirectScale to 0-%i range, was set to %f.", 5, value).c_str());
        value = value < 0.0f ? 0.0f : 5.0f;
    }
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->GetGISettings().m_IndirectOutputScale = value;
}
float GetUpdateThreshold()
{
    return GetGISettings().m_TemporalCoherenceThreshold;
}
void SetUpdateThreshold(float value)
{
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->GetGISettings().m_TemporalCoherenceThreshold = value;
}
// Returns what the manager answers, or false when there is no manager or no colour to read.
bool SetEmissive(ScriptingObjectPtr renderer, const ColorRGBA* color)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr || color == nullptr)
        return false;
    const float rgba[4] = {color->r, color->g, color->b, color->a};
    // A null renderer is passed on as kInstanceIDNone instead of being refused here; the manager
    // decides what to do with an ID it cannot match.
    return manager->SetEmissiveColor(renderer != nullptr ? GetInstanceIDFromScriptingObject(renderer) : kInstanceIDNone,
                                     rgba);
}
void UpdateEnvironment()
{
    // The render settings recompute first, so that the update forced on the manager afterwards
    // finds the new environment and not the previous one. Each half runs even if the other object
    // does not exist.
    if (RenderSettings* settings = GetRenderSettings())
        settings->UpdateEnvironment();
    if (EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager())
        manager->ForceEnvironmentUpdate();
}
bool GetSynchronousMode()
{
    const EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    return manager != nullptr && manager->GetSynchronousMode();
}
void SetSynchronousMode(bool value)
{
    // Compares the argument's byte with zero, so a caller that passes a nonzero byte other than 1
    // still gets true.
    if (EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager())
        manager->SetSynchronousMode(*reinterpret_cast<const unsigned char*>(&value) != 0);
}

// Joins the class prefix and the member name into one literal, as in
// "DazazEngine.DynamicGI::get_indirectScale", and pairs it with the function's address.
#define DYNAMIC_GI_CALL(name, function)                                                                                \
    {                                                                                                                  \
        "DazazEngine.DynamicGI::" name, &function                                                                      \
    }
// The names are the lookup keys for the managed side, so renaming a function here is harmless but
// changing a string breaks its binding.
const ScriptingInternalCall kDynamicGICalls[] = {
    DYNAMIC_GI_CALL("get_indirectScale", GetIndirectScale),
    DYNAMIC_GI_CALL("set_indirectScale", SetIndirectScale),
    DYNAMIC_GI_CALL("get_updateThreshold", GetUpdateThreshold),
    DYNAMIC_GI_CALL("set_updateThreshold", SetUpdateThreshold),
    DYNAMIC_GI_CALL("INTERNAL_CALL_SetEmissive", SetEmissive),
    DYNAMIC_GI_CALL("UpdateEnvironment", UpdateEnvironment),
    DYNAMIC_GI_CALL("get_synchronousMode", GetSynchronousMode),
    DYNAMIC_GI_CALL("set_synchronousMode", SetSynchronousMode),
};
#undef DYNAMIC_GI_CALL
const InternalCallGroup kDynamicGIGroup("DazazEngine.DynamicGI", kDynamicGICalls);
} // namespace
} // namespace DynamicGIBindings
