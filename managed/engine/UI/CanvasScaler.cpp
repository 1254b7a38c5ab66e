/*
 * Computes a scale factor and a reference pixels-per-unit value for a root canvas and pushes them
 * to it. Handle picks the path: a world canvas has its own, and other canvases follow the scale
 * mode, which works from a fixed factor, the screen size or the screen's DPI. Each path ends in
 * SetScaleFactor and SetReferencePixelsPerUnit, which remember the last value sent and skip
 * repeats. The property setters only store settings, so a change reaches the canvas at the next
 * Handle. Their limits are applied again after deserialization, because loaded data does not pass
 * through the setters.
 */
#include "managed/engine/UI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Display.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Screen.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine::UI
{
namespace canvas_scaler_detail
{
// Used for both the logarithm and the power that undoes it. The base does not affect the result as
// long as both use the same one.
const float kLogBase = 2.0f;

// Units per inch of a physical unit; 1 for a value that names none.
float UnitsPerInch(CanvasScaler::Unit unit)
{
    // Dividing a screen's dots per inch by this gives pixels per unit: at 96 DPI a point is 96 /
    // 72, about 1.33 pixels.
    switch (unit)
    {
    case CanvasScaler::Unit::Centimeters:
        return 2.54f;
    case CanvasScaler::Unit::Millimeters:
        return 25.4f;
    case CanvasScaler::Unit::Inches:
        return 1.0f;
    case CanvasScaler::Unit::Points:
        return 72.0f;
    case CanvasScaler::Unit::Picas:
        return 6.0f;
    }
    // Reached by a number outside the enum, which is then measured like inches.
    return 1.0f;
}

// Keeps a reference size off zero: it divides the screen size.
float AwayFromZero(float x)
{
    // The sign survives, so -0.000001 becomes -0.00001, while plain zero goes to the positive
    // side. NaN fails both tests and passes through, so callers check for finite values first.
    if (x > -0.00001f && x < 0.00001f)
        return x < 0.0f ? -0.00001f : 0.00001f;
    return x;
}
} // namespace canvas_scaler_detail

void CanvasScaler::set_referencePixelsPerUnit(float value)
{
    // A value that fails the check leaves the previous setting in place; the other setters here do
    // the same.
    if (LayoutValueIsFinite(this, "CanvasScaler.referencePixelsPerUnit", value))
        m_ReferencePixelsPerUnit = value;
}

void CanvasScaler::set_scaleFactor(float value)
{
    // Zero and negative factors become 0.01, the same floor that OnAfterDeserializeImpl applies to
    // stored data.
    if (LayoutValueIsFinite(this, "CanvasScaler.scaleFactor", value))
        m_ScaleFactor = value > 0.01f ? value : 0.01f;
}

void CanvasScaler::set_referenceResolution(Vector2 value)
{
    // The pair is taken or dropped as a whole, so one bad component also discards the good one.
    if (!LayoutValueIsFinite(this, "CanvasScaler.referenceResolution", value))
        return;
    // Adjusts each component separately: (0, 600) is stored as (0.00001, 600).
    m_ReferenceResolution =
        Vector2{canvas_scaler_detail::AwayFromZero(value.x), canvas_scaler_detail::AwayFromZero(value.y)};
}

void CanvasScaler::set_matchWidthOrHeight(float value)
{
    // Stored without clamping; the limit to 0..1 is applied where the weight is used. A value of
    // 1.5 reads back as 1.5 but acts as 1.
    if (LayoutValueIsFinite(this, "CanvasScaler.matchWidthOrHeight", value))
        m_MatchWidthOrHeight = value;
}

void CanvasScaler::set_fallbackScreenDPI(float value)
{
    // Takes effect only when the screen reports a DPI of zero.
    if (LayoutValueIsFinite(this, "CanvasScaler.fallbackScreenDPI", value))
        m_FallbackScreenDPI = value;
}

void CanvasScaler::set_defaultSpriteDPI(float value)
{
    // The floor of 1 keeps the divisor in HandleConstantPhysicalSizeImpl away from zero.
    if (LayoutValueIsFinite(this, "CanvasScaler.defaultSpriteDPI", value))
        m_DefaultSpriteDPI = value > 1.0f ? value : 1.0f;
}

void CanvasScaler::set_dynamicPixelsPerUnit(float value)
{
    // Used as the scale factor of world canvases; the three screen modes ignore it.
    if (LayoutValueIsFinite(this, "CanvasScaler.dynamicPixelsPerUnit", value))
        m_DynamicPixelsPerUnit = value;
}

void CanvasScaler::OnEnableImpl()
{
    // The canvas has to be fetched before Handle, which returns at once when there is none.
    m_Canvas = GetComponent<Canvas>();
    Handle();
}

void CanvasScaler::OnDisableImpl()
{
    // Puts the canvas back to neutral values. Going through the remembering setters also updates
    // their records, so enabling again sends the computed values anew.
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
}

void CanvasScaler::HandleImpl()
{
    // Also covers a canvas that has been destroyed since enabling. A nested canvas is left
    // untouched, since scaling is applied at the root.
    if (!DazazEngine::Object::ObjectToBool(m_Canvas) || !m_Canvas->get_isRootCanvas())
        return;
    // Render mode 2 takes the world path, and the scale mode is not consulted for it.
    if (m_Canvas->get_renderMode() == 2)
    {
        HandleWorldCanvas();
        return;
    }
    // Each mode has its own virtual slot, so a subclass can replace one without touching the
    // others. A number outside the enum does nothing, and the canvas keeps its last values.
    switch (m_UiScaleMode)
    {
    case ScaleMode::ConstantPixelSize:
        HandleConstantPixelSize();
        break;
    case ScaleMode::ScaleWithScreenSize:
        HandleScaleWithScreenSize();
        break;
    case ScaleMode::ConstantPhysicalSize:
        HandleConstantPhysicalSize();
        break;
    }
}

void CanvasScaler::HandleWorldCanvasImpl()
{
    // A world canvas gets its size from its place in the scene, so this factor sets the pixel
    // density of generated content such as text, and m_ScaleFactor plays no part.
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPixelSizeImpl()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreenSizeImpl()
{
    // Starts from the main screen's size, which stays in use unless another display is found
    // below.
    Vector2 screenSize{static_cast<float>(Screen::get_width()), static_cast<float>(Screen::get_height())};
    const int32_t displayIndex = m_Canvas->get_targetDisplay();
    // Has to run before the static display list is read on the next line.
    Display::EnsureStatics();
    // Display 0 is covered by the Screen size above. An index past the end, or a missing list,
    // also falls back to that size.
    if (displayIndex > 0 && Display::displays != nullptr && displayIndex < Display::displays->get_Length())
    {
        Display* display = Display::displays->At(displayIndex);
        screenSize = Vector2{static_cast<float>(display->DisplayGetRenderingWidth()),
                             static_cast<float>(display->DisplayGetRenderingHeight())};
    }
    float scaleFactor = 0.0f;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        using canvas_scaler_detail::kLogBase;
        // Blending logarithms lets opposite ratios cancel. For an 800x600 reference on a 1600x300
        // screen the ratios are 2 and 0.5 and the logs 1 and -1. A weight of 0.5 gives 0 and so a
        // scale of 1, where a plain average of the ratios would give 1.25.
        const float logWidth = Mathf::MathfLogBase(screenSize.x / m_ReferenceResolution.x, kLogBase);
        const float logHeight = Mathf::MathfLogBase(screenSize.y / m_ReferenceResolution.y, kLogBase);
        // Weight 0 follows the width alone, 1 the height alone.
        const float logWeightedAverage =
            logWidth + (logHeight - logWidth) * Mathf::MathfClamp(m_MatchWidthOrHeight, 0.0f, 1.0f);
        scaleFactor = Mathf::MathfPow(kLogBase, logWeightedAverage);
        break;
    }
    case ScreenMatchMode::Expand:
        // The smaller ratio keeps the whole reference area visible. For 800x600 on 1920x1080 the
        // ratios are 2.4 and 1.8; 1.8 makes the canvas about 1067x600 units, never smaller than
        // the reference on either axis.
        scaleFactor = std::min(screenSize.x / m_ReferenceResolution.x, screenSize.y / m_ReferenceResolution.y);
        break;
    case ScreenMatchMode::Shrink:
        // The larger ratio keeps the canvas within the reference area: the same screen at 2.4
        // gives 800x450 units, so part of the designed height is lost.
        scaleFactor = std::max(screenSize.x / m_ReferenceResolution.x, screenSize.y / m_ReferenceResolution.y);
        break;
    }
    SetScaleFactor(scaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPhysicalSizeImpl()
{
    float dpi = Screen::get_dpi();
    // A DPI of zero means the platform does not know it, so the fallback setting stands in.
    if (dpi == 0.0f)
        dpi = m_FallbackScreenDPI;
    // Despite its name this is a count of units per inch, not a property of the screen.
    const float targetDPI = canvas_scaler_detail::UnitsPerInch(m_PhysicalUnit);
    // Gives pixels per physical unit: 96 DPI with points yields about 1.33, so 72 units span one
    // inch.
    SetScaleFactor(dpi / targetDPI);
    // Sizes sprites physically as well. With 100 pixels per unit, points and a sprite DPI of 96
    // this is 100 * 72 / 96 = 75. A 96-pixel sprite at 100 pixels per unit then covers 96 / 100 *
    // 75 = 72 points, one inch.
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * targetDPI / m_DefaultSpriteDPI);
}

void CanvasScaler::SetScaleFactor(float scaleFactor)
{
    // An exact comparison is enough, because unchanged inputs compute the same float again. A
    // scale that other code writes to the canvas is not noticed here and stays until the computed
    // value changes.
    if (scaleFactor == m_PrevScaleFactor)
        return;
    ro2ded::NullCheck(m_Canvas)->set_scaleFactor(scaleFactor);
    // Recorded after the canvas has been given the value, so the record does not run ahead of it.
    m_PrevScaleFactor = scaleFactor;
}

// Works like SetScaleFactor with a record of its own, so a change in one value does not send the
// other again.
void CanvasScaler::SetReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit)
        return;
    ro2ded::NullCheck(m_Canvas)->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}

