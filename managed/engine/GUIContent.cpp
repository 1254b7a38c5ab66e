#include "managed/engine/GUIContent.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
void GUIContent::GUIContentStaticInit()
{
    s_Text = ro2ded::New<GUIContent>();
    s_Image = ro2ded::New<GUIContent>();
    s_TextImage = ro2ded::New<GUIContent>();
    none = ro2ded::New<GUIContent>(System::String::Empty());
}

GUIContent::GUIContent(System::String* text, Texture* image, System::String* tooltip)
{
    m_Text = text;
    m_Image = image;
    m_Tooltip = tooltip;
}

GUIContent* GUIContent::GUIContentCopy(GUIContent* src)
{
    ro2ded::NullCheck(src);
    return ro2ded::New<GUIContent>(src->m_Text, src->m_Image, src->m_Tooltip);
}

void GUIContent::GUIContentCopyConstruct(GUIContent* src)
{
    ro2ded::NullCheck(src);
    m_Text = src->m_Text;
    m_Image = src->m_Image;
    m_Tooltip = src->m_Tooltip;
}

int32_t GUIContent::get_hash()
{
    if (System::String::IsNullOrEmpty(m_Text))
        return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(m_Text->GetHashCode()) * 37u);
}

GUIContent* GUIContent::Temp(System::String* t)
{
    EnsureStatics();
    s_Text->m_Text = t;
    s_Text->m_Tooltip = System::String::Empty();
    return s_Text;
}

GUIContent* GUIContent::Temp(Texture* i)
{
    EnsureStatics();
    s_Image->m_Image = i;
    s_Image->m_Tooltip = System::String::Empty();
    return s_Image;
}

System::ArrayOf<GUIContent*>* GUIContent::Temp(System::ArrayOf<System::String*>* texts)
{
    ro2ded::NullCheck(texts);
    auto* contents = System::ArrayOf<GUIContent*>::New(texts->get_Length());
    for (int32_t i = 0; i < texts->get_Length(); ++i)
        contents->At(i) = ro2ded::New<GUIContent>(texts->At(i));
    return contents;
}

System::ArrayOf<GUIContent*>* GUIContent::Temp(System::ArrayOf<Texture*>* images)
{
    ro2ded::NullCheck(images);
    auto* contents = System::ArrayOf<GUIContent*>::New(images->get_Length());
    for (int32_t i = 0; i < images->get_Length(); ++i)
        contents->At(i) = ro2ded::New<GUIContent>(images->At(i));
    return contents;
}

void GUIContent::ClearStaticCache()
{
    EnsureStatics();
    s_Text->m_Text = nullptr;
    s_Text->m_Tooltip = System::String::Empty();
    s_Image->m_Image = nullptr;
    s_Image->m_Tooltip = System::String::Empty();
    s_TextImage->m_Text = nullptr;
    s_TextImage->m_Image = nullptr;
}

void GUIContent::DefineClass(ro2ded::ClassBuilder<GUIContent>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUIContent")
        .Field("m_Text", &GUIContent::m_Text, ro2ded::kFieldPrivate)
        .Field("m_Image", &GUIContent::m_Image, ro2ded::kFieldPrivate)
        .Field("m_Tooltip", &GUIContent::m_Tooltip, ro2ded::kFieldPrivate)
        .StaticField("s_Text", &GUIContent::s_Text, ro2ded::kFieldPrivate)
        .StaticField("s_Image", &GUIContent::s_Image, ro2ded::kFieldPrivate)
        .StaticField("s_TextImage", &GUIContent::s_TextImage, ro2ded::kFieldPrivate)
        .StaticField("none", &GUIContent::none)
        .Constructor<>()
        .Constructor<System::String*>()
        .Constructor<Texture*>()
        .Constructor<System::String*, Texture*>()
        .Constructor<System::String*, System::String*>()
        .Constructor<Texture*, System::String*>()
        .Constructor<System::String*, Texture*, System::String*>()
        .ConstructorBody(&GUIContent::GUIContentCopyConstruct)
        .Method("get_text", &GUIContent::get_text)
        .Method("set_text", &GUIContent::set_text)
        .Method("get_image", &GUIContent::get_image)
        .Method("set_image", &GUIContent::set_image)
        .Method("get_tooltip", &GUIContent::get_tooltip)
        .Method("set_tooltip", &GUIContent::set_tooltip)
        .Method("get_hash", &GUIContent::get_hash)
        .Method("Temp", static_cast<GUIContent* (*)(System::String*)>(&GUIContent::Temp))
        .Method("Temp", static_cast<GUIContent* (*)(Texture*)>(&GUIContent::Temp))
        .Method("Temp",
                static_cast<System::ArrayOf<GUIContent*>* (*)(System::ArrayOf<System::String*>*)>(&GUIContent::Temp))
        .Method("Temp", static_cast<System::ArrayOf<GUIContent*>* (*)(System::ArrayOf<Texture*>*)>(&GUIContent::Temp))
        .Method("ClearStaticCache", &GUIContent::ClearStaticCache);
}
} // namespace DazazEngine
