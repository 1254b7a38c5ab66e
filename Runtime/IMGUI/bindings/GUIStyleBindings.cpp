// The native side of "DazazEngine.GUIStyleState" and of "DazazEngine.GUIStyle"'s
// record, sub-record and field calls: each managed handle holds its record
// through its first field. Sub-record indices come from scripts and are
// checked, so nothing is written outside the style record.

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/bindings/IMGUIBindings.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingOwnedRecords.h"
#include "managed/engine/GUIStyleState.h"

namespace GUIStyleBindingsDetail
{
// Must match the table in StyleStateAt. The error text there spells out the range 0 to 7, so it
// has to change along with this count.
constexpr int kStyleStateCount = 8;
// The same rule holds for RectOffsetAt, whose error text says 0 to 3.
constexpr int kRectOffsetCount = 4;

::GUIStyleState*& StateSlot(ScriptingObjectPtr self)
{
    // Returns a reference to the managed field, viewed as a native pointer, so that InitState and
    // CleanupState can set and clear it in place.
    return *reinterpret_cast<::GUIStyleState**>(&static_cast<DazazEngine::GUIStyleState*>(self)->m_Ptr.m_value);
}
::GUIStyleState& StateOf(ScriptingObjectPtr self)
{
    // Checks the handle before its field, since the field of a null handle cannot be read. The
    // dereference below relies on the raise not returning.
    if (self == nullptr || StateSlot(self) == nullptr)
        RaiseNullException("GetRef");
    return *StateSlot(self);
}
::GUIStyle*& StyleSlot(ScriptingObjectPtr self)
{
    // The counterpart of StateSlot for styles: the field is reached in place, and its address is
    // also what OwnedStyles::Track is given.
    return *reinterpret_cast<::GUIStyle**>(&static_cast<DazazEngine::GUIStyle*>(self)->m_Ptr.m_value);
}
::GUIStyle& StyleOf(ScriptingObjectPtr self)
{
    // The field accessors below go through this check, so a handle whose record was cleaned up
    // raises a managed null exception instead of reading freed memory.
    if (self == nullptr || StyleSlot(self) == nullptr)
        RaiseNullException("GetRef");
    return *StyleSlot(self);
}

// A texture's wrapper, loading it when needed; null for none.
ScriptingObjectPtr WrapperOf(const PPtr<Texture2D>& texture)
{
    // The id is tested first, so an unset reference costs no lookup and comes back as null.
    return texture.GetInstanceID() != kInstanceIDNone ? GetScriptingWrapperForInstanceID(texture.GetInstanceID())
                                                      : nullptr;
}
// Only a texture already in memory: nothing is loaded while deserializing.
ScriptingObjectPtr LoadedWrapperOf(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    // The flag keeps the lookup to objects in memory, so a texture or font that is set but not
    // loaded also gives null here. Null therefore does not prove that the reference is empty.
    Object* loaded = FindObjectFromInstanceID(id, kFindObjectDontLoad);
    return loaded != nullptr ? GetScriptingWrapper(loaded) : nullptr;
}
// Turns a script object into the id that a record stores. An object without a native side gives
// kInstanceIDNone, so passing null to SetBackground or SetFont clears the reference.
InstanceID LiveInstanceIDOf(ScriptingObjectPtr object)
{
    Object* native = GetNativeOrNull<Object>(object);
    return native != nullptr ? native->GetInstanceID() : kInstanceIDNone;
}

// The records owner-less handles make, given back by their finalizers or,
// for owners the last collection kept, at shut-down.
void FreeStateRecord(::GUIStyleState* state)
{
    // The label must be the one InitState allocates with.
    DeleteWithLabel(state, kMemNewDelete);
}
void FreeStyleRecord(::GUIStyle* style)
{
    // Used for records from both InitStyle and InitStyleCopy, which allocate with this same label.
    DeleteWithLabel(style, kMemNewDelete);
}
// One tracker per record type, each tied to the function that frees its records. Each record made
// by an Init call is tracked, and the matching Cleanup forgets it before freeing it.
typedef ScriptingOwnedRecords<::GUIStyleState, &FreeStateRecord> OwnedStates;
typedef ScriptingOwnedRecords<::GUIStyle, &FreeStyleRecord> OwnedStyles;

// GUIStyleState.
void InitState(ScriptingObjectPtr self)
{
    // The record goes into the slot first, because Track is then given both the record and the
    // address of the field that holds it.
    StateSlot(self) = NewWithLabel<::GUIStyleState>(kMemNewDelete);
    OwnedStates::Track(StateSlot(self), &StateSlot(self));
}
// The pointer is cleared so that a second clean-up frees nothing twice.
void CleanupState(ScriptingObjectPtr self)
{
    if (self == nullptr || StateSlot(self) == nullptr)
        return;
    // Forget comes before the free, so that the tracker never holds a record that is already gone
    // and cannot free it again at shut-down.
    OwnedStates::Forget(StateSlot(self));
    FreeStateRecord(StateSlot(self));
    StateSlot(self) = nullptr;
}
void SetBackground(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    // Only the instance id is stored, not a pointer to the texture, so GetBackground looks the
    // texture up again on each call.
    StateOf(self).m_Background = PPtr<Texture2D>::FromInstanceID(LiveInstanceIDOf(texture));
}
ScriptingObjectPtr GetBackground(ScriptingObjectPtr self)
{
    // May load the texture. While deserializing, GetBackgroundFromDeserialization is the call to
    // use.
    return WrapperOf(StateOf(self).m_Background);
}
ScriptingObjectPtr GetBackgroundFromDeserialization(ScriptingObjectPtr self)
{
    // Null can mean either that no background is set or that its texture is not in memory yet.
    return LoadedWrapperOf(StateOf(self).m_Background.GetInstanceID());
}
void GetTextColor(ScriptingObjectPtr self, ColorRGBA* color)
{
    *color = StateOf(self).m_TextColor;
}
void SetTextColor(ScriptingObjectPtr self, const ColorRGBA* color)
{
    StateOf(self).m_TextColor = *color;
}

// GUIStyle records.
void InitStyle(ScriptingObjectPtr self)
{
    // A new record with GUIStyle's default values, tracked in the same way as a state record.
    StyleSlot(self) = NewWithLabel<::GUIStyle>(kMemNewDelete);
    OwnedStyles::Track(StyleSlot(self), &StyleSlot(self));
}
void InitStyleCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    // Checked before anything is allocated, so a refused copy leaves no record behind and the slot
    // of self untouched.
    if (other == nullptr || StyleSlot(other) == nullptr)
        RaiseNullException("GetRef");
    // Built by GUIStyle's copy constructor. The new record has its own tracking entry and is freed
    // apart from the source.
    StyleSlot(self) = NewWithLabel<::GUIStyle>(kMemNewDelete, *StyleSlot(other));
    OwnedStyles::Track(StyleSlot(self), &StyleSlot(self));
}
// The pointer is cleared so that a second clean-up frees nothing twice.
void CleanupStyle(ScriptingObjectPtr self)
{
    if (self == nullptr || StyleSlot(self) == nullptr)
        return;
    // The same order as in CleanupState: forget, free, then clear the slot. The slot is read by
    // the first two steps, so it can only be cleared last.
    OwnedStyles::Forget(StyleSlot(self));
    FreeStyleRecord(StyleSlot(self));
    StyleSlot(self) = nullptr;
}
ScriptingStringPtr GetName(ScriptingObjectPtr self)
{
    return NewScriptingString(StyleOf(self).m_Name.c_str());
}
void SetName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ::GUIStyle& style = StyleOf(self);
    // A null managed string is stored as an empty name.
    style.m_Name = name != nullptr ? ScriptingStringToCoreString(name) : core::string();
}

