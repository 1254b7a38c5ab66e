// Scene data of older versions stores some UI settings under earlier names
// (the image's sprite as "m_Frame", the raw image's texture as "m_Tex", a
// graphic's material as "m_Mat", the event system's first selection as
// "m_Selected", ...): data written under those names (with their type tree)
// loads into the current fields.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "managed/engine/Component.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/EventTrigger.h"
#include "managed/engine/UI/EventSystems/StandaloneInputModule.h"
#include "managed/engine/UI/EventSystems/TouchInputModule.h"
#include "managed/engine/UI/GraphicRaycaster.h"
#include "managed/engine/UI/GridLayoutGroup.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/InputField.h"
#include "managed/engine/UI/LayoutElement.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/MeshEffects.h"
#include "managed/engine/UI/RawImage.h"
#include "managed/engine/UI/ScrollRect.h"
#include "managed/engine/UI/Scrollbar.h"
#include "managed/engine/UI/Slider.h"
#include "managed/engine/UI/Text.h"
#include "managed/engine/UI/VerticalLayoutGroup.h"
#include "tests/support/LogCapture.h"

namespace ui_stored_names_tests
{
using DazazEngine::EventSystems::EventSystem;
using DazazEngine::EventSystems::EventTrigger;
using DazazEngine::EventSystems::StandaloneInputModule;
using DazazEngine::EventSystems::TouchInputModule;
using DazazEngine::UI::GraphicRaycaster;
using DazazEngine::UI::Image;
using DazazEngine::UI::RawImage;

// The stored layout of an older image and raw image.
struct OldImage : DazazEngine::MonoBehaviour
{
    // An object reference is written as a reference and resolved again on load, so the test can
    // expect the very same sprite pointer in the current image rather than an equal copy.
    DazazEngine::Sprite* m_Frame = nullptr;
    // This name is the same in the old and the current layout. It stands beside the renamed field
    // to show that one load handles both kinds together.
    Image::Type m_Type = Image::Type::Simple;
    // The string given to Field is the name that reaches the type tree and so the stored data. It
    // has to be spelled exactly as the older data has it, while the C++ member could be called
    // something else. A member left out of this list takes no part in the transfer. The other
    // layouts below are described in the same way.
    static void DefineClass(ro2ded::ClassBuilder<OldImage>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "OldImage")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Frame", &OldImage::m_Frame)
            .Field("m_Type", &OldImage::m_Type);
    }
};
// An image from a damaged file: a draw type and a fill method outside their
// lists, a fill amount that is not a number and an origin past the corners.
struct DamagedImage : DazazEngine::MonoBehaviour
{
    // The enumerations are held as plain integers here, so a number without an enumerator needs no
    // cast. The image accepts 0 to 3 for this field, and 9 is reported and read back as Simple.
    int32_t m_Type = 9;
    // A negative number checks the lower end of the range [0, 4]. Its replacement is 4, Radial360,
    // and not the first value as for m_Type, so the fallback belongs to the field and is no
    // general zero.
    int32_t m_FillMethod = -2;
    // NaN compares false with every number, so a plain clamp written with < and > would let it
    // through. It needs a test of its own, and the image then uses 1, a full fill.
    float m_FillAmount = std::numeric_limits<float>::quiet_NaN();
    // Origins count from 0, so 4 is one past the last of four corners. It is expected to load as
    // 0.
    int32_t m_FillOrigin = 4;
    static void DefineClass(ro2ded::ClassBuilder<DamagedImage>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "DamagedImage")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Type", &DamagedImage::m_Type)
            .Field("m_FillMethod", &DamagedImage::m_FillMethod)
            .Field("m_FillAmount", &DamagedImage::m_FillAmount)
            .Field("m_FillOrigin", &DamagedImage::m_FillOrigin);
    }
};

struct OldRawImage : DazazEngine::MonoBehaviour
{
    DazazEngine::Texture* m_Tex = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<OldRawImage>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "OldRawImage")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Tex", &OldRawImage::m_Tex);
    }
};

// Older layouts of a graphic (as an image), the raycaster and the event
// system's components.
struct OldGraphic : DazazEngine::MonoBehaviour
{
    // Loaded into an Image in the test, although the renamed setting is a graphic's: the former
    // name has to work through the derived class as well.
    DazazEngine::Material* m_Mat = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<OldGraphic>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "OldGraphic")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Mat", &OldGraphic::m_Mat);
    }
};
// Both names are spelled without the m_ prefix, unlike those of the other old components here. The
// initial values matter less than the test's own: it changes both before writing, so that a load
// that skips a field shows up.
struct OldGraphicRaycaster : DazazEngine::MonoBehaviour
{
    // True is also what a fresh raycaster reports, which the test asserts first. It therefore
    // stores false, the one value that proves the field was read.
    bool ignoreReversedGraphics = true;
    GraphicRaycaster::BlockingObjects blockingObjects = GraphicRaycaster::BlockingObjects::None;
    static void DefineClass(ro2ded::ClassBuilder<OldGraphicRaycaster>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "OldGraphicRaycaster")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("ignoreReversedGraphics", &OldGraphicRaycaster::ignoreReversedGraphics)
            .Field("blockingObjects", &OldGraphicRaycaster::blockingObjects);
    }
};
struct OldEventSystem : DazazEngine::MonoBehaviour
{
    // Refers to a game object and not to a component, so the test needs the managed wrapper of a
    // native object to fill it.
    DazazEngine::GameObject* m_Selected = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<OldEventSystem>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "OldEventSystem")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Selected", &OldEventSystem::m_Selected);
    }
};
// The standalone module stored its flag as the mobile one, the touch module
// as the standalone one.
struct OldStandaloneInputModule : DazazEngine::MonoBehaviour
{
    // Starts as false so that the true set by the test is a deliberate change. It is expected in
    // m_ForceModuleActive, the same target that the touch module's differently named flag has.
    bool m_AllowActivationOnMobileDevice = false;
    static void DefineClass(ro2ded::ClassBuilder<OldStandaloneInputModule>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "OldStandaloneInputModule")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_AllowActivationOnMobileDevice", &OldStandaloneInputModule::m_AllowActivationOnMobileDevice);
    }
};
// The counterpart of OldStandaloneInputModule. The two are kept as separate types because each
// stored name belongs to one module; a single layout with both flags could not show which name a
// module accepts.
struct OldTouchInputModule : DazazEngine::MonoBehaviour
{
    bool m_AllowActivationOnStandalone = false;
    static void DefineClass(ro2ded::ClassBuilder<OldTouchInputModule>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "OldTouchInputModule")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_AllowActivationOnStandalone", &OldTouchInputModule::m_AllowActivationOnStandalone);
    }
};

