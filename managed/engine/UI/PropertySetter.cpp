/*
 * Registers PropertySetter with the class system, binding the by-reference forms of its three
 * setters, the two generic ones once per listed element type. The bound forms forward to the
 * pointer-taking templates in the header, where the comparing and storing is done.
 */
#include "managed/engine/UI/PropertySetter.h"

#include "managed/engine/RectTransform.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/UI/ContentSizeFitter.h"
#include "managed/engine/UI/ControlRecords.h"
#include "managed/engine/UI/Graphic.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/InputField.h"
#include "managed/engine/UI/RatioFitter.h"
#include "managed/engine/UI/Scrollbar.h"
#include "managed/engine/UI/Selectable.h"
#include "managed/engine/UI/Slider.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine::UI
{
// One closed form per element type the components store through (the input
// field's keyboard type is stored as an int).
#define DAZAZ_SET_VALUE(T) GenericMethod<T>("SetValueIfChanged", &PropertySetter::SetValueIfChangedByRef<T>)
// T is the pointed-to type: the form registered for Sprite is one over Sprite*, and its first
// argument is a Sprite*& slot. Passing Sprite* here would add one pointer level too many.
#define DAZAZ_SET_REFERENCE(T)                                                                                         \
    GenericMethod<T*>("SetReferenceIfChanged", &PropertySetter::SetReferenceIfChangedByRef<T>)

// A type without a line here has no closed form registered, though C++ code can still call the
// header templates directly, as AspectRatioFitter does with its AspectMode.
void PropertySetter::DefineClass(ro2ded::ClassBuilder<PropertySetter>& c)
{
    // Abstract together with Sealed is how .NET marks a static class: it can be neither created
    // nor derived from.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "PropertySetter")
        .Abstract()
        .Sealed()
        .Method("SetColorIfChanged", &PropertySetter::SetColorIfChangedByRef)
        .DAZAZ_SET_VALUE(bool)
        .DAZAZ_SET_VALUE(char16_t)
        .DAZAZ_SET_VALUE(int32_t)
        .DAZAZ_SET_VALUE(float)
        .DAZAZ_SET_VALUE(ColorBlock)
        .DAZAZ_SET_VALUE(Navigation)
        .DAZAZ_SET_VALUE(SpriteState)
        .DAZAZ_SET_VALUE(Selectable::Transition)
        .DAZAZ_SET_VALUE(Slider::Direction)
        .DAZAZ_SET_VALUE(Scrollbar::Direction)
        .DAZAZ_SET_VALUE(InputField::ContentType)
        .DAZAZ_SET_VALUE(InputField::InputType)
        .DAZAZ_SET_VALUE(InputField::CharacterValidation)
        .DAZAZ_SET_VALUE(InputField::LineType)
        .DAZAZ_SET_VALUE(Image::Type)
        .DAZAZ_SET_VALUE(Image::FillMethod)
        .DAZAZ_SET_VALUE(AspectRatioFitter::AspectMode)
        .DAZAZ_SET_VALUE(ContentSizeFitter::FitMode)
        .DAZAZ_SET_REFERENCE(System::Object)
        .DAZAZ_SET_REFERENCE(Sprite)
        .DAZAZ_SET_REFERENCE(Graphic)
        .DAZAZ_SET_REFERENCE(RectTransform)
        .DAZAZ_SET_REFERENCE(AnimationTriggers);
}
#undef DAZAZ_SET_VALUE
#undef DAZAZ_SET_REFERENCE
} // namespace DazazEngine::UI
