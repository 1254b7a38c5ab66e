#include "managed/engine/GUILayoutUtility.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void GUILayoutUtility::Begin(int32_t) {}
void GUILayoutUtility::Layout() {}
void GUILayoutUtility::LayoutFullScreen() {}
void GUILayoutUtility::SelectIDList(int32_t, bool) {}

void GUILayoutUtility::DefineClass(ro2ded::ClassBuilder<GUILayoutUtility>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUILayoutUtility")
        .Method("Begin", &GUILayoutUtility::Begin)
        .Method("Layout", &GUILayoutUtility::Layout)
        .Method("LayoutFullScreen", &GUILayoutUtility::LayoutFullScreen)
        .Method("SelectIDList", &GUILayoutUtility::SelectIDList);
}
} // namespace DazazEngine