// A grid stored by older data (alignment under its former name) or by a
// damaged file: a count of no columns and a cell size that is not finite.
struct OldGridLayoutGroup : DazazEngine::MonoBehaviour
{
    // LowerRight lies at the far end of the anchors from UpperLeft, the fallback for a bad
    // alignment. A value lost through the renaming could therefore not pass for a loaded one.
    DazazEngine::TextAnchor m_Alignment = DazazEngine::TextAnchor::LowerRight;
    // A fixed column count is what makes the count below matter: with this constraint the grid has
    // to divide its children by that number.
    DazazEngine::UI::GridLayoutGroup::Constraint m_Constraint =
        DazazEngine::UI::GridLayoutGroup::Constraint::FixedColumnCount;
    // Zero is the nearest integer below the smallest usable count of 1. The grid reports it once
    // and goes on with 1.
    int32_t m_ConstraintCount = 0;
    // Only x is bad, yet the pair is replaced as a whole: (nan, 50) loads as (100, 100), and the
    // valid 50 is not kept.
    DazazEngine::Vector2 m_CellSize{std::numeric_limits<float>::quiet_NaN(), 50};
    static void DefineClass(ro2ded::ClassBuilder<OldGridLayoutGroup>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "OldGridLayoutGroup")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Alignment", &OldGridLayoutGroup::m_Alignment)
            .Field("m_Constraint", &OldGridLayoutGroup::m_Constraint)
            .Field("m_ConstraintCount", &OldGridLayoutGroup::m_ConstraintCount)
            .Field("m_CellSize", &OldGridLayoutGroup::m_CellSize);
    }
};
// Enumerations of a group from a damaged file: numbers that name no value.
struct DamagedGridLayoutGroup : DazazEngine::MonoBehaviour
{
    // Shortens the nested enumeration names in the members below; it adds nothing to the stored
    // layout.
    typedef DazazEngine::UI::GridLayoutGroup Grid;
    // The anchors run from 0 to 8, three to a row, so 9 is the first number past the end: 9 / 3
    // gives row 3, where only rows 0 to 2 exist.
    DazazEngine::TextAnchor m_ChildAlignment = static_cast<DazazEngine::TextAnchor>(9);
    // Corners run from 0 to 3. The value just below the range is used here, while the other
    // members of this layout go just above theirs.
    Grid::Corner m_StartCorner = static_cast<Grid::Corner>(-1);
    // There are two axes, 0 and 1, so 2 is the first number that names none.
    Grid::Axis m_StartAxis = static_cast<Grid::Axis>(2);
    // Constraints run from 0 to 2. The fallback 0 is Flexible, which needs no count, so this
    // layout can leave m_ConstraintCount out.
    Grid::Constraint m_Constraint = static_cast<Grid::Constraint>(3);
    static void DefineClass(ro2ded::ClassBuilder<DamagedGridLayoutGroup>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "DamagedGridLayoutGroup")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_ChildAlignment", &DamagedGridLayoutGroup::m_ChildAlignment)
            .Field("m_StartCorner", &DamagedGridLayoutGroup::m_StartCorner)
            .Field("m_StartAxis", &DamagedGridLayoutGroup::m_StartAxis)
            .Field("m_Constraint", &DamagedGridLayoutGroup::m_Constraint);
    }
};
// Read into a vertical group, which shows that the alignment check is not the grid's alone.
struct DamagedLinearLayoutGroup : DazazEngine::MonoBehaviour
{
    // In C++ the remainder keeps the sign of the dividend, so -4 % 3 is -1, a column left of the
    // first one. Together with the 9 above, this covers both ends of the range [0, 8].
    DazazEngine::TextAnchor m_ChildAlignment = static_cast<DazazEngine::TextAnchor>(-4);
    static void DefineClass(ro2ded::ClassBuilder<DamagedLinearLayoutGroup>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "DamagedLinearLayoutGroup")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_ChildAlignment", &DamagedLinearLayoutGroup::m_ChildAlignment);
    }
};
// Puts one unusable width beside a usable one, so the test can tell a repair of the single field
// from a reset of the whole element.
struct DamagedLayoutElement : DazazEngine::MonoBehaviour
{
    // An infinite width would spread through each sum a layout forms with it. It is replaced by
    // -1, a negative number that no real minimum width has.
    float m_MinWidth = std::numeric_limits<float>::infinity();
    // A finite value that has to arrive unchanged as 30.
    float m_PreferredWidth = 30;
    static void DefineClass(ro2ded::ClassBuilder<DamagedLayoutElement>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "DamagedLayoutElement")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_MinWidth", &DamagedLayoutElement::m_MinWidth)
            .Field("m_PreferredWidth", &DamagedLayoutElement::m_PreferredWidth);
    }
};

// A graphic's colour in a damaged scene.
struct DamagedGraphic : DazazEngine::MonoBehaviour
{
    // One component out of four is bad and the others are ordinary. The expected result is still
    // white in all four, so the 0.5 in red and blue is given up together with the NaN in green.
    DazazEngine::Color m_Color{0.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 1.0f};
    static void DefineClass(ro2ded::ClassBuilder<DamagedGraphic>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "DamagedGraphic")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Color", &DamagedGraphic::m_Color);
    }
};

// Repeat settings of a damaged scene: a rate and a delay that are not finite.
struct DamagedStandaloneInputModule : DazazEngine::MonoBehaviour
{
    // No ordered comparison with NaN is true, so a time check built on this rate would never pass.
    // The module falls back to 10.
    float m_InputActionsPerSecond = std::numeric_limits<float>::quiet_NaN();
    // Infinity is not NaN, so a check for NaN alone would miss it; no elapsed time ever reaches
    // such a delay. The fallback is 0.5.
    float m_RepeatDelay = std::numeric_limits<float>::infinity();
    static void DefineClass(ro2ded::ClassBuilder<DamagedStandaloneInputModule>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "DamagedStandaloneInputModule")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_InputActionsPerSecond", &DamagedStandaloneInputModule::m_InputActionsPerSecond)
            .Field("m_RepeatDelay", &DamagedStandaloneInputModule::m_RepeatDelay);
    }
};

