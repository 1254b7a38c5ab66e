#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// The background and text colour of one visual state of a GUI style, and the
// handle of a native GUI style record. Both only forward to their records.
namespace DazazEngine
{
struct Font;
struct GUIContent;
struct GUIStyle;
struct RectOffset;
struct Texture;
struct Texture2D;

// The packed arguments of a style draw, as the engine reads them.
struct Internal_DrawArguments
{
    System::IntPtr target;
    Rect position;
    int32_t isHover, isActive, on, hasKeyboardFocus;
};
struct Internal_DrawWithTextSelectionArguments
{
    System::IntPtr target;
    Rect position;
    int32_t firstPos, lastPos;
    Color cursorColor, selectionColor;
    int32_t isHover, isActive, on, hasKeyboardFocus, drawSelectionAsComposition;
};

// A handle without a source style owns its record and frees it in its
// finalizer; one made for a style's state only views the style's record.
struct GUIStyleState : System::Object
{
    System::IntPtr m_Ptr;
    GUIStyle* m_SourceStyle = nullptr;
    // Keeps the background last set or read reachable while the handle lives.
    Texture2D* m_Background = nullptr;

    GUIStyleState();
    GUIStyleState(GUIStyle* sourceStyle, System::IntPtr source) : m_Ptr(source), m_SourceStyle(sourceStyle) {}
    static GUIStyleState* WrapStyleState(GUIStyle* style, System::IntPtr source);
    // Finds an already loaded background only.
    static GUIStyleState* WrapStyleStateFromDeserialization(GUIStyle* style, System::IntPtr source);

    Texture2D* get_background();
    void set_background(Texture2D* value);
    Color get_textColor();
    void set_textColor(Color value);

    Texture2D* GetBackgroundInternal();
    Texture2D* GetBackgroundInternalFromDeserialization();
    void GUIStyleStateFinalize();

    static void DefineClass(ro2ded::ClassBuilder<GUIStyleState>& c);
};

// The handle of a native GUI style record; owns it and frees it in its
// finalizer.
struct GUIStyle : System::Object
{
    System::IntPtr m_Ptr;
    // Wrappers of the eight states and four offsets, made on first read.
    GUIStyleState *m_Normal = nullptr, *m_Hover = nullptr, *m_Active = nullptr, *m_Focused = nullptr,
                  *m_OnNormal = nullptr, *m_OnHover = nullptr, *m_OnActive = nullptr, *m_OnFocused = nullptr;
    RectOffset *m_Border = nullptr, *m_Padding = nullptr, *m_Margin = nullptr, *m_Overflow = nullptr;
    // Keeps the font last set or read after loading alive.
    Font* m_FontInternal = nullptr;

    static inline bool showKeyboardFocus = true;
    static inline GUIStyle* s_None = nullptr;

    GUIStyle();
    // A copy of other's record; "GetRef" when other is null or empty.
    explicit GUIStyle(GUIStyle* other);

    System::String* get_name();
    void set_name(System::String* value);
    // State index 0..7: normal, hover, active, focused, then their on-states.
    GUIStyleState* GetStyleState(int32_t index);
    void AssignStyleState(int32_t index, System::IntPtr source);
    // Offset index 0..3: border, margin, padding, overflow.
    System::IntPtr GetRectOffsetPtr(int32_t index);
    void AssignRectOffset(int32_t index, System::IntPtr source);

    // The cached state wrappers; a setter copies the value's background and
    // text colour into this style's state (null raises).
    GUIStyleState* get_normal() { return CachedState(m_Normal, 0); }
    GUIStyleState* get_hover() { return CachedState(m_Hover, 1); }
    GUIStyleState* get_active() { return CachedState(m_Active, 2); }
    GUIStyleState* get_focused() { return CachedState(m_Focused, 3); }
    GUIStyleState* get_onNormal() { return CachedState(m_OnNormal, 4); }
    GUIStyleState* get_onHover() { return CachedState(m_OnHover, 5); }
    GUIStyleState* get_onActive() { return CachedState(m_OnActive, 6); }
    GUIStyleState* get_onFocused() { return CachedState(m_OnFocused, 7); }
    void set_normal(GUIStyleState* value) { SetState(0, value); }
    void set_hover(GUIStyleState* value) { SetState(1, value); }
    void set_active(GUIStyleState* value) { SetState(2, value); }
    void set_focused(GUIStyleState* value) { SetState(3, value); }
    void set_onNormal(GUIStyleState* value) { SetState(4, value); }
    void set_onHover(GUIStyleState* value) { SetState(5, value); }
    void set_onActive(GUIStyleState* value) { SetState(6, value); }
    void set_onFocused(GUIStyleState* value) { SetState(7, value); }
    // The cached offset wrappers; a setter copies the four values.
    RectOffset* get_border() { return CachedOffset(m_Border, 0); }
    RectOffset* get_margin() { return CachedOffset(m_Margin, 1); }
    RectOffset* get_padding() { return CachedOffset(m_Padding, 2); }
    RectOffset* get_overflow() { return CachedOffset(m_Overflow, 3); }
    void set_border(RectOffset* value) { SetOffset(0, value); }
    void set_margin(RectOffset* value) { SetOffset(1, value); }
    void set_padding(RectOffset* value) { SetOffset(2, value); }
    void set_overflow(RectOffset* value) { SetOffset(3, value); }
    // Run by the engine after it loaded the record: fresh state wrappers and
    // the font, read the loading-thread way.
    void InternalOnAfterDeserialize();