::GUIStyleState& StyleStateAt(::GUIStyle& style, int index)
{
    // Both ends are tested because the index is signed: -1 is refused as well as 8. Without this
    // the table below would be read out of bounds.
    if (index < 0 || index >= kStyleStateCount)
        RaiseArgumentException("Style state index %d is outside 0 to 7", index);
    ::GUIStyleState* const states[kStyleStateCount] = {&style.m_Normal,   &style.m_Hover,    &style.m_Active,
                                                       &style.m_Focused,  &style.m_OnNormal, &style.m_OnHover,
                                                       &style.m_OnActive, &style.m_OnFocused};
    // The order of the table is the meaning of the script's index and must not change. The on
    // variants sit four places after their plain ones: 1 is m_Hover and 5 is m_OnHover.
    return *states[index];
}
::RectOffset& RectOffsetAt(::GUIStyle& style, int index)
{
    // Indices 0, 1, 2 and 3 select border, margin, padding and overflow, in the order of the table
    // below.
    if (index < 0 || index >= kRectOffsetCount)
        RaiseArgumentException("Rect offset index %d is outside 0 to 3", index);
    ::RectOffset* const offsets[kRectOffsetCount] = {&style.m_Border, &style.m_Margin, &style.m_Padding,
                                                     &style.m_Overflow};
    return *offsets[index];
}
// Hands out the address of a state inside the style record. That state is not a separate
// allocation and is not tracked by OwnedStates, so it must not be freed by itself, and the pointer
// is valid only while the style record lives.
void GetStyleStatePtr(ScriptingObjectPtr self, int index, void** result)
{
    *result = &StyleStateAt(StyleOf(self), index);
}
void AssignStyleState(ScriptingObjectPtr self, int index, const ::GUIStyleState* source)
{
    ::GUIStyleState& target = StyleStateAt(StyleOf(self), index);
    // The index was checked one step earlier, so a bad index raises the argument exception even
    // when source is null too.
    if (source == nullptr)
        RaiseNullException("GetRef");
    // The fields are copied into the state in place, so pointers handed out earlier by
    // GetStyleStatePtr stay valid and see the new values. A field added to GUIStyleState needs its
    // own line here.
    target.m_Background = source->m_Background;
    target.m_TextColor = source->m_TextColor;
}
// As with GetStyleStatePtr, the result points into the style record and lives only as long as that
// record.
void GetRectOffsetPtr(ScriptingObjectPtr self, int index, void** result)
{
    *result = &RectOffsetAt(StyleOf(self), index);
}
void AssignRectOffset(ScriptingObjectPtr self, int index, const ::RectOffset* source)
{
    ::RectOffset& target = RectOffsetAt(StyleOf(self), index);
    // Checked after the index, as in AssignStyleState.
    if (source == nullptr)
        RaiseNullException("GetRef");
    // Copies the whole struct into place, so the address given out by GetRectOffsetPtr does not
    // change.
    target = *source;
}