// Stored settings that are not finite would reach the canvas's scale, and
// stored ones past the setters' bounds would divide by zero there (a zero
// reference size or sprite DPI) or give it no size at all.
void CanvasScaler::OnAfterDeserializeImpl()
{
    // These repairs have to come before the range checks below: NaN fails every less-than test and
    // would slip past them. The last argument is the value used instead.
    RepairStoredLayoutValue(this, "m_ReferencePixelsPerUnit", m_ReferencePixelsPerUnit, 100.0f);
    RepairStoredLayoutValue(this, "m_ScaleFactor", m_ScaleFactor, 1.0f);
    RepairStoredLayoutValue(this, "m_ReferenceResolution", m_ReferenceResolution, Vector2{800, 600});
    RepairStoredLayoutValue(this, "m_MatchWidthOrHeight", m_MatchWidthOrHeight, 0.0f);
    RepairStoredLayoutValue(this, "m_FallbackScreenDPI", m_FallbackScreenDPI, 96.0f);
    RepairStoredLayoutValue(this, "m_DefaultSpriteDPI", m_DefaultSpriteDPI, 96.0f);
    RepairStoredLayoutValue(this, "m_DynamicPixelsPerUnit", m_DynamicPixelsPerUnit, 1.0f);
    ::Object* native = GetCachedNativePtr(this);
    // Without a native object there is nothing to attach a report to; the value is still
    // corrected.
    auto report = [native](const char* field, const core::string& what)
    {
        if (native != nullptr)
            ReportStoredValue(*native, field, what);
    };
    if (m_ScaleFactor < 0.01f)
    {
        // Reported before the assignment, because the message quotes the stored value.
        report("m_ScaleFactor", FormatString("%g is below 0.01; 0.01 is used", double(m_ScaleFactor)));
        m_ScaleFactor = 0.01f;
    }
    const Vector2 resolution{canvas_scaler_detail::AwayFromZero(m_ReferenceResolution.x),
                             canvas_scaler_detail::AwayFromZero(m_ReferenceResolution.y)};
    // Comparing with the adjusted copy shows whether anything moved, so a reference size that is
    // already usable is neither reported nor rewritten.
    if (resolution.x != m_ReferenceResolution.x || resolution.y != m_ReferenceResolution.y)
    {
        report("m_ReferenceResolution",
               FormatString("(%g, %g) is too close to zero; (%g, %g) is used", double(m_ReferenceResolution.x),
                            double(m_ReferenceResolution.y), double(resolution.x), double(resolution.y)));
        m_ReferenceResolution = resolution;
    }
    // The same bound as in set_defaultSpriteDPI; change both together.
    if (m_DefaultSpriteDPI < 1.0f)
    {
        report("m_DefaultSpriteDPI", FormatString("%g is below 1; 1 is used", double(m_DefaultSpriteDPI)));
        m_DefaultSpriteDPI = 1.0f;
    }
}