// A scroll view, a scroll bar and a raw image from a damaged file: kinds
// out of their enums (the bar's navigation mode too), numbers that are not finite, a negative rate and a
// size past the track; the valid fields beside them load as stored.
struct DamagedScrollRect : DazazEngine::MonoBehaviour
{
    // The valid kinds are 0 to 2. The replacement for 7 is 1, Elastic, and not the first
    // enumerator.
    DazazEngine::UI::ScrollRect::MovementType m_MovementType =
        static_cast<DazazEngine::UI::ScrollRect::MovementType>(7);
    float m_Elasticity = std::numeric_limits<float>::quiet_NaN();
    // Finite but negative, so it passes a check for finite numbers and needs the separate rule of
    // being at least 0. The log words the two cases differently, and the value becomes 0.135.
    float m_DecelerationRate = -0.5f;
    float m_ScrollSensitivity = std::numeric_limits<float>::infinity();
    // Paired with a valid setting of the same enumeration for the other bar. The bad one falls
    // back to Permanent while its neighbour keeps what was stored.
    DazazEngine::UI::ScrollRect::ScrollbarVisibility m_HorizontalScrollbarVisibility =
        static_cast<DazazEngine::UI::ScrollRect::ScrollbarVisibility>(-1);
    DazazEngine::UI::ScrollRect::ScrollbarVisibility m_VerticalScrollbarVisibility =
        DazazEngine::UI::ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport;
    // The usable half of the two spacings: it must load as 4 and must not be mentioned in the log.
    float m_HorizontalScrollbarSpacing = 4;
    // Negative infinity checks that the sign makes no difference to the test for finite numbers.
    // The spacing becomes 0.
    float m_VerticalScrollbarSpacing = -std::numeric_limits<float>::infinity();
    static void DefineClass(ro2ded::ClassBuilder<DamagedScrollRect>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "DamagedScrollRect")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_MovementType", &DamagedScrollRect::m_MovementType)
            .Field("m_Elasticity", &DamagedScrollRect::m_Elasticity)
            .Field("m_DecelerationRate", &DamagedScrollRect::m_DecelerationRate)
            .Field("m_ScrollSensitivity", &DamagedScrollRect::m_ScrollSensitivity)
            .Field("m_HorizontalScrollbarVisibility", &DamagedScrollRect::m_HorizontalScrollbarVisibility)
            .Field("m_VerticalScrollbarVisibility", &DamagedScrollRect::m_VerticalScrollbarVisibility)
            .Field("m_HorizontalScrollbarSpacing", &DamagedScrollRect::m_HorizontalScrollbarSpacing)
            .Field("m_VerticalScrollbarSpacing", &DamagedScrollRect::m_VerticalScrollbarSpacing);
    }
};
// Mixes three kinds of outcome in one object: values replaced by a default (direction, value,
// navigation mode), a value brought back to its limit (size) and a value kept as stored (number of
// steps).
struct DamagedScrollbar : DazazEngine::MonoBehaviour
{
    DazazEngine::UI::Scrollbar::Direction m_Direction = static_cast<DazazEngine::UI::Scrollbar::Direction>(9);
    float m_Value = std::numeric_limits<float>::quiet_NaN();
    // A size is a share of the track in [0, 1]. The 1.5 is finite and only too large, so it ends
    // at the nearer limit, 1.
    float m_Size = 1.5f;
    // Valid, and expected both to load as 5 and to cause no message.
    int32_t m_NumberOfSteps = 5;
    // The mode is nested one level down inside a structure of its own, so its check has to reach
    // into m_Navigation; the message names it as m_Navigation.m_Mode. Mode 9 is outside [0, 4] and
    // becomes 3, Automatic. The four references stay null.
    DazazEngine::UI::Navigation m_Navigation{static_cast<DazazEngine::UI::NavigationMode>(9), nullptr, nullptr,
                                             nullptr, nullptr};
    static void DefineClass(ro2ded::ClassBuilder<DamagedScrollbar>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "DamagedScrollbar")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Navigation", &DamagedScrollbar::m_Navigation)
            .Field("m_Direction", &DamagedScrollbar::m_Direction)
            .Field("m_Value", &DamagedScrollbar::m_Value)
            .Field("m_Size", &DamagedScrollbar::m_Size)
            .Field("m_NumberOfSteps", &DamagedScrollbar::m_NumberOfSteps);
    }
};
struct DamagedRawImage : DazazEngine::MonoBehaviour
{
    // The values are x, y, width and height. NaN in y alone makes the rect unusable, and (0, 0, 1,
    // 1) replaces all of it, including the stored width of 0.5.
    DazazEngine::Rect m_UVRect{0.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 1};
    static void DefineClass(ro2ded::ClassBuilder<DamagedRawImage>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "DamagedRawImage")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_UVRect", &DamagedRawImage::m_UVRect);
    }
};

// A slider and a shadow from a damaged file: limits and a value that are not
// finite, a distance that is not a number and one beyond the limit.
struct DamagedSlider : DazazEngine::MonoBehaviour
{
    // The lower limit has to be repaired for the value to be bounded at all: with 0 in its place
    // and the stored upper limit of 10, the slider has the range [0, 10].
    float m_MinValue = -std::numeric_limits<float>::infinity();
    // The usable limit, which stays at 10 while the limit and the value around it are replaced.
    float m_MaxValue = 10;
    // NaN cannot be brought into a range by comparing it with the limits, so it is replaced by 0,
    // which lies within the repaired range.
    float m_Value = std::numeric_limits<float>::quiet_NaN();
    DazazEngine::UI::Slider::Direction m_Direction = static_cast<DazazEngine::UI::Slider::Direction>(7);
    // The same bad mode as the scroll bar's, here to show that the slider checks the navigation
    // settings as well.
    DazazEngine::UI::Navigation m_Navigation{static_cast<DazazEngine::UI::NavigationMode>(9), nullptr, nullptr,
                                             nullptr, nullptr};
    static void DefineClass(ro2ded::ClassBuilder<DamagedSlider>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "DamagedSlider")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Navigation", &DamagedSlider::m_Navigation)
            .Field("m_Direction", &DamagedSlider::m_Direction)
            .Field("m_MinValue", &DamagedSlider::m_MinValue)
            .Field("m_MaxValue", &DamagedSlider::m_MaxValue)
            .Field("m_Value", &DamagedSlider::m_Value);
    }
};
// Kept apart from FarShadow because the two are repaired differently: this distance is replaced by
// the default pair, the other is limited component by component.
struct DamagedShadow : DazazEngine::MonoBehaviour
{
    // The fallback is (1, -1), so the finite 2 is dropped too. It differs from -1, which lets the
    // test see that.
    DazazEngine::Vector2 m_EffectDistance{std::numeric_limits<float>::quiet_NaN(), 2};
    static void DefineClass(ro2ded::ClassBuilder<DamagedShadow>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "DamagedShadow")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_EffectDistance", &DamagedShadow::m_EffectDistance);
    }
};
struct FarShadow : DazazEngine::MonoBehaviour
{
    // 5000 is finite but beyond the limit of 600, while -2 is within it. The result (600, -2)
    // keeps the valid component, unlike the replacement of a distance with a NaN.
    DazazEngine::Vector2 m_EffectDistance{5000, -2};
    static void DefineClass(ro2ded::ClassBuilder<FarShadow>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "FarShadow")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_EffectDistance", &FarShadow::m_EffectDistance);
    }
};