// Fields.
int GetImagePosition(ScriptingObjectPtr self)
{
    return StyleOf(self).m_ImagePosition;
}
void SetImagePosition(ScriptingObjectPtr self, int value)
{
    // Stored exactly as passed. The integer setters below do the same: nothing here clamps a value
    // or checks it against an enum.
    StyleOf(self).m_ImagePosition = value;
}
int GetAlignment(ScriptingObjectPtr self)
{
    return StyleOf(self).m_Alignment;
}
void SetAlignment(ScriptingObjectPtr self, int value)
{
    StyleOf(self).m_Alignment = value;
}
bool GetWordWrap(ScriptingObjectPtr self)
{
    return StyleOf(self).m_WordWrap;
}
// Bools store 0 or 1 whatever the script's byte held.
void SetWordWrap(ScriptingObjectPtr self, bool value)
{
    StyleOf(self).m_WordWrap = value;
}
int GetClipping(ScriptingObjectPtr self)
{
    return StyleOf(self).m_TextClipping;
}
void SetClipping(ScriptingObjectPtr self, int value)
{
    StyleOf(self).m_TextClipping = value;
}
// Structs cross the managed boundary by pointer, so the getter writes its result where the caller
// asks; single numbers and bools are returned directly.
void GetContentOffset(ScriptingObjectPtr self, Vector2f* value)
{
    *value = StyleOf(self).m_ContentOffset;
}
void SetContentOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    StyleOf(self).m_ContentOffset = *value;
}
void GetClipOffset(ScriptingObjectPtr self, Vector2f* value)
{
    *value = StyleOf(self).m_ClipOffset;
}
void SetClipOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    StyleOf(self).m_ClipOffset = *value;
}
float GetFixedWidth(ScriptingObjectPtr self)
{
    return StyleOf(self).m_FixedWidth;
}
void SetFixedWidth(ScriptingObjectPtr self, float value)
{
    StyleOf(self).m_FixedWidth = value;
}
float GetFixedHeight(ScriptingObjectPtr self)
{
    return StyleOf(self).m_FixedHeight;
}
void SetFixedHeight(ScriptingObjectPtr self, float value)
{
    StyleOf(self).m_FixedHeight = value;
}
bool GetStretchWidth(ScriptingObjectPtr self)
{
    return StyleOf(self).m_StretchWidth;
}
void SetStretchWidth(ScriptingObjectPtr self, bool value)
{
    StyleOf(self).m_StretchWidth = value;
}
bool GetStretchHeight(ScriptingObjectPtr self)
{
    return StyleOf(self).m_StretchHeight;
}
void SetStretchHeight(ScriptingObjectPtr self, bool value)
{
    StyleOf(self).m_StretchHeight = value;
}
int GetFontSize(ScriptingObjectPtr self)
{
    return StyleOf(self).m_FontSize;
}
void SetFontSize(ScriptingObjectPtr self, int value)
{
    StyleOf(self).m_FontSize = value;
}
int GetFontStyle(ScriptingObjectPtr self)
{
    return StyleOf(self).m_FontStyle;
}
void SetFontStyle(ScriptingObjectPtr self, int value)
{
    StyleOf(self).m_FontStyle = value;
}
bool GetRichText(ScriptingObjectPtr self)
{
    return StyleOf(self).m_RichText;
}
void SetRichText(ScriptingObjectPtr self, bool value)
{
    StyleOf(self).m_RichText = value;
}

