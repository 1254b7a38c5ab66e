#include "managed/engine/GUILayoutUtility.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/GUIStyleState.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
void GUILayoutUtility::Begin(int32_t) {}
void GUILayoutUtility::Layout() {}
void GUILayoutUtility::LayoutFullScreen() {}
void GUILayoutUtility::SelectIDList(int32_t, bool) {}

GUIStyle* GUILayoutUtility::get_spaceStyle()
{
    if (s_SpaceStyle == nullptr)
        s_SpaceStyle = ro2ded::New<GUIStyle>();
    s_SpaceStyle->set_stretchWidth(false);
    return s_SpaceStyle;
}

void GUILayoutUtility::DefineClass(ro2ded::ClassBuilder<GUILayoutUtility>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUILayoutUtility")
        .Method("Begin", &GUILayoutUtility::Begin)
        .Method("Layout", &GUILayoutUtility::Layout)
        .Method("LayoutFullScreen", &GUILayoutUtility::LayoutFullScreen)
        .Method("SelectIDList", &GUILayoutUtility::SelectIDList);
}
} // namespace DazazEngine