// The input field's settings under their earlier names, beside a blink
// rate as a damaged file can hold it.
struct OldInputField : DazazEngine::MonoBehaviour
{
    // A reference to another component, the label that shows the text. It loads as
    // get_textComponent, so the old name must not be confused with the string, which was stored as
    // mValue.
    DazazEngine::UI::Text* text = nullptr;
    DazazEngine::UI::InputField::InputType inputType = DazazEngine::UI::InputField::InputType::Standard;
    // Held as a plain integer and compared as one by the test, which stores 4 and expects 4.
    int32_t keyboardType = 0;
    bool hideMobileInput = false;
    DazazEngine::UI::InputField::CharacterValidation validation =
        DazazEngine::UI::InputField::CharacterValidation::None;
    int32_t characterLimit = 0;
    // Fully transparent black at first; the test stores opaque red and looks at the red channel to
    // see that the colour came from the data.
    DazazEngine::Color selectionColor{0, 0, 0, 0};
    // A managed string, null until the test gives it one. It becomes the field's text.
    System::String* mValue = nullptr;
    // The current name and a usable rate. This is also the value a repair falls back to, so the
    // test overwrites it with infinity; otherwise 0.85 would be read back whether or not anything
    // was repaired.
    float m_CaretBlinkRate = 0.85f;
    static void DefineClass(ro2ded::ClassBuilder<OldInputField>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "OldInputField")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("text", &OldInputField::text)
            .Field("inputType", &OldInputField::inputType)
            .Field("keyboardType", &OldInputField::keyboardType)
            .Field("hideMobileInput", &OldInputField::hideMobileInput)
            .Field("validation", &OldInputField::validation)
            .Field("characterLimit", &OldInputField::characterLimit)
            .Field("selectionColor", &OldInputField::selectionColor)
            .Field("mValue", &OldInputField::mValue)
            .Field("m_CaretBlinkRate", &OldInputField::m_CaretBlinkRate);
    }
};

// Lets a managed object be the root of a transfer. The same template runs while the type tree is
// built, while the bytes are written and while they are read, so the three passes agree on the
// fields and their order.
struct ScriptRoot
{
    ScriptingObjectPtr object;
    // Selects the field list used for the object, so it has to be the class of that object. The
    // pointers are not owned: copying a ScriptRoot leaves both copies referring to the same
    // object.
    ScriptingClassPtr klass;
    // Old and current objects report the same root type. The tree written for an old layout
    // therefore has a root that fits the current object, and the differences lie in the fields
    // alone.
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <class T> void Transfer(T& transfer) { TransferScriptingObject(transfer, object, klass, nullptr); }
};

// Writes the old object with its type tree and reads the bytes into the
// current one as a loaded scene is read.
void WriteOldReadNew(ScriptRoot old, ScriptRoot current)
{
    // The tree describes the old object and not the current one. It is the reader's source for the
    // stored names; with a tree made from the current class the former names would never come up.
    TypeTree tree;
    GenerateTypeTree(old, tree, 0);
    // Both caches work on this one buffer, so it is declared before them and outlives them.
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter writeCache(bytes);
    BinaryWriteTransfer write(0);
    write.GetWriter().Init(writeCache);
    write.TransferRoot(old);
    // The writing has to be completed before the buffer is read: its size is used below as the end
    // of the readable data, and bytes still held back by the writer would be missing from it.
    write.GetWriter().CompleteWriting();

    MemoryCacheReader readCache(bytes);
    TypeTreeReadTransfer read;
    // The reader is given the stored tree before any data. It looks up fields by name in that tree
    // instead of assuming that the bytes follow the current class's layout.
    read.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    read.GetReader().Init(readCache, 0, bytes.size());
    // The root is passed by value, but it holds a pointer, so the values land in the caller's
    // object. Repairs and their log messages are expected to be finished when this function
    // returns, since the tests check right after it.
    read.TransferRoot(current);
    read.GetReader().End();
}

// Adds managed field serialization to the UI world, which the transfers of ScriptRoot go through.
class UIStoredNamesTest : public UIWorldTest
{
protected:
    void SetUp() override
    {
        // The world is set up first and the serialization placed on top of it; TearDown goes the
        // opposite way.
        UIWorldTest::SetUp();
        serialization = std::make_unique<ui_test_world::ManagedFieldSerialization>();
    }
    void TearDown() override
    {
        // Reset by hand, because the member's own destructor would run only after the base class's
        // TearDown, when the world is already gone.
        serialization.reset();
        UIWorldTest::TearDown();
    }
    std::unique_ptr<ui_test_world::ManagedFieldSerialization> serialization;
};

TEST_F(UIStoredNamesTest, TheImageSpriteAndRawImageTextureLoadFromTheirFormerNames)
{
    DazazEngine::Sprite* sprite = MakeSprite(16, 16, DazazEngine::Vector4{0, 0, 0, 0});
    auto* old = ro2ded::New<OldImage>();
    old->m_Frame = sprite;
    old->m_Type = Image::Type::Tiled;
    Image* image = AddManaged<Image>(MakeRect("image", 0, 0, 10, 10));
    // Shows that the image starts without a sprite, so the one found later can only come from the
    // stored data.
    ASSERT_EQ(nullptr, image->get_sprite());
    WriteOldReadNew(ScriptRoot{old, ro2ded::ClassOf<OldImage>()}, ScriptRoot{image, ro2ded::ClassOf<Image>()});
    EXPECT_EQ(sprite, image->get_sprite());
    EXPECT_EQ(Image::Type::Tiled, image->get_type());

    // The field is declared as a Texture and filled with a Texture2D, so the reference has to
    // survive being stored through the base type.
    auto* texture = ro2ded::New<DazazEngine::Texture2D>(4, 4);
    auto* oldRaw = ro2ded::New<OldRawImage>();
    oldRaw->m_Tex = texture;
    RawImage* raw = AddManaged<RawImage>(MakeRect("raw", 0, 0, 10, 10));
    WriteOldReadNew(ScriptRoot{oldRaw, ro2ded::ClassOf<OldRawImage>()}, ScriptRoot{raw, ro2ded::ClassOf<RawImage>()});
    EXPECT_EQ(texture, raw->get_texture());
}