// Fonts, by instance id.
void SetFont(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    // Keeps the font by id, as SetBackground does with a texture; a null font leaves the style
    // without one.
    StyleOf(self).m_Font = PPtr<TextRendering::Font>::FromInstanceID(LiveInstanceIDOf(font));
}
ScriptingObjectPtr GetFont(ScriptingObjectPtr self)
{
    // The same steps as WrapperOf, which takes only texture references. The font may be loaded by
    // this call.
    const InstanceID id = StyleOf(self).m_Font.GetInstanceID();
    return id != kInstanceIDNone ? GetScriptingWrapperForInstanceID(id) : nullptr;
}
ScriptingObjectPtr GetFontDuringLoading(ScriptingObjectPtr self)
{
    // The variant for use while loading: it returns only a font that is already in memory, and
    // null otherwise.
    return LoadedWrapperOf(StyleOf(self).m_Font.GetInstanceID());
}

// Drawing and measuring take the style record the managed style holds; one
// that is missing is refused rather than read.
::GUIStyle& Record(void* style)
{
    // Unlike StyleOf, this gets the record pointer itself and not the managed handle, so null is
    // the only bad value it can detect. The caller must keep the style alive for the length of the
    // call.
    if (style == nullptr)
        RaiseNullException("GetRef");
    return *static_cast<::GUIStyle*>(style);
}
GUIDisplayState& Current()
{
    // Looked up anew on each call, because the current display can change between calls:
    // InvokeScriptGUIMethod pushes a display before a script's GUI code and pops it afterwards.
    return GetCurrentGUIDisplayState();
}
// Filled in by managed code and passed by address, so the order, types and sizes of the fields
// must match the managed struct. The flags are ints for that reason and are turned into bools only
// when used.
struct DrawArguments
{
    void* style;
    Rectf position;
    int isHover, isActive, on, hasKeyboardFocus;
};
// Bound to its managed counterpart in the same way as DrawArguments. The two colours lie between
// the text positions and the flags, so moving a field shifts everything after it.
struct DrawWithTextSelectionArguments
{
    void* style;
    Rectf position;
    int firstPos, lastPos;
    ColorRGBA cursorColor, selectionColor;
    int isHover, isActive, on, hasKeyboardFocus, drawSelectionAsComposition;
};
void Draw(ScriptingObjectPtr content, const DrawArguments* args)
{
    // Each flag is compared with 0, so any non-zero int counts as true: 2 gives the same result as
    // 1.
    Record(args->style)
        .Draw(Current(), args->position, GUIContentFromManaged(content), args->isHover != 0, args->isActive != 0,
              args->on != 0, args->hasKeyboardFocus != 0);
}
void DrawWithControlID(void* style, const Rectf* rect, ScriptingObjectPtr content, int controlID, bool on)
{
    // Takes a control id where Draw takes ready-made hover, active and focus flags;
    // DrawStyleWithControl gets the id together with the display state.
    DrawStyleWithControl(Current(), Record(style), *rect, GUIContentFromManaged(content), controlID, on);
}
// The prefix label's content is converted into a separate temporary so that
// it never shares the control's own.
void DrawPrefixLabel(void* style, const Rectf* rect, ScriptingObjectPtr content, int controlID, bool on)
{
    const GUIContent prefix = GUIContentFromManaged(content);
    DrawStyleWithControl(Current(), Record(style), *rect, prefix, controlID, on);
}
void DrawWithTextSelection(ScriptingObjectPtr content, const DrawWithTextSelectionArguments* args)
{
    // The arguments are passed in another order than the struct's: flags first, then the text
    // positions, then the composition flag and the colours. The two positions are both ints, as
    // are the flags in the struct, so a swapped pair would still compile.
    Record(args->style)
        .DrawWithTextSelection(Current(), args->position, GUIContentFromManaged(content), args->isHover != 0,
                               args->isActive != 0, args->on != 0, args->hasKeyboardFocus != 0, args->firstPos,
                               args->lastPos, args->drawSelectionAsComposition != 0, args->cursorColor,
                               args->selectionColor);
}
void DrawCursor(void* style, const Rectf* rect, ScriptingObjectPtr content, int position, const ColorRGBA* color)
{
    // The position is an index into the content's text, and the colour comes from the caller and
    // not from the style.
    Record(style).DrawCursor(Current(), *rect, GUIContentFromManaged(content), position, *color);
}
// The rectangle is not used.
void SetMouseTooltipOf(ScriptingObjectPtr self, ScriptingStringPtr tooltip, const Rectf*)
{
    // Called only for its check: a style without a record raises, though nothing in the style is
    // used for the tooltip.
    StyleOf(self);
    // The tooltip belongs to the current display's state, not to the style. A null string is
    // passed on as an empty one.
    SetMouseTooltip(Current(), tooltip != nullptr ? ScriptingStringToCoreString(tooltip) : core::string());
}
// Goes from a text index to a position within the given rectangle; GetCursorStringIndex goes the
// other way.
void GetCursorPixelPosition(void* style, const Rectf* rect, ScriptingObjectPtr content, int index, Vector2f* result)
{
    *result = Record(style).GetCursorPixelPosition(Current(), *rect, GUIContentFromManaged(content), index);
}
int GetCursorStringIndex(void* style, const Rectf* rect, ScriptingObjectPtr content, const Vector2f* point)
{
    // Needs the same rectangle and content that the text is drawn with, since the point is matched
    // against that layout.
    return Record(style).GetCursorStringIndex(Current(), *rect, GUIContentFromManaged(content), *point);
}
int GetNumCharactersThatFitWithinWidth(void* style, ScriptingStringPtr text, float width)
{
    ::GUIStyle& record = Record(style);
    // Stays empty for null text, which is then measured like an empty string.
    std::u16string units;
    // Copies by explicit length, so a zero unit inside the string does not cut it short. The
    // length counts UTF-16 units: the letter a followed by one character outside the basic plane
    // makes 3 units.
    if (text != nullptr)
        units.assign(GetScriptingStringChars(text), size_t(GetScriptingStringLength(text)));
    return record.GetNumCharactersThatFitWithinWidth(units, width);
}
void CalcSize(void* style, ScriptingObjectPtr content, Vector2f* result)
{
    *result = Record(style).CalcSize(Current(), GUIContentFromManaged(content));
}
// The same measurement as CalcSize but with an upper limit, which comes in by pointer like the
// other structs.
void CalcSizeWithConstraints(void* style, ScriptingObjectPtr content, const Vector2f* maxSize, Vector2f* result)
{
    *result = Record(style).CalcSizeWithConstraints(Current(), GUIContentFromManaged(content), *maxSize);
}
// The width is an input here: the height is worked out for content laid out in that width, so
// another width needs another call.
float CalcHeight(void* style, ScriptingObjectPtr content, float width)
{
    return Record(style).CalcHeight(Current(), GUIContentFromManaged(content), width);
}
void CalcMinMaxWidth(void* style, ScriptingObjectPtr content, float* minWidth, float* maxWidth)
{
    // Both results are written through references made from the pointers, so the caller must pass
    // two valid addresses even if it wants only one of the values.
    Record(style).CalcMinMaxWidth(Current(), GUIContentFromManaged(content), *minWidth, *maxWidth);
}
float GetLineHeight(void* style)
{
    // Like GetNumCharactersThatFitWithinWidth, this needs only the style record and no display
    // state.
    return Record(style).GetLineHeight();
}

