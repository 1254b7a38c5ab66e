#include "managed/engine/UI/UICoreClasses.h"

#include "managed/engine/UI/CanvasUpdateRegistry.h"
#include "managed/engine/UI/ClipperRegistry.h"
#include "managed/engine/UI/Graphic.h"
#include "managed/engine/UI/GraphicRaycaster.h"
#include "managed/engine/UI/LayoutInterfaces.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/VertexHelper.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace DazazEngine::UI
{
void DefineUICoreClasses()
{
    ro2ded::DefineClasses<CanvasUpdate, ICanvasElement, CanvasUpdateRegistry, IClipper, ClipperRegistry, Clipping,
                          ILayoutElement, ILayoutController, ILayoutGroup, ILayoutSelfController, ILayoutIgnorer,
                          LayoutUtility, LayoutRebuilder, ObjectPool<LayoutRebuilder>, VertexHelper>();
    ro2ded::DefineClasses<IMeshModifier, IMaterialModifier, Graphic, GraphicRegistry, ListPool<Canvas*>,
                          GraphicRaycaster, GraphicRaycaster::BlockingObjects>();
}
} // namespace DazazEngine::UI