// This overload is picked by the enum type of the builder. A new scale mode needs a name here and
// a case in HandleImpl, or it will leave the canvas alone.
void DefineClass(ro2ded::ClassBuilder<CanvasScaler::ScaleMode>& c)
{
    typedef CanvasScaler::ScaleMode Mode;
    c.NestedIn<CanvasScaler>("ScaleMode")
        .Value("ConstantPixelSize", Mode::ConstantPixelSize)
        .Value("ScaleWithScreenSize", Mode::ScaleWithScreenSize)
        .Value("ConstantPhysicalSize", Mode::ConstantPhysicalSize);
}

// A new match mode also needs a case in HandleScaleWithScreenSizeImpl, where the factor starts at
// zero.
void DefineClass(ro2ded::ClassBuilder<CanvasScaler::ScreenMatchMode>& c)
{
    typedef CanvasScaler::ScreenMatchMode Mode;
    c.NestedIn<CanvasScaler>("ScreenMatchMode")
        .Value("MatchWidthOrHeight", Mode::MatchWidthOrHeight)
        .Value("Expand", Mode::Expand)
        .Value("Shrink", Mode::Shrink);
}

// A new unit also needs a case in UnitsPerInch, or it will be measured as inches.
void DefineClass(ro2ded::ClassBuilder<CanvasScaler::Unit>& c)
{
    typedef CanvasScaler::Unit Unit;
    c.NestedIn<CanvasScaler>("Unit")
        .Value("Centimeters", Unit::Centimeters)
        .Value("Millimeters", Unit::Millimeters)
        .Value("Inches", Unit::Inches)
        .Value("Points", Unit::Points)
        .Value("Picas", Unit::Picas);
}