// The two background getters stand side by side: the plain one may load the texture, the
// deserialization one never does.
const ScriptingInternalCall kGUIStyleStateCalls[] = {
    {"DazazEngine.GUIStyleState::Init", &InitState},
    {"DazazEngine.GUIStyleState::Cleanup", &CleanupState},
    {"DazazEngine.GUIStyleState::SetBackgroundInternal", &SetBackground},
    {"DazazEngine.GUIStyleState::GetBackgroundInternal", &GetBackground},
    {"DazazEngine.GUIStyleState::GetBackgroundInternalFromDeserialization", &GetBackgroundFromDeserialization},
    {"DazazEngine.GUIStyleState::INTERNAL_get_textColor", &GetTextColor},
    {"DazazEngine.GUIStyleState::INTERNAL_set_textColor", &SetTextColor},
};
const InternalCallGroup kGUIStyleStateGroup("DazazEngine.GUIStyleState", kGUIStyleStateCalls);

// The names on the left are the managed ones and need not resemble the native function:
// Internal_Draw2 leads to DrawWithControlID. The calls from Internal_Draw2 on mostly take the
// style as a bare record pointer, while the field calls above take the managed style.
const ScriptingInternalCall kGUIStyleRecordCalls[] = {
    {"DazazEngine.GUIStyle::Init", &InitStyle},
    {"DazazEngine.GUIStyle::InitCopy", &InitStyleCopy},
    {"DazazEngine.GUIStyle::Cleanup", &CleanupStyle},
    {"DazazEngine.GUIStyle::get_name", &GetName},
    {"DazazEngine.GUIStyle::set_name", &SetName},
    {"DazazEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr", &GetStyleStatePtr},
    {"DazazEngine.GUIStyle::AssignStyleState", &AssignStyleState},
    {"DazazEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr", &GetRectOffsetPtr},
    {"DazazEngine.GUIStyle::AssignRectOffset", &AssignRectOffset},
    {"DazazEngine.GUIStyle::get_imagePosition", &GetImagePosition},
    {"DazazEngine.GUIStyle::set_imagePosition", &SetImagePosition},
    {"DazazEngine.GUIStyle::get_alignment", &GetAlignment},
    {"DazazEngine.GUIStyle::set_alignment", &SetAlignment},
    {"DazazEngine.GUIStyle::get_wordWrap", &GetWordWrap},
    {"DazazEngine.GUIStyle::set_wordWrap", &SetWordWrap},
    {"DazazEngine.GUIStyle::get_clipping", &GetClipping},
    {"DazazEngine.GUIStyle::set_clipping", &SetClipping},
    {"DazazEngine.GUIStyle::INTERNAL_get_contentOffset", &GetContentOffset},
    {"DazazEngine.GUIStyle::INTERNAL_set_contentOffset", &SetContentOffset},
    {"DazazEngine.GUIStyle::INTERNAL_get_Internal_clipOffset", &GetClipOffset},
    {"DazazEngine.GUIStyle::INTERNAL_set_Internal_clipOffset", &SetClipOffset},
    {"DazazEngine.GUIStyle::get_fixedWidth", &GetFixedWidth},
    {"DazazEngine.GUIStyle::set_fixedWidth", &SetFixedWidth},
    {"DazazEngine.GUIStyle::get_fixedHeight", &GetFixedHeight},
    {"DazazEngine.GUIStyle::set_fixedHeight", &SetFixedHeight},
    {"DazazEngine.GUIStyle::get_stretchWidth", &GetStretchWidth},
    {"DazazEngine.GUIStyle::set_stretchWidth", &SetStretchWidth},
    {"DazazEngine.GUIStyle::get_stretchHeight", &GetStretchHeight},
    {"DazazEngine.GUIStyle::set_stretchHeight", &SetStretchHeight},
    {"DazazEngine.GUIStyle::get_fontSize", &GetFontSize},
    {"DazazEngine.GUIStyle::set_fontSize", &SetFontSize},
    {"DazazEngine.GUIStyle::get_fontStyle", &GetFontStyle},
    {"DazazEngine.GUIStyle::set_fontStyle", &SetFontStyle},
    {"DazazEngine.GUIStyle::get_richText", &GetRichText},
    {"DazazEngine.GUIStyle::set_richText", &SetRichText},
    {"DazazEngine.GUIStyle::SetFontInternal", &SetFont},
    {"DazazEngine.GUIStyle::GetFontInternal", &GetFont},
    {"DazazEngine.GUIStyle::GetFontInternalDuringLoadingThread", &GetFontDuringLoading},
    {"DazazEngine.GUIStyle::Internal_Draw", &Draw},
    {"DazazEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &DrawWithControlID},
    {"DazazEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel", &DrawPrefixLabel},
    {"DazazEngine.GUIStyle::Internal_DrawWithTextSelection", &DrawWithTextSelection},
    {"DazazEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor", &DrawCursor},
    {"DazazEngine.GUIStyle::INTERNAL_CALL_SetMouseTooltip", &SetMouseTooltipOf},
    {"DazazEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition", &GetCursorPixelPosition},
    {"DazazEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex", &GetCursorStringIndex},
    {"DazazEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth", &GetNumCharactersThatFitWithinWidth},
    {"DazazEngine.GUIStyle::Internal_CalcSize", &CalcSize},
    {"DazazEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints", &CalcSizeWithConstraints},
    {"DazazEngine.GUIStyle::Internal_CalcHeight", &CalcHeight},
    {"DazazEngine.GUIStyle::Internal_CalcMinMaxWidth", &CalcMinMaxWidth},
    {"DazazEngine.GUIStyle::Internal_GetLineHeight", &GetLineHeight},
};
const InternalCallGroup kGUIStyleRecordGroup("DazazEngine.GUIStyle", kGUIStyleRecordCalls);
} // namespace GUIStyleBindingsDetail
