/*
 * Registers the list item record with the managed runtime, binding its fields, its two-argument
 * constructor body and its game object accessors to the C++ members, so a member added to the
 * struct needs an entry here too.
 */
#include "plugins/UIToolkit/ListItemRecord.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

void ListItemRecord::DefineClass(ro2ded::ClassBuilder<ListItemRecord>& c)
{
    c.Name(uitoolkit::kAssembly, "", "ListItemRecord")
        .Parent<System::Object>()
        .Field("mGameObject", &ListItemRecord::mGameObject, ro2ded::kFieldPrivate)
        .Field("itemType", &ListItemRecord::itemType)
        .Field("bounds", &ListItemRecord::bounds)
        .Field("dataIndex", &ListItemRecord::dataIndex)
        .ConstructorBody(&ListItemRecord::Construct)
        .Method("get_gameObject", &ListItemRecord::get_gameObject)
        .Method("set_gameObject", &ListItemRecord::set_gameObject);
}