TEST_F(UIStoredNamesTest, AnImageRepairsStoredSettingsItCannotDrawBy)
{
    Image* image = AddManaged<Image>(MakeRect("damaged", 0, 0, 10, 10));
    // Capturing starts before the load, because the messages are written while the settings are
    // read.
    LogCapture log;
    WriteOldReadNew(ScriptRoot{ro2ded::New<DamagedImage>(), ro2ded::ClassOf<DamagedImage>()},
                    ScriptRoot{image, ro2ded::ClassOf<Image>()});
    // The numbers trace as follows: type 9 becomes 0, method -2 becomes 4, amount NaN becomes 1
    // and origin 4 becomes 0. The first three are also looked up in the log below; the origin is
    // checked by its value alone.
    EXPECT_EQ(Image::Type::Simple, image->get_type());
    EXPECT_EQ(Image::FillMethod::Radial360, image->get_fillMethod());
    EXPECT_EQ(1.0f, image->get_fillAmount());
    EXPECT_EQ(0, image->get_fillOrigin());
    for (const char* line :
         {"'damaged': m_Type 9 is not in [0, 3]; 0 is used", "'damaged': m_FillMethod -2 is not in [0, 4]; 4 is used",
          "'damaged': m_FillAmount nan is not a number; 1 is used"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line << "\n" << log.ConsoleText();
}

TEST_F(UIStoredNamesTest, TheGraphicMaterialAndTheRaycasterSettingsLoadFromTheirFormerNames)
{
    DazazEngine::Material* material = MakeMaterial(false);
    auto* old = ro2ded::New<OldGraphic>();
    old->m_Mat = material;
    Image* image = AddManaged<Image>(MakeRect("image", 0, 0, 10, 10));
    WriteOldReadNew(ScriptRoot{old, ro2ded::ClassOf<OldGraphic>()}, ScriptRoot{image, ro2ded::ClassOf<Image>()});
    // The field and the getter are checked separately: a getter could return some default material
    // even if the stored one had not been loaded.
    EXPECT_EQ(material, image->m_Material);
    EXPECT_EQ(material, image->get_material());

    auto* oldRaycaster = ro2ded::New<OldGraphicRaycaster>();
    oldRaycaster->ignoreReversedGraphics = false;
    oldRaycaster->blockingObjects = GraphicRaycaster::BlockingObjects::All;
    GraphicRaycaster* raycaster = AddManaged<GraphicRaycaster>(canvasObject);
    ASSERT_NE(nullptr, raycaster);
    // Guards the check further down: if the raycaster began with false, reading back false would
    // prove nothing.
    ASSERT_TRUE(raycaster->get_ignoreReversedGraphics());
    WriteOldReadNew(ScriptRoot{oldRaycaster, ro2ded::ClassOf<OldGraphicRaycaster>()},
                    ScriptRoot{raycaster, ro2ded::ClassOf<GraphicRaycaster>()});
    EXPECT_FALSE(raycaster->get_ignoreReversedGraphics());
    EXPECT_EQ(GraphicRaycaster::BlockingObjects::All, raycaster->get_blockingObjects());
}

TEST_F(UIStoredNamesTest, TheEventSystemComponentsLoadFromTheirFormerNames)
{
    // MakeRect returns the native object, while the stored field refers to the managed one, so the
    // wrapper is fetched first.
    auto* selected = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(MakeRect("selected", 0, 0, 4, 4)));
    auto* oldSystem = ro2ded::New<OldEventSystem>();
    oldSystem->m_Selected = selected;
    // Created without a game object, unlike the components added with AddManaged. Loading the
    // fields needs no more than the managed instance.
    auto* system = ro2ded::New<EventSystem>();
    WriteOldReadNew(ScriptRoot{oldSystem, ro2ded::ClassOf<OldEventSystem>()},
                    ScriptRoot{system, ro2ded::ClassOf<EventSystem>()});
    EXPECT_EQ(selected, system->get_firstSelectedGameObject());

    // The trigger's entries are a list of a serializable class of the UI
    // assembly, which only a started scripting manager reads: here the field
    // is shown to carry its former name.
    const ro2ded::FieldInfo* delegates = ro2ded::FindField(ro2ded::ClassOf<EventTrigger>(), "m_Delegates");
    // The field is looked up by its name as text, so renaming it would yield null here; the loop
    // below reads through this pointer.
    ASSERT_NE(nullptr, delegates);
    // Only attributes of the wanted class are created, which is what makes the cast in the loop
    // valid. An entry without a class function is skipped before that function is called.
    std::vector<std::string> formerNames;
    for (const ro2ded::CustomAttribute& attribute : delegates->customAttributes)
        if (attribute.klass != nullptr &&
            attribute.klass() == ro2ded::ClassOf<DazazEngine::Serialization::FormerlySerializedAsAttribute>())
            formerNames.push_back(
                static_cast<DazazEngine::Serialization::FormerlySerializedAsAttribute*>(attribute.create())
                    ->get_oldName()
                    ->ToUtf8());
    // Comparing the whole list demands exactly one former name, so a missing, a misspelled and an
    // additional one all fail.
    EXPECT_EQ(std::vector<std::string>{"delegates"}, formerNames);

    auto* oldStandalone = ro2ded::New<OldStandaloneInputModule>();
    oldStandalone->m_AllowActivationOnMobileDevice = true;
    auto* standalone = ro2ded::New<StandaloneInputModule>();
    WriteOldReadNew(ScriptRoot{oldStandalone, ro2ded::ClassOf<OldStandaloneInputModule>()},
                    ScriptRoot{standalone, ro2ded::ClassOf<StandaloneInputModule>()});
    // The old flag spoke of mobile devices, the current one of forcing the module: the meaning is
    // carried over by the stored value alone, true staying true.
    EXPECT_TRUE(standalone->m_ForceModuleActive);

    auto* oldTouch = ro2ded::New<OldTouchInputModule>();
    oldTouch->m_AllowActivationOnStandalone = true;
    auto* touch = ro2ded::New<TouchInputModule>();
    WriteOldReadNew(ScriptRoot{oldTouch, ro2ded::ClassOf<OldTouchInputModule>()},
                    ScriptRoot{touch, ro2ded::ClassOf<TouchInputModule>()});
    EXPECT_TRUE(touch->m_ForceModuleActive);
}
// A colour that is not finite would reach the vertices as bytes nobody chose;
// graphics with stored settings of their own repair it as well.
TEST_F(UIStoredNamesTest, AGraphicLoadsAColourThatIsNotFiniteAsWhite)
{
    // Three classes derived from Graphic. Image, Text and RawImage each have settings of their
    // own, and each has to keep the colour check of the base in its loading.
    const std::vector<DazazEngine::UI::Graphic*> graphics = {
        AddManaged<Image>(MakeRect("image", 0, 0, 10, 10)),
        AddManaged<DazazEngine::UI::Text>(MakeRect("text", 0, 0, 10, 10)),
        AddManaged<DazazEngine::UI::RawImage>(MakeRect("raw", 0, 0, 10, 10)),
    };
    for (DazazEngine::UI::Graphic* graphic : graphics)
    {
        ASSERT_NE(nullptr, graphic);
        // A new capture for each graphic, so that the message of an earlier one cannot satisfy the
        // search for a later one.
        LogCapture log;
        // The list holds base pointers, so the class is asked from the object itself. Using the
        // class of Graphic would leave out the derived fields and the derived class's handling of
        // the load.
        WriteOldReadNew(ScriptRoot{ro2ded::New<DamagedGraphic>(), ro2ded::ClassOf<DamagedGraphic>()},
                        ScriptRoot{graphic, ro2ded::GetObjectClass(graphic)});
        const DazazEngine::Color c = graphic->get_color();
        const std::string name = graphic->get_name()->ToUtf8();
        EXPECT_EQ(1.0f, c.r) << name;
        EXPECT_EQ(1.0f, c.g) << name;
        EXPECT_EQ(1.0f, c.b) << name;
        EXPECT_EQ(1.0f, c.a) << name;
        EXPECT_NE(std::string::npos,
                  log.ConsoleText().find("m_Color (0.5, nan, 0.5, 1) is not finite; (1, 1, 1, 1) is used"))
            << name << ": " << log.ConsoleText();
    }
}

// A rate or delay that is not finite would stop a held direction from ever
// repeating.
TEST_F(UIStoredNamesTest, TheStandaloneModuleKeepsOnlyFiniteRepeatSettings)
{
    // The module shares its game object with an event system, and the object's name is what the
    // setter messages are expected to quote.
    GameObject* events = MakeRect("events", 0, 0, 4, 4);
    ASSERT_NE(nullptr, AddManaged<EventSystem>(events));
    StandaloneInputModule* module = AddManaged<StandaloneInputModule>(events);
    ASSERT_NE(nullptr, module);
    LogCapture log;
    WriteOldReadNew(
        ScriptRoot{ro2ded::New<DamagedStandaloneInputModule>(), ro2ded::ClassOf<DamagedStandaloneInputModule>()},
        ScriptRoot{module, ro2ded::ClassOf<StandaloneInputModule>()});
    EXPECT_FLOAT_EQ(10, module->get_inputActionsPerSecond());
    EXPECT_FLOAT_EQ(0.5f, module->get_repeatDelay());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("m_InputActionsPerSecond nan is not finite; 10 is used"))
        << log.ConsoleText();
    EXPECT_NE(std::string::npos, log.ConsoleText().find("m_RepeatDelay inf is not finite; 0.5 is used"))
        << log.ConsoleText();

    // The setters are tested after the load. Valid values that differ from the defaults 10 and 0.5
    // come first, so the later check can tell a kept value from a reset one.
    module->set_inputActionsPerSecond(20);
    module->set_repeatDelay(0.25f);
    // A bad value given to a setter is handled unlike a stored one: it is refused and the previous
    // value stays, so the rate remains 20 and the delay 0.25. Loading has no earlier value to
    // trust and takes the default.
    module->set_inputActionsPerSecond(-std::numeric_limits<float>::infinity());
    module->set_repeatDelay(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(20, module->get_inputActionsPerSecond());
    EXPECT_FLOAT_EQ(0.25f, module->get_repeatDelay());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("StandaloneInputModule.inputActionsPerSecond of 'events'"))
        << log.ConsoleText();
    EXPECT_NE(std::string::npos, log.ConsoleText().find("StandaloneInputModule.repeatDelay of 'events'"))
        << log.ConsoleText();
}