void CanvasScaler::DefineClass(ro2ded::ClassBuilder<CanvasScaler>& c)
{
    typedef CanvasScaler Self;
    typedef EventSystems::UIBehaviour Base;
    // A MemberAttribute belongs to the Field before it, so the order of this chain matters. The
    // settings are marked SerializeField; the private m_Canvas and the two m_Prev records are not,
    // since they are working state that OnEnableImpl and the setters fill. Requiring a Canvas
    // component is what lets OnEnableImpl expect one on the same object. Virtual opens the new
    // Handle slots, while Override fills slots of the base and the serialization interface.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "CanvasScaler")
        .Parent<Base>()
        .Implements<ISerializationCallbackReceiver>()
        .Attribute<ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<ComponentMenuAttribute>(System::String::New("Layout/Canvas Scaler")); })
        .Attribute<ComponentRequirementAttribute>(
            []() -> Ro2DedObject* { return ro2ded::New<ComponentRequirementAttribute>(System::Type::Of<Canvas>()); })
        .Field("m_UiScaleMode", &Self::m_UiScaleMode, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Determines how UI elements in the Canvas are scaled.">)
        .Field("m_ReferencePixelsPerUnit", &Self::m_ReferencePixelsPerUnit, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<HoverTextAttribute>(
            &HoverText<
                "If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite will cover one unit "
                "in the UI.">)
        .Field("m_ScaleFactor", &Self::m_ScaleFactor, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Scales all UI elements in the Canvas by this factor.">)
        .Field("m_ReferenceResolution", &Self::m_ReferenceResolution, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<HoverTextAttribute>(
            &HoverText<
                "The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be "
                "scaled up, and if it's smaller, the UI will be scaled down. This is done in accordance with the "
                "Screen Match Mode.">)
        .Field("m_ScreenMatchMode", &Self::m_ScreenMatchMode, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<HoverTextAttribute>(
            &HoverText<"A mode used to scale the canvas area if the aspect ratio of the current resolution doesn't fit "
                       "the reference resolution.">)
        .Field("m_MatchWidthOrHeight", &Self::m_MatchWidthOrHeight, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<HoverTextAttribute>(
            &HoverText<"Determines if the scaling is using the width or height as reference, or a mix in between.">)
        .Field("m_PhysicalUnit", &Self::m_PhysicalUnit, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<HoverTextAttribute>(&HoverText<"The physical unit to specify positions and sizes in.">)
        .Field("m_FallbackScreenDPI", &Self::m_FallbackScreenDPI, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<HoverTextAttribute>(&HoverText<"The DPI to assume if the screen DPI is not known.">)
        .Field("m_DefaultSpriteDPI", &Self::m_DefaultSpriteDPI, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<HoverTextAttribute>(
            &HoverText<"The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that matches the "
                       "'Reference Pixels Per Unit' setting.">)
        .Field("m_DynamicPixelsPerUnit", &Self::m_DynamicPixelsPerUnit, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<HoverTextAttribute>(
            &HoverText<"The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as Text.">)
        .Field("m_Canvas", &Self::m_Canvas, ro2ded::kFieldPrivate)
        .Field("m_PrevScaleFactor", &Self::m_PrevScaleFactor, ro2ded::kFieldPrivate)
        .Field("m_PrevReferencePixelsPerUnit", &Self::m_PrevReferencePixelsPerUnit, ro2ded::kFieldPrivate)
        .Method("get_uiScaleMode", &Self::get_uiScaleMode)
        .Method("set_uiScaleMode", &Self::set_uiScaleMode)
        .Method("get_referencePixelsPerUnit", &Self::get_referencePixelsPerUnit)
        .Method("set_referencePixelsPerUnit", &Self::set_referencePixelsPerUnit)
        .Method("get_scaleFactor", &Self::get_scaleFactor)
        .Method("set_scaleFactor", &Self::set_scaleFactor)
        .Method("get_referenceResolution", &Self::get_referenceResolution)
        .Method("set_referenceResolution", &Self::set_referenceResolution)
        .Method("get_screenMatchMode", &Self::get_screenMatchMode)
        .Method("set_screenMatchMode", &Self::set_screenMatchMode)
        .Method("get_matchWidthOrHeight", &Self::get_matchWidthOrHeight)
        .Method("set_matchWidthOrHeight", &Self::set_matchWidthOrHeight)
        .Method("get_physicalUnit", &Self::get_physicalUnit)
        .Method("set_physicalUnit", &Self::set_physicalUnit)
        .Method("get_fallbackScreenDPI", &Self::get_fallbackScreenDPI)
        .Method("set_fallbackScreenDPI", &Self::set_fallbackScreenDPI)
        .Method("get_defaultSpriteDPI", &Self::get_defaultSpriteDPI)
        .Method("set_defaultSpriteDPI", &Self::set_defaultSpriteDPI)
        .Method("get_dynamicPixelsPerUnit", &Self::get_dynamicPixelsPerUnit)
        .Method("set_dynamicPixelsPerUnit", &Self::set_dynamicPixelsPerUnit)
        .Method("Update", &Self::Update)
        .Virtual("Handle", HandleSlot, &Self::HandleImpl)
        .Virtual("HandleWorldCanvas", HandleWorldCanvasSlot, &Self::HandleWorldCanvasImpl)
        .Virtual("HandleConstantPixelSize", HandleConstantPixelSizeSlot, &Self::HandleConstantPixelSizeImpl)
        .Virtual("HandleScaleWithScreenSize", HandleScaleWithScreenSizeSlot, &Self::HandleScaleWithScreenSizeImpl)
        .Virtual("HandleConstantPhysicalSize", HandleConstantPhysicalSizeSlot, &Self::HandleConstantPhysicalSizeImpl)
        .Method("SetScaleFactor", &Self::SetScaleFactor)
        .Method("SetReferencePixelsPerUnit", &Self::SetReferencePixelsPerUnit)
        .Override(Base::OnEnableSlot, &Self::OnEnableImpl)
        .Override(Base::OnDisableSlot, &Self::OnDisableImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Self::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Self::OnAfterDeserializeImpl);
}
} // namespace DazazEngine::UI