    int32_t get_imagePosition();
    void set_imagePosition(int32_t value);
    int32_t get_alignment();
    void set_alignment(int32_t value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    int32_t get_clipping();
    void set_clipping(int32_t value);
    Vector2 get_contentOffset();
    void set_contentOffset(Vector2 value);
    Vector2 get_Internal_clipOffset();
    void set_Internal_clipOffset(Vector2 value);
    // Deprecated for callers: "Don't use clipOffset - put things inside
    // BeginGroup instead. This functionality will be removed in a later version."
    Vector2 get_clipOffset() { return get_Internal_clipOffset(); }
    void set_clipOffset(Vector2 value) { set_Internal_clipOffset(value); }
    float get_fixedWidth();
    void set_fixedWidth(float value);
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    int32_t get_fontStyle();
    void set_fontStyle(int32_t value);
    bool get_richText();
    void set_richText(bool value);

    Font* get_font();
    void set_font(Font* value);
    Font* GetFontInternalDuringLoadingThread();

    // Drawing happens in repaint only; the engine's state decides.
    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, System::String* text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, Texture* image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, GUIContent* content, int32_t controlID) { Draw(position, content, controlID, false); }
    void Draw(Rect position, GUIContent* content, int32_t controlID, bool on);
    void DrawPrefixLabel(Rect position, GUIContent* content, int32_t controlID);
    // The engine-facing draws over a native style record.
    static void Internal_Draw(System::IntPtr target, Rect position, GUIContent* content, bool isHover, bool isActive,
                              bool on, bool hasKeyboardFocus);
    static void Internal_Draw2(System::IntPtr target, Rect position, GUIContent* content, int32_t controlID, bool on);
    static void Internal_DrawPrefixLabel(System::IntPtr target, Rect position, GUIContent* content, int32_t controlID,
                                         bool on);
    void DrawWithTextSelection(Rect position, GUIContent* content, bool isHover, bool isActive, bool on,
                               bool hasKeyboardFocus, bool drawSelectionAsComposition, int32_t firstSelectedCharacter,
                               int32_t lastSelectedCharacter, Color cursorColor, Color selectionColor);
    void DrawCursor(Rect position, GUIContent* content, int32_t pos, Color cursorColor);
    // The text cursor at a character, blinking by the skin's settings; in
    // repaint only.
    void DrawCursor(Rect position, GUIContent* content, int32_t controlID, int32_t character);
    // Text with its selection and blinking cursor, the flags taken from the
    // control id.
    void DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID, int32_t firstSelectedCharacter,
                               int32_t lastSelectedCharacter, bool drawSelectionAsComposition);
    void DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID, int32_t firstSelectedCharacter,
                               int32_t lastSelectedCharacter)
    {
        DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
    }
    // Whether the cursor shows at that time since the blink origin: always
    // at speed 0, else in the first half of each period.
    static bool CursorVisible(float sinceOrigin, float speed);
    // The cursor colour of this frame: the settings' colour, or transparent
    // in the off half of the blink.
    static Color CursorBlinkColor();
    static float Internal_GetCursorFlashOffset();
    // The rectangle is not used.
    void SetMouseTooltip(System::String* tooltip, Rect screenRect);
    Vector2 GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex);
    int32_t GetCursorStringIndex(Rect position, GUIContent* content, Vector2 cursorPixelPosition);
    int32_t GetNumCharactersThatFitWithinWidth(System::String* text, float width);
    Vector2 CalcSize(GUIContent* content);
    Vector2 CalcSizeWithConstraints(GUIContent* content, Vector2 constraints);
    float CalcHeight(GUIContent* content, float width);
    void CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth);
    // Rounded half to even.
    float get_lineHeight();
    bool get_isHeightDependantOnWidth();
    // The content size plus padding, rounded up; a fixed size wins unrounded.
    Vector2 CalcScreenSize(Vector2 contentSize);
    System::String* GUIStyleToString();
    // The current skin's style of that name; the error style without a skin.
    static GUIStyle* op_Implicit(System::String* str);
    static GUIStyle* get_none();
    static void ClearStaticState() { s_None = nullptr; }

    void GUIStyleFinalize();

    static void DefineClass(ro2ded::ClassBuilder<GUIStyle>& c);

private:
    GUIStyleState* CachedState(GUIStyleState*& field, int32_t index);
    void SetState(int32_t index, GUIStyleState* value);
    RectOffset* CachedOffset(RectOffset*& field, int32_t index);
    void SetOffset(int32_t index, RectOffset* value);
};
} // namespace DazazEngine
