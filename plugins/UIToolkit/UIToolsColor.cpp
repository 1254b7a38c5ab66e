/*
 * Rounds transforms to whole units, converts colours and reports the screen size. SnapToPixels
 * walks a transform tree and rounds through RoundVector, while ToLinearColor keeps the colour
 * space it reads in a shared static. The hex and markup functions pass straight to UIText.
 */
#include "managed/engine/Mathf.h"
#include "managed/engine/QualitySettings.h"
#include "managed/engine/Screen.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UIAnchor.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Color;
using DazazEngine::Mathf;
using DazazEngine::Transform;
using DazazEngine::Vector3;

Vector3 UITools::RoundVector(Vector3 v)
{
    return Vector3{Mathf::MathfRound(v.x), Mathf::MathfRound(v.y), Mathf::MathfRound(v.z)};
}

// Anchors and roots place their own object, so their position and scale are
// left as they are.
void UITools::SnapToPixels(Transform* t)
{
    ro2ded::NullCheck(t);
    // The widget adjusts itself first; the rounding below then works on the position and scale it
    // leaves behind.
    UIWidget* widget = ro2ded::As<UIWidget>(t->ComponentGetComponent(System::Type::Of<UIWidget>()));
    if (DazazEngine::Object::ObjectToBool(widget))
        widget->MakePixelPerfect();
    const bool exempt = DazazEngine::Object::ObjectToBool(t->ComponentGetComponent(System::Type::Of<UIAnchor>())) ||
                        DazazEngine::Object::ObjectToBool(t->ComponentGetComponent(System::Type::Of<UIRoot>()));
    if (!exempt)
    {
        t->TransformSetLocalPosition(RoundVector(t->TransformGetLocalPosition()));
        t->TransformSetLocalScale(RoundVector(t->TransformGetLocalScale()));
    }
    // Children are visited even under an exempt object, so an anchor or root does not shield what
    // lies below it.
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        SnapToPixels(t->GetChild(i));
}

Color UITools::PremultiplyAlpha(Color c)
{
    // Opaque colours need no scaling. Otherwise (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5), with
    // alpha itself kept.
    if (c.a == 1.0f)
        return c;
    return Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

Color UITools::ToLinearColor(Color c)
{
    EnsureInitialized();
    // -1 means not read yet. The value is asked for once and then kept, so a later change of
    // colour space is not noticed here.
    if (colorSpace == -1)
        colorSpace = static_cast<int32_t>(DazazEngine::QualitySettings::get_activeColorSpace());
    // 1 is the engine's linear colour space; in any other the colour goes back unchanged.
    if (colorSpace != 1)
        return c;
    return Color{Mathf::GammaToLinearSpace(c.r), Mathf::GammaToLinearSpace(c.g), Mathf::GammaToLinearSpace(c.b),
                 Mathf::GammaToLinearSpace(c.a)};
}

System::String* UITools::ColorToHex(Color c)
{
    return UIText::EncodeColor(c);
}

Color UITools::HexToColor(System::String* text, int32_t offset)
{
    return UIText::ParseColor(text, offset);
}

System::String* UITools::RemoveMarkup(System::String* text)
{
    return UIText::StripSymbols(text);
}

DazazEngine::Vector2 UITools::GetScreenSize()
{
    return DazazEngine::Vector2{static_cast<float>(DazazEngine::Screen::get_width()),
                                static_cast<float>(DazazEngine::Screen::get_height())};
}
