#include "plugins/UIToolkit/UIAtlas.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

System::Collections::Generic::List<UISpriteData*>* UIAtlas::get_spriteRecords()
{
    if (sprites == nullptr)
        sprites = ro2ded::New<System::Collections::Generic::List<UISpriteData*>>();
    return sprites;
}

UISpriteData* UIAtlas::GetSprite(System::String* name)
{
    if (System::String::IsNullOrEmpty(name))
        return nullptr;
    System::Collections::Generic::List<UISpriteData*>* records = get_spriteRecords();
    for (int32_t i = 0; i < records->get_Count(); ++i)
    {
        UISpriteData* sprite = records->get_Item(i);
        if (sprite != nullptr && System::String::Equals(sprite->name, name))
            return sprite;
    }
    return nullptr;
}

void UIAtlas::DefineClass(ro2ded::ClassBuilder<UIAtlas>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIAtlas")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("sprites", &UIAtlas::sprites, ro2ded::kFieldPrivate)
        .Method("get_spriteRecords", &UIAtlas::get_spriteRecords)
        .Method("GetSprite", &UIAtlas::GetSprite);
}

void UISpriteData::DefineClass(ro2ded::ClassBuilder<UISpriteData>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISpriteData")
        .Field("name", &UISpriteData::name)
        .Field("borderLeft", &UISpriteData::borderLeft)
        .Field("borderRight", &UISpriteData::borderRight)
        .Field("borderTop", &UISpriteData::borderTop)
        .Field("borderBottom", &UISpriteData::borderBottom)
        .Constructor<>();
}
