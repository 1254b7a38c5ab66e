#pragma once

#include <cstdint>

#include "managed/engine/GUILayoutOption.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct GUIStyle;
struct RectOffset;

// One recorded rectangle request of automatic layout: its size limits,
// stretch weights and style, and the rectangle placement gave it.
struct GUILayoutEntry : System::Object
{
    float minWidth = 0.0f, maxWidth = 0.0f, minHeight = 0.0f, maxHeight = 0.0f;
    Rect rect{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t stretchWidth = 0, stretchHeight = 0;
    GUIStyle* m_Style = nullptr;

    static inline Rect s_DummyRect{0.0f, 0.0f, 1.0f, 1.0f};
    static inline int32_t s_Indent = 0;

    // New entries: a null style becomes the none style; the form with options
    // keeps a null style (applying it then raises).
    static GUILayoutEntry* Make(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style);
    static GUILayoutEntry* Make(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                                System::ArrayOf<GUILayoutOption*>* options);
    // The constructor body; virtual calls need the object's class, which New
    // sets after the C++ constructor.
    void Init(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style);

    GUIStyle* get_style() { return m_Style; }
    void set_style(GUIStyle* value);
    // True for the style of layout spaces (compared by identity).
    bool IsSpace() const;

    static inline ro2ded::VirtualSlot<RectOffset*()> get_marginSlot;
    static inline ro2ded::VirtualSlot<void()> CalcWidthSlot;
    static inline ro2ded::VirtualSlot<void()> CalcHeightSlot;
    static inline ro2ded::VirtualSlot<void(float, float)> SetHorizontalSlot;
    static inline ro2ded::VirtualSlot<void(float, float)> SetVerticalSlot;
    static inline ro2ded::VirtualSlot<void(GUIStyle*)> ApplyStyleSettingsSlot;
    static inline ro2ded::VirtualSlot<void(System::ArrayOf<GUILayoutOption*>*)> ApplyOptionsSlot;

    RectOffset* get_margin() { return get_marginSlot(this); }
    void CalcWidth() { CalcWidthSlot(this); }
    void CalcHeight() { CalcHeightSlot(this); }
    void SetHorizontal(float x, float width) { SetHorizontalSlot(this, x, width); }
    void SetVertical(float y, float height) { SetVerticalSlot(this, y, height); }
    void ApplyStyleSettings(GUIStyle* style) { ApplyStyleSettingsSlot(this, style); }
    void ApplyOptions(System::ArrayOf<GUILayoutOption*>* options) { ApplyOptionsSlot(this, options); }

    RectOffset* MarginImpl();
    // The debug description: indentation, style name, type, placed corners
    // and limits ("+" marks a stretching axis).
    System::String* EntryToString();
    void CalcNothing() {}
    void SetHorizontalImpl(float x, float width);
    void SetVerticalImpl(float y, float height);
    void ApplyStyleSettingsImpl(GUIStyle* style);
    void ApplyOptionsImpl(System::ArrayOf<GUILayoutOption*>* options);

    static void DefineClass(ro2ded::ClassBuilder<GUILayoutEntry>& c);
};
} // namespace DazazEngine
