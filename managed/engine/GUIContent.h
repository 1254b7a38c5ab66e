#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// What a GUI control draws and measures: a text, an image and a tooltip, and
// the shared temporaries the control overloads refill instead of allocating.
namespace DazazEngine
{
struct Texture;

struct GUIContent : System::Object
{
    System::String* m_Text = System::String::Empty();
    Texture* m_Image = nullptr;
    System::String* m_Tooltip = System::String::Empty();

    static inline GUIContent* s_Text = nullptr;
    static inline GUIContent* s_Image = nullptr;
    static inline GUIContent* s_TextImage = nullptr;
    // Assignable: what the layout groups compare against.
    static inline GUIContent* none = nullptr;

    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void GUIContentStaticInit();
    static void EnsureStatics() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &GUIContentStaticInit); }

    GUIContent() = default;
    explicit GUIContent(System::String* text) : GUIContent(text, nullptr, System::String::Empty()) {}
    explicit GUIContent(Texture* image) : GUIContent(System::String::Empty(), image, System::String::Empty()) {}
    GUIContent(System::String* text, Texture* image) : GUIContent(text, image, System::String::Empty()) {}
    GUIContent(System::String* text, System::String* tooltip) : GUIContent(text, nullptr, tooltip) {}
    GUIContent(Texture* image, System::String* tooltip) : GUIContent(System::String::Empty(), image, tooltip) {}
    GUIContent(System::String* text, Texture* image, System::String* tooltip);
    // NullReferenceException for a null source.
    static GUIContent* GUIContentCopy(GUIContent* src);
    // The copy constructor's body, as the class record runs it.
    void GUIContentCopyConstruct(GUIContent* src);

    System::String* get_text() { return m_Text; }
    void set_text(System::String* value) { m_Text = value; }
    Texture* get_image() { return m_Image; }
    void set_image(Texture* value) { m_Image = value; }
    System::String* get_tooltip() { return m_Tooltip; }
    void set_tooltip(System::String* value) { m_Tooltip = value; }
    // 0 without text; else the text's hash times 37.
    int32_t get_hash();

    // The returned object is shared: valid until the next Temp of its kind.
    static GUIContent* Temp(System::String* t);
    static GUIContent* Temp(Texture* i);
    // Fresh contents, one per element.
    static System::ArrayOf<GUIContent*>* Temp(System::ArrayOf<System::String*>* texts);
    static System::ArrayOf<GUIContent*>* Temp(System::ArrayOf<Texture*>* images);
    static void ClearStaticCache();
    // none, after the class initialiser has run.
    static GUIContent* None()
    {
        EnsureStatics();
        return none;
    }

    static void DefineClass(ro2ded::ClassBuilder<GUIContent>& c);
};
} // namespace DazazEngine
