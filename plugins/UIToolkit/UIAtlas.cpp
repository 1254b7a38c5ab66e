#include "plugins/UIToolkit/UIAtlas.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

System::Collections::Generic::List<UISpriteData*>* UIAtlas::get_spriteList()
{
    if (mSprites == nullptr)
        mSprites = ro2ded::New<System::Collections::Generic::List<UISpriteData*>>();
    return mSprites;
}

UISpriteData* UIAtlas::GetSprite(System::String* name)
{
    if (System::String::IsNullOrEmpty(name))
        return nullptr;
    System::Collections::Generic::List<UISpriteData*>* sprites = get_spriteList();
    for (int32_t i = 0; i < sprites->get_Count(); ++i)
    {
        UISpriteData* sprite = sprites->get_Item(i);
        if (sprite != nullptr && System::String::Equals(sprite->name, name))
            return sprite;
    }
    return nullptr;
}

void UIAtlas::DefineClass(ro2ded::ClassBuilder<UIAtlas>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIAtlas")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("mSprites", &UIAtlas::mSprites, ro2ded::kFieldPrivate)
        .Method("get_spriteList", &UIAtlas::get_spriteList)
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
        .Constructor<>()
        .Method("get_hasBorder", &UISpriteData::get_hasBorder);
}
