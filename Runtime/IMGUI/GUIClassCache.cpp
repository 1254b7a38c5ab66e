/*
 * Looks up the managed GUI handles on first request and keeps them in one global record. That
 * first request also registers the build and discard callbacks, which let the scripting side drop
 * and refill the record. After a discard, the next request rebuilds it if the callback has not.
 */
#include "Runtime/IMGUI/GUIClassCache.h"

#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"

namespace GUIClassCacheDetail
{
GUIClassCache g_Cache;
bool g_Built = false;
bool g_Registered = false;

ScriptingMethodPtr EngineMethod(const char* className, const char* method)
{
    return FindScriptingMethodInAssembly("DazazEngine.dll", "DazazEngine", className, method);
}

ScriptingClassPtr EngineClass(const char* className)
{
    return FindScriptingClass("DazazEngine.dll", "DazazEngine", className);
}

void Build()
{
    GUIClassCache& c = g_Cache;
    c.makeMasterEventCurrent = EngineMethod("Event", "Internal_MakeMasterEventCurrent");
    c.callWindowDelegate = EngineMethod("GUI", "CallWindowDelegate");
    c.guiSkin = EngineClass("GUISkin");
    c.guiStyle = EngineClass("GUIStyle");
    c.getGUITargetAttrValue = EngineMethod("GUITargetAttribute", "GetGUITargetAttrValue");
    c.endContainerGUIFromException = EngineMethod("GUIUtility", "EndContainerGUIFromException");
    c.endGUIFromException = EngineMethod("GUIUtility", "EndGUIFromException");
    c.processEvent = EngineMethod("GUIUtility", "ProcessEvent");
    c.beginGUI = EngineMethod("GUIUtility", "BeginGUI");
    c.endGUI = EngineMethod("GUIUtility", "EndGUI");
    c.sliderState = EngineClass("SliderState");
    // Set even when some lookups found nothing, so missing entries are not retried until a
    // discard.
    g_Built = true;
}

// Leaves g_Registered set, so a later rebuild does not register the callbacks twice.
void Discard()
{
    g_Cache = GUIClassCache();
    g_Built = false;
}
} // namespace GUIClassCacheDetail

const GUIClassCache& GetGUIClassCache()
{
    using namespace GUIClassCacheDetail;
    if (!g_Built)
    {
        Build();
        if (!g_Registered)
        {
            g_Registered = true;
            RegisterScriptingCacheCallbacks(&Build, &Discard);
        }
    }
    // The reference stays valid across rebuilds, but handles copied out of it do not follow them.
    return g_Cache;
}
