/*
 * Describes the data classes of a streamed scene to the managed runtime: a scene list holds object
 * records, and each of those holds its lightmap records. The strings are the names the runtime is
 * given, so they do not follow when a C++ member is renamed. The object record also fills slots of
 * the quad tree's item interface, through which the tree can read it as an item.
 */
#include "game/Utilities/SceneObjectRecord.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

void LightmapRecord::DefineClass(ro2ded::ClassBuilder<LightmapRecord>& c)
{
    c.Name("Assembly-CSharp.dll", "", "LightmapRecord")
        .Constructor<>()
        .Field("lightmapIndex", &LightmapRecord::lightmapIndex)
        .Field("scaleOffset", &LightmapRecord::scaleOffset)
        .Field("rendererName", &LightmapRecord::rendererName);
}

// The hash code is the id, so two records with one id share a hash code and still count as
// different records. Changing the id of a record that serves as a key in a hashed collection would
// make it unfindable there.
void SceneObjectRecord::DefineClass(ro2ded::ClassBuilder<SceneObjectRecord>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SceneObjectRecord")
        .Implements<IQuadTreeItem>()
        .Constructor<>()
        .Field("id", &SceneObjectRecord::id)
        .Field("name", &SceneObjectRecord::name)
        .Field("secondName", &SceneObjectRecord::secondName)
        .Field("position", &SceneObjectRecord::position)
        .Field("rotation", &SceneObjectRecord::rotation)
        .Field("scale", &SceneObjectRecord::scale)
        .Field("bounds", &SceneObjectRecord::bounds)
        .Field("lightmaps", &SceneObjectRecord::lightmaps)
        .Field("layerMask", &SceneObjectRecord::layerMask)
        .Field("freeValue", &SceneObjectRecord::freeValue)
        .Override(IQuadTreeItem::get_BoundsSlot, &SceneObjectRecord::GetBoundsImpl)
        .Override(IQuadTreeItem::get_FreeValueSlot, &SceneObjectRecord::GetFreeValueImpl)
        .Override(IQuadTreeItem::set_FreeValueSlot, &SceneObjectRecord::SetFreeValueImpl)
        .Override(IQuadTreeItem::get_LayerMaskSlot, &SceneObjectRecord::GetLayerMaskImpl)
        .Override(IQuadTreeItem::get_IdSlot, &SceneObjectRecord::GetIdImpl)
        .Override(System::Object::GetHashCodeSlot, &SceneObjectRecord::GetHashCodeImpl);
}

void SceneObjectList::DefineClass(ro2ded::ClassBuilder<SceneObjectList>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SceneObjectList")
        .Constructor<>()
        .Field("name", &SceneObjectList::name)
        .Field("objects", &SceneObjectList::objects);
}