TEST_F(UIStoredNamesTest, TheInputFieldSettingsLoadFromTheirFormerNames)
{
    using DazazEngine::UI::InputField;
    GameObject* go = MakeRect("field", 0, 0, 100, 20);
    // The label is a child of the field's object, and the stored reference is expected to lead
    // back to this same component.
    DazazEngine::UI::Text* label = AddManaged<DazazEngine::UI::Text>(MakeRect("label", 0, 0, 100, 20, go));
    auto* old = ro2ded::New<OldInputField>();
    old->text = label;
    // Each setting is given a value other than the one OldInputField starts with, so a name that
    // is not recognised shows as a wrong value.
    old->inputType = InputField::InputType::Password;
    old->keyboardType = 4;
    old->hideMobileInput = true;
    old->validation = InputField::CharacterValidation::Integer;
    old->characterLimit = 7;
    old->selectionColor = DazazEngine::Color{1, 0, 0, 1};
    // Two digits satisfy both restrictions stored beside them, integer characters and at most 7 of
    // them, so the text has no reason to be altered.
    old->mValue = System::String::New("12");
    old->m_CaretBlinkRate = std::numeric_limits<float>::infinity();
    InputField* field = AddManaged<InputField>(go);
    ASSERT_NE(nullptr, field);
    LogCapture log;
    WriteOldReadNew(ScriptRoot{old, ro2ded::ClassOf<OldInputField>()},
                    ScriptRoot{field, ro2ded::ClassOf<InputField>()});
    EXPECT_EQ(label, field->get_textComponent());
    EXPECT_EQ(InputField::InputType::Password, field->get_inputType());
    EXPECT_EQ(4, field->get_keyboardType());
    // Read from the field directly, which checks the loaded value itself and not what a getter
    // might make of it.
    EXPECT_TRUE(field->m_HideMobileInput);
    EXPECT_EQ(InputField::CharacterValidation::Integer, field->get_characterValidation());
    EXPECT_EQ(7, field->get_characterLimit());
    EXPECT_EQ(1.0f, field->get_selectionColor().r);
    EXPECT_EQ("12", field->get_text()->ToUtf8());
    // An infinite rate leaves no blink period, so the caret would never show.
    EXPECT_FLOAT_EQ(0.85f, field->get_caretBlinkRate());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("m_CaretBlinkRate inf is not finite; 0.85 is used"))
        << log.ConsoleText();
}

TEST_F(UIStoredNamesTest, LayoutGroupsLoadTheFormerAlignmentAndRepairCountsAndSizesTheyCannotUse)
{
    using DazazEngine::UI::GridLayoutGroup;
    GameObject* gridObject = MakeRect("grid", 0, 0, 250, 400);
    GridLayoutGroup* grid = AddManaged<GridLayoutGroup>(gridObject);
    ASSERT_NE(nullptr, grid);
    std::vector<DazazEngine::RectTransform*> children;
    // The children exist before the load, so the layout pass further down has two cells to
    // arrange.
    for (const char* name : {"a", "b"})
        children.push_back(RectOf(MakeRect(name, 0, 0, 10, 10, gridObject)));
    LogCapture log;
    WriteOldReadNew(ScriptRoot{ro2ded::New<OldGridLayoutGroup>(), ro2ded::ClassOf<OldGridLayoutGroup>()},
                    ScriptRoot{grid, ro2ded::ClassOf<GridLayoutGroup>()});
    EXPECT_EQ(DazazEngine::TextAnchor::LowerRight, grid->get_childAlignment());
    EXPECT_EQ(GridLayoutGroup::Constraint::FixedColumnCount, grid->get_constraint());
    // A count below 1 would leave the grid no column to count children by.
    EXPECT_EQ(1, grid->get_constraintCount());
    EXPECT_EQ(1, log.CountMessages("'grid': m_ConstraintCount 0 is below 1; 1 is used", kLogTypeError))
        << log.ConsoleText();
    // Both components are checked because the stored 50 was usable by itself; finding 100 in y
    // shows that the size is replaced as a pair.
    EXPECT_FLOAT_EQ(100, grid->get_cellSize().x);
    EXPECT_FLOAT_EQ(100, grid->get_cellSize().y);
    EXPECT_NE(std::string::npos, log.ConsoleText().find("m_CellSize (nan, 50) is not finite; (100, 100) is used"))
        << log.ConsoleText();

    // One column: the two children one above the other.
    DazazEngine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(gridObject));
    // With one column both children share x, and the second sits one cell height lower. For
    // example, a first child at y = -50 puts the second at -150, as y grows upwards and the
    // repaired cells are 100 high.
    EXPECT_FLOAT_EQ(children[0]->get_anchoredPosition().x, children[1]->get_anchoredPosition().x);
    EXPECT_FLOAT_EQ(children[0]->get_anchoredPosition().y - 100, children[1]->get_anchoredPosition().y);

    DazazEngine::UI::LayoutElement* element =
        AddManaged<DazazEngine::UI::LayoutElement>(MakeRect("element", 0, 0, 10, 10));
    WriteOldReadNew(ScriptRoot{ro2ded::New<DamagedLayoutElement>(), ro2ded::ClassOf<DamagedLayoutElement>()},
                    ScriptRoot{element, ro2ded::ClassOf<DazazEngine::UI::LayoutElement>()});
    // -1 in place of infinity, while the preferred width beside it is still the stored 30: the
    // element repairs field by field.
    EXPECT_FLOAT_EQ(-1, element->get_minWidthImpl());
    EXPECT_FLOAT_EQ(30, element->get_preferredWidthImpl());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("m_MinWidth inf is not finite; -1 is used"))
        << log.ConsoleText();
    // The grid's marks leave the layout queue with this test.
    gridObject->Deactivate(kNormalDeactivate);
    DazazEngine::Canvas::SendWillRenderCanvases();
}

