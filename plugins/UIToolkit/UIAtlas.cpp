#include "plugins/UIToolkit/UIAtlas.h"

#include "managed/engine/Shader.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

DazazEngine::Texture* UIAtlas::get_texture()
{
    return DazazEngine::Object::ObjectToBool(material) ? material->MaterialGetMainTexture() : nullptr;
}

bool UIAtlas::get_premultipliedAlpha()
{
    if (!DazazEngine::Object::ObjectToBool(material))
        return false;
    DazazEngine::Shader* shader = material->get_shader();
    return DazazEngine::Object::ObjectToBool(shader) &&
           shader->get_name()->Contains(System::String::New(uitoolkit::kPremultipliedShaderMarker));
}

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
        .Field("material", &UIAtlas::material, ro2ded::kFieldPrivate)
        .Field("sprites", &UIAtlas::sprites, ro2ded::kFieldPrivate)
        .Method("get_spriteMaterial", &UIAtlas::get_spriteMaterial)
        .Method("set_spriteMaterial", &UIAtlas::set_spriteMaterial)
        .Method("get_texture", &UIAtlas::get_texture)
        .Method("get_premultipliedAlpha", &UIAtlas::get_premultipliedAlpha)
        .Method("get_spriteRecords", &UIAtlas::get_spriteRecords)
        .Method("GetSprite", &UIAtlas::GetSprite);
}

void UISpriteData::DefineClass(ro2ded::ClassBuilder<UISpriteData>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISpriteData")
        .Field("name", &UISpriteData::name)
        .Field("x", &UISpriteData::x)
        .Field("y", &UISpriteData::y)
        .Field("width", &UISpriteData::width)
        .Field("height", &UISpriteData::height)
        .Field("borderLeft", &UISpriteData::borderLeft)
        .Field("borderRight", &UISpriteData::borderRight)
        .Field("borderTop", &UISpriteData::borderTop)
        .Field("borderBottom", &UISpriteData::borderBottom)
        .Field("paddingLeft", &UISpriteData::paddingLeft)
        .Field("paddingRight", &UISpriteData::paddingRight)
        .Field("paddingTop", &UISpriteData::paddingTop)
        .Field("paddingBottom", &UISpriteData::paddingBottom)
        .Constructor<>();
}
