/*
 * Declares a UI component that does its scaling work from Update. Update calls Handle, and Handle
 * goes through a virtual slot instead of calling HandleImpl directly, as do the four mode-specific
 * wrappers with theirs. The settings are plain fields: the getters return them as stored, and the
 * short setters store the value without touching the canvas. A changed setting therefore has to be
 * read again by a later pass before it can show on screen.
 */
#pragma once

#include "managed/engine/Canvas.h"
#include "managed/engine/UI/EventSystems/UIBehaviour.h"

namespace DazazEngine::UI
{
// Sets its root canvas's scale factor and reference pixels per unit every
// frame, so that a UI made for one resolution or physical size fits the
// real screen. It writes the canvas only when a value changes.
struct CanvasScaler : EventSystems::UIBehaviour
{
    enum class ScaleMode : int32_t
    {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1,
        ConstantPhysicalSize = 2,
    };
    enum class ScreenMatchMode : int32_t
    {
        MatchWidthOrHeight = 0,
        Expand = 1,
        Shrink = 2,
    };
    enum class Unit : int32_t
    {
        Centimeters = 0,
        Millimeters = 1,
        Inches = 2,
        Points = 3,
        Picas = 4,
    };

    // Static inline lets these slots be defined in the header and still be one object shared by
    // every source file that includes it. Call the wrapper, not the Impl method, when an override
    // in a derived class must be honoured.
    static inline ro2ded::VirtualSlot<void()> HandleSlot;
    static inline ro2ded::VirtualSlot<void()> HandleWorldCanvasSlot;
    static inline ro2ded::VirtualSlot<void()> HandleConstantPixelSizeSlot;
    static inline ro2ded::VirtualSlot<void()> HandleScaleWithScreenSizeSlot;
    static inline ro2ded::VirtualSlot<void()> HandleConstantPhysicalSizeSlot;

    // The defaults here form a complete configuration. Most enum defaults are the zero value, but
    // m_PhysicalUnit starts at Points, which is 3, so zeroed memory would mean Centimeters
    // instead.
    ScaleMode m_UiScaleMode = ScaleMode::ConstantPixelSize;
    float m_ReferencePixelsPerUnit = 100.0f;
    float m_ScaleFactor = 1.0f;
    Vector2 m_ReferenceResolution{800, 600};
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0.0f;
    Unit m_PhysicalUnit = Unit::Points;
    float m_FallbackScreenDPI = 96.0f;
    float m_DefaultSpriteDPI = 96.0f;
    float m_DynamicPixelsPerUnit = 1.0f;
    Canvas* m_Canvas = nullptr;
    // These start at 1 and 100, the same numbers as m_ScaleFactor and m_ReferencePixelsPerUnit
    // above. Keep the pairs equal if a default changes.
    float m_PrevScaleFactor = 1.0f;
    float m_PrevReferencePixelsPerUnit = 100.0f;

    ScaleMode get_uiScaleMode() { return m_UiScaleMode; }
    // Stores the value unchecked, so a number cast from outside the enum is kept as it is.
    void set_uiScaleMode(ScaleMode value) { m_UiScaleMode = value; }
    float get_referencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value);
    float get_scaleFactor() { return m_ScaleFactor; }
    void set_scaleFactor(float value);
    Vector2 get_referenceResolution() { return m_ReferenceResolution; }
    void set_referenceResolution(Vector2 value);
    ScreenMatchMode get_screenMatchMode() { return m_ScreenMatchMode; }
    void set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    float get_matchWidthOrHeight() { return m_MatchWidthOrHeight; }
    void set_matchWidthOrHeight(float value);
    Unit get_physicalUnit() { return m_PhysicalUnit; }
    void set_physicalUnit(Unit value) { m_PhysicalUnit = value; }
    float get_fallbackScreenDPI() { return m_FallbackScreenDPI; }
    void set_fallbackScreenDPI(float value);
    float get_defaultSpriteDPI() { return m_DefaultSpriteDPI; }
    void set_defaultSpriteDPI(float value);
    float get_dynamicPixelsPerUnit() { return m_DynamicPixelsPerUnit; }
    void set_dynamicPixelsPerUnit(float value);

    void OnEnableImpl();
    void OnDisableImpl();
    void Update() { Handle(); }

    void Handle() { HandleSlot(this); }
    void HandleWorldCanvas() { HandleWorldCanvasSlot(this); }
    void HandleConstantPixelSize() { HandleConstantPixelSizeSlot(this); }
    void HandleScaleWithScreenSize() { HandleScaleWithScreenSizeSlot(this); }
    void HandleConstantPhysicalSize() { HandleConstantPhysicalSizeSlot(this); }
    void HandleImpl();
    void HandleWorldCanvasImpl();
    void HandleConstantPixelSizeImpl();
    void HandleScaleWithScreenSizeImpl();
    void HandleConstantPhysicalSizeImpl();
    // A separate method from the property setter set_scaleFactor, despite the nearly equal name;
    // the same holds for the next one and set_referencePixelsPerUnit.
    void SetScaleFactor(float scaleFactor);
    void SetReferencePixelsPerUnit(float referencePixelsPerUnit);
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<CanvasScaler>& c);
};

// Enums cannot have member functions, so their registration uses free overloads chosen by the
// builder's type.
void DefineClass(ro2ded::ClassBuilder<CanvasScaler::ScaleMode>& c);
void DefineClass(ro2ded::ClassBuilder<CanvasScaler::ScreenMatchMode>& c);
void DefineClass(ro2ded::ClassBuilder<CanvasScaler::Unit>& c);
} // namespace DazazEngine::UI