// A stored alignment row of 3 would put the children below the rect, a
// column of -1 to the left of it; corners, axes and constraints that name no
// value are as unknown to the grid.
TEST_F(UIStoredNamesTest, LayoutGroupsTakeTheFirstValueForStoredEnumerationsThatNameNone)
{
    using DazazEngine::TextAnchor;
    using DazazEngine::UI::GridLayoutGroup;
    using DazazEngine::UI::VerticalLayoutGroup;
    GameObject* gridObject = MakeRect("grid", 0, 0, 250, 400);
    GridLayoutGroup* grid = AddManaged<GridLayoutGroup>(gridObject);
    GameObject* columnObject = MakeRect("column", 0, 0, 250, 400);
    VerticalLayoutGroup* column = AddManaged<VerticalLayoutGroup>(columnObject);
    // Both components are checked at once, before either is loaded into.
    ASSERT_TRUE(grid != nullptr && column != nullptr);
    DazazEngine::RectTransform* cell = RectOf(MakeRect("cell", 0, 0, 10, 10, gridObject));
    LogCapture log;
    // Each group is loaded from its own damaged layout under one capture. The messages begin with
    // the object's name, which keeps the grid's alignment report apart from the column's.
    WriteOldReadNew(ScriptRoot{ro2ded::New<DamagedGridLayoutGroup>(), ro2ded::ClassOf<DamagedGridLayoutGroup>()},
                    ScriptRoot{grid, ro2ded::ClassOf<GridLayoutGroup>()});
    WriteOldReadNew(ScriptRoot{ro2ded::New<DamagedLinearLayoutGroup>(), ro2ded::ClassOf<DamagedLinearLayoutGroup>()},
                    ScriptRoot{column, ro2ded::ClassOf<VerticalLayoutGroup>()});
    EXPECT_EQ(TextAnchor::UpperLeft, grid->get_childAlignment());
    EXPECT_EQ(GridLayoutGroup::Corner::UpperLeft, grid->get_startCorner());
    EXPECT_EQ(GridLayoutGroup::Axis::Horizontal, grid->get_startAxis());
    EXPECT_EQ(GridLayoutGroup::Constraint::Flexible, grid->get_constraint());
    EXPECT_EQ(TextAnchor::UpperLeft, column->get_childAlignment());
    // The ranges in the messages include both ends, so the stored 9, 2 and 3 are each one past the
    // last valid number. Each line has to appear exactly once and as an error.
    const char* const lines[] = {
        "'grid': m_ChildAlignment 9 is not in [0, 8]; 0 is used",
        "'grid': m_StartCorner -1 is not in [0, 3]; 0 is used",
        "'grid': m_StartAxis 2 is not in [0, 1]; 0 is used",
        "'grid': m_Constraint 3 is not in [0, 2]; 0 is used",
        "'column': m_ChildAlignment -4 is not in [0, 8]; 0 is used",
    };
    for (const char* line : lines)
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line << "\n" << log.ConsoleText();

    // The one cell sits in the upper left corner of the padded rect.
    DazazEngine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(gridObject));
    const DazazEngine::Vector2 position = cell->get_anchoredPosition();
    const DazazEngine::Vector2 size = cell->get_sizeDelta();
    const DazazEngine::Vector2 pivot = cell->get_pivot();
    // The position refers to the pivot, so the pivot's share of the size is taken off to reach the
    // left edge. A cell 100 wide with its pivot in the middle sits at x = 50, and 50 - 0.5 * 100 =
    // 0.
    EXPECT_FLOAT_EQ(0, position.x - pivot.x * size.x);
    // The same for the top edge, where y counts downwards as negative and the part above the pivot
    // is 1 - pivot.y. At y = -50 with a height of 100 this is 50 - 0.5 * 100 = 0.
    EXPECT_FLOAT_EQ(0, -position.y - (1 - pivot.y) * size.y);
    // Both groups are switched off before the canvas callback runs, so neither is left waiting in
    // the layout queue for a following test.
    gridObject->Deactivate(kNormalDeactivate);
    columnObject->Deactivate(kNormalDeactivate);
    DazazEngine::Canvas::SendWillRenderCanvases();
}

