/*
 * Builds the class records of the UI library's own types by naming them in packs passed to
 * DefineClasses, roughly one pack per feature area. DefineUIAssembly calls it last, after the
 * closed generic instances and the event system classes. Nested enums, events and helper classes
 * are listed in their own right beside the class that owns them, so a new nested type needs its
 * own entry. The owner's header has to be included above, since a name such as Image::Type can be
 * used just when Image is a complete type.
 */
#include "managed/engine/UI/UICoreClasses.h"

#include "managed/engine/UI/Button.h"
#include "managed/engine/UI/CanvasScaler.h"
#include "managed/engine/UI/CanvasUpdateRegistry.h"
#include "managed/engine/UI/ClipperRegistry.h"
#include "managed/engine/UI/ContentSizeFitter.h"
#include "managed/engine/UI/ControlRecords.h"
#include "managed/engine/UI/Dropdown.h"
#include "managed/engine/UI/Graphic.h"
#include "managed/engine/UI/GraphicRaycaster.h"
#include "managed/engine/UI/GridLayoutGroup.h"
#include "managed/engine/UI/HorizontalLayoutGroup.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/InputField.h"
#include "managed/engine/UI/LayoutElement.h"
#include "managed/engine/UI/LayoutGroup.h"
#include "managed/engine/UI/LayoutInterfaces.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/Mask.h"
#include "managed/engine/UI/MaskableGraphic.h"
#include "managed/engine/UI/MeshEffects.h"
#include "managed/engine/UI/PropertySetter.h"
#include "managed/engine/UI/RatioFitter.h"
#include "managed/engine/UI/RawImage.h"
#include "managed/engine/UI/RectMask2D.h"
#include "managed/engine/UI/ScrollRect.h"
#include "managed/engine/UI/Scrollbar.h"
#include "managed/engine/UI/Selectable.h"
#include "managed/engine/UI/Slider.h"
#include "managed/engine/UI/StencilMaterialCache.h"
#include "managed/engine/UI/Text.h"
#include "managed/engine/UI/Toggle.h"
#include "managed/engine/UI/VertexHelper.h"
#include "managed/engine/UI/VerticalLayoutGroup.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace DazazEngine::UI
{
void DefineUICoreClasses()
{
    // ObjectPool<LayoutRebuilder> is listed with its element type, not in the X-macro list of
    // UIGenericInstances.h, which holds the pools that need no UI component class.
    ro2ded::DefineClasses<CanvasUpdate, ICanvasElement, CanvasUpdateRegistry, IClipper, ClipperRegistry, Clipping,
                          ILayoutElement, ILayoutController, ILayoutGroup, ILayoutSelfController, ILayoutIgnorer,
                          LayoutUtility, LayoutRebuilder, ObjectPool<LayoutRebuilder>, VertexHelper>();
    // ListPool<Canvas*> is a class of its own, unrelated to the ListPool<Component*> of the
    // generic instances: each element type closes the template into a separate type that needs a
    // separate record.
    ro2ded::DefineClasses<IMeshModifier, IMaterialModifier, Graphic, GraphicRegistry, ListPool<Canvas*>,
                          GraphicRaycaster, GraphicRaycaster::BlockingObjects>();
    // The two pools at the end are closed over Mask and RectMask2D, which are defined in this same
    // pack.
    ro2ded::DefineClasses<StencilMaterialEntry, StencilMaterialCache, Misc, IClippable, IMaskable, MaskableGraphic,
                          MaskableGraphic::CullStateChangedEvent, Mask, MaskUtilities, CanvasRectCalculator, RectMask2D,
                          ListPool<Mask*>, ListPool<RectMask2D*>>();
    ro2ded::DefineClasses<Image::Type, Image::FillMethod, Image, BaseMeshEffect, Shadow, Outline, PositionAsUV1,
                          RawImage>();
    ro2ded::DefineClasses<ColorBlock, AnimationTriggers, FontData, FontUpdateTracker, Text>();
    // HorizontalOrVerticalLayoutGroup has a record of its own besides the horizontal and vertical
    // groups that follow it.
    ro2ded::DefineClasses<PropertySetter, LayoutElement, LayoutGroup, LayoutGroup::DelayedSetDirty,
                          HorizontalOrVerticalLayoutGroup, HorizontalLayoutGroup, VerticalLayoutGroup,
                          GridLayoutGroup::Corner, GridLayoutGroup::Axis, GridLayoutGroup::Constraint, GridLayoutGroup,
                          AspectRatioFitter::AspectMode, AspectRatioFitter, ContentSizeFitter::FitMode,
                          ContentSizeFitter, CanvasScaler::ScaleMode, CanvasScaler::ScreenMatchMode, CanvasScaler::Unit,
                          CanvasScaler>();
    // Button's two nested classes are entries like the rest; naming Button alone does not name
    // them.
    ro2ded::DefineClasses<NavigationMode, Navigation, SpriteState, Selectable::SelectionState, Selectable::Transition,
                          Selectable, Button, Button::ButtonClickedEvent, Button::FinishSubmit>();
    ro2ded::DefineClasses<Toggle::ToggleTransition, Toggle::ToggleEvent, Toggle, ToggleGroup,
                          ToggleGroup::ActiveToggleSequence>();
    // Slider::Axis, Scrollbar::Axis and GridLayoutGroup::Axis share a short name but are three
    // distinct types, so the qualifier matters and none can stand in for another. The same goes
    // for the two Direction enums.
    ro2ded::DefineClasses<Slider::Direction, Slider::Axis, Slider::SliderEvent, Slider>();
    ro2ded::DefineClasses<Scrollbar::Direction, Scrollbar::Axis, Scrollbar::ScrollbarValueEvent, Scrollbar::ClickRepeat,
                          Scrollbar>();
    ro2ded::DefineClasses<ScrollRect::MovementType, ScrollRect::ScrollbarVisibility, ScrollRect::ScrollRectEvent,
                          ScrollRect>();
    ro2ded::DefineClasses<Dropdown::OptionData, Dropdown::OptionDataList, Dropdown::DropdownEvent,
                          Dropdown::DropdownItem, Dropdown::DelayedDestroy, Dropdown>();
    // Ten nested types go with InputField, the longest such list here, so this is the pack to
    // check when one of them is added, renamed or removed.
    ro2ded::DefineClasses<InputField::ContentType, InputField::InputType, InputField::CharacterValidation,
                          InputField::LineType, InputField::EditState, InputField::SubmitEvent,
                          InputField::OnChangeEvent, InputField::OnValidateInput, InputField::CaretBlink,
                          InputField::MouseDragOutsideRect, InputField>();
}
} // namespace DazazEngine::UI