TEST_F(UIStoredNamesTest, DamagedScrollViewBarAndRawImageSettingsAreReportedAndReplaced)
{
    using DazazEngine::UI::Scrollbar;
    using DazazEngine::UI::ScrollRect;
    // One capture covers all three loads. The object names 'view', 'bar' and 'raw' in the messages
    // tell which component reported what.
    LogCapture log;
    ScrollRect* view = AddManaged<ScrollRect>(MakeRect("view", 0, 0, 100, 100));
    WriteOldReadNew(ScriptRoot{ro2ded::New<DamagedScrollRect>(), ro2ded::ClassOf<DamagedScrollRect>()},
                    ScriptRoot{view, ro2ded::ClassOf<ScrollRect>()});
    Scrollbar* bar = AddManaged<Scrollbar>(MakeRect("bar", 0, 0, 100, 20));
    WriteOldReadNew(ScriptRoot{ro2ded::New<DamagedScrollbar>(), ro2ded::ClassOf<DamagedScrollbar>()},
                    ScriptRoot{bar, ro2ded::ClassOf<Scrollbar>()});
    RawImage* raw = AddManaged<RawImage>(MakeRect("raw", 0, 0, 10, 10));
    WriteOldReadNew(ScriptRoot{ro2ded::New<DamagedRawImage>(), ro2ded::ClassOf<DamagedRawImage>()},
                    ScriptRoot{raw, ro2ded::ClassOf<RawImage>()});

    // The replacements are the settings' own defaults and differ from field to field: 1 for the
    // movement, 0.1 for the elasticity, 0.135 for the deceleration and 1 for the sensitivity.
    EXPECT_EQ(ScrollRect::MovementType::Elastic, view->get_movementType());
    EXPECT_FLOAT_EQ(0.1f, view->get_elasticity());
    EXPECT_FLOAT_EQ(0.135f, view->get_decelerationRate());
    EXPECT_FLOAT_EQ(1.0f, view->get_scrollSensitivity());
    EXPECT_EQ(ScrollRect::ScrollbarVisibility::Permanent, view->get_horizontalScrollbarVisibility());
    // This and the horizontal spacing below were valid in the same object, so the repairs around
    // them must leave them alone.
    EXPECT_EQ(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport, view->get_verticalScrollbarVisibility());
    EXPECT_FLOAT_EQ(4.0f, view->get_horizontalScrollbarSpacing());
    EXPECT_FLOAT_EQ(0.0f, view->get_verticalScrollbarSpacing());
    EXPECT_EQ(Scrollbar::Direction::LeftToRight, bar->get_direction());
    EXPECT_FLOAT_EQ(0.0f, bar->get_value());
    EXPECT_FLOAT_EQ(1.0f, bar->get_size());
    EXPECT_EQ(5, bar->get_numberOfSteps());
    EXPECT_EQ(DazazEngine::UI::NavigationMode::Automatic, bar->get_navigation().get_mode());
    // Besides y, which was the bad number, the width is checked: 1 in place of the stored 0.5
    // shows that the whole rect was replaced.
    EXPECT_FLOAT_EQ(0.0f, raw->get_uvRect().m_YMin);
    EXPECT_FLOAT_EQ(1.0f, raw->get_uvRect().m_Width);

    const char* const lines[] = {
        "'view': m_MovementType 7 is not in [0, 2]; 1 is used",
        "'view': m_Elasticity nan is not finite; 0.1 is used",
        "'view': m_DecelerationRate -0.5 is not at least 0; 0.135 is used",
        "'view': m_ScrollSensitivity inf is not finite; 1 is used",
        "'view': m_HorizontalScrollbarVisibility -1 is not in [0, 2]; 0 is used",
        "'view': m_VerticalScrollbarSpacing -inf is not finite; 0 is used",
        "'bar': m_Direction 9 is not in [0, 3]; 0 is used",
        "'bar': m_Value nan is not finite; 0 is used",
        "'bar': m_Size 1.5 is not in [0, 1]; 1 is used",
        "'bar': m_Navigation.m_Mode 9 is not in [0, 4]; 3 is used",
        "'raw': m_UVRect (0.5, nan, 0.5, 1) is not finite; (0, 0, 1, 1) is used",
    };
    for (const char* line : lines)
        EXPECT_NE(std::string::npos, log.ConsoleText().find(line)) << line << "\n" << log.ConsoleText();
    // The names are searched without a value, so any message about these two valid fields would
    // fail the test, whatever it says.
    EXPECT_EQ(std::string::npos, log.ConsoleText().find("m_HorizontalScrollbarSpacing")) << log.ConsoleText();
    EXPECT_EQ(std::string::npos, log.ConsoleText().find("m_NumberOfSteps")) << log.ConsoleText();
}

TEST_F(UIStoredNamesTest, ASliderAndAShadowRepairNumbersTheyCannotUse)
{
    using DazazEngine::UI::Shadow;
    using DazazEngine::UI::Slider;
    GameObject* sliderObject = MakeRect("slider", 0, 0, 100, 20);
    Slider* slider = AddManaged<Slider>(sliderObject);
    ASSERT_NE(nullptr, slider);
    LogCapture log;
    WriteOldReadNew(ScriptRoot{ro2ded::New<DamagedSlider>(), ro2ded::ClassOf<DamagedSlider>()},
                    ScriptRoot{slider, ro2ded::ClassOf<Slider>()});
    // The lower limit goes from -inf to 0 and the upper one stays at 10. The value is 0 after its
    // own repair and so within the limits.
    EXPECT_FLOAT_EQ(0, slider->get_minValue());
    EXPECT_FLOAT_EQ(10, slider->get_maxValue());
    EXPECT_FLOAT_EQ(0, slider->get_value());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("m_MinValue -inf is not finite; 0 is used"))
        << log.ConsoleText();
    EXPECT_NE(std::string::npos, log.ConsoleText().find("m_Value nan is not finite; 0 is used")) << log.ConsoleText();
    // The selectable's own stored settings are checked too.
    EXPECT_EQ(DazazEngine::UI::Slider::Direction::LeftToRight, slider->get_direction());
    // The mode is read from the nested field, after the load has replaced 9 by 3.
    EXPECT_EQ(DazazEngine::UI::NavigationMode::Automatic, slider->get_navigation().m_Mode);
    EXPECT_NE(std::string::npos, log.ConsoleText().find("m_Direction 7 is not in [0, 3]; 0 is used"))
        << log.ConsoleText();
    EXPECT_NE(std::string::npos, log.ConsoleText().find("m_Navigation.m_Mode 9 is not in [0, 4]; 3 is used"))
        << log.ConsoleText();

    Shadow* shadow = AddManaged<Shadow>(MakeRect("shadowed", 0, 0, 10, 10));
    WriteOldReadNew(ScriptRoot{ro2ded::New<DamagedShadow>(), ro2ded::ClassOf<DamagedShadow>()},
                    ScriptRoot{shadow, ro2ded::ClassOf<Shadow>()});
    EXPECT_FLOAT_EQ(1, shadow->get_effectDistance().x);
    EXPECT_FLOAT_EQ(-1, shadow->get_effectDistance().y);
    EXPECT_NE(std::string::npos, log.ConsoleText().find("m_EffectDistance (nan, 2) is not finite; (1, -1) is used"))
        << log.ConsoleText();
    // The second load goes into the same shadow, which now holds (1, -1). Finding (600, -2) shows
    // that both components were read anew and only x was limited.
    WriteOldReadNew(ScriptRoot{ro2ded::New<FarShadow>(), ro2ded::ClassOf<FarShadow>()},
                    ScriptRoot{shadow, ro2ded::ClassOf<Shadow>()});
    EXPECT_FLOAT_EQ(600, shadow->get_effectDistance().x);
    EXPECT_FLOAT_EQ(-2, shadow->get_effectDistance().y);
    EXPECT_NE(std::string::npos, log.ConsoleText().find("m_EffectDistance (5000, -2) is beyond 600; (600, -2) is used"))
        << log.ConsoleText();
}
} // namespace ui_stored_names_tests
