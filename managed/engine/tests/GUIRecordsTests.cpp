/*
 * Checks the managed GUI classes from two sides: by calling their C++ methods directly, and by
 * finding members in the runtime class records and invoking them as managed code does. The style
 * tests first register small bodies for the engine's internal calls and only then make a GUIStyle,
 * so the values it reports come from variables and constants in this test code. Raised exceptions
 * are checked either through ExpectManagedRaise or, for calls made with RuntimeInvoke, as an
 * object handed back to the caller.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/GUILayoutOption.h"
#include "managed/engine/GUIStateObjectCache.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/ManagedRaise.h"

namespace GUIRecordsTestsDetail
{
using namespace DazazEngine;

// A style's record as the line-height test needs it: only the raw height.
namespace line_height_calls
{
// Shared between the test and LineHeight below: the test writes it before each read of the style's
// height.
float rawHeight = 0.0f;
void Init(ScriptingObjectPtr) {}
// Ignores the native pointer, because the empty Init above sets up no record that could be read.
float LineHeight(void*)
{
    return rawHeight;
}
} // namespace line_height_calls

TEST_F(EngineWorldTest, AStylesLineHeightRoundsHalvesToEven)
{
    RegisterScriptingInternalCall("DazazEngine.GUIStyle::Init", &line_height_calls::Init);
    RegisterScriptingInternalCall("DazazEngine.GUIStyle::Internal_GetLineHeight", &line_height_calls::LineHeight);
    DazazEngine::GUIStyle* style = ro2ded::New<DazazEngine::GUIStyle>();
    struct Case
    {
        float raw, rounded;
    };
    // The first two inputs are exact ties, since halves have no rounding error in a float. 14.5
    // goes down to 14 and 15.5 goes up to 16, while adding a half and truncating would turn 14.5
    // into 15. The last two show that other values go to the nearest whole number.
    for (const Case& c : {Case{14.5f, 14.0f}, Case{15.5f, 16.0f}, Case{14.4f, 14.0f}, Case{14.6f, 15.0f}})
    {
        line_height_calls::rawHeight = c.raw;
        EXPECT_EQ(c.rounded, style->get_lineHeight()) << c.raw;
    }
}

TEST_F(EngineWorldTest, TemporaryContentsAreSharedAndClearedBetweenPasses)
{
    // Temp fills and returns one shared object, so a caller must be done with the result before
    // the next call: here the text "one" is gone once "two" is requested.
    GUIContent* first = GUIContent::Temp(System::String::New("one"));
    first->set_tooltip(System::String::New("tip"));
    GUIContent* second = GUIContent::Temp(System::String::New("two"));
    EXPECT_EQ(first, second);
    EXPECT_EQ("two", second->get_text()->ToUtf8());
    EXPECT_EQ("", second->get_tooltip()->ToUtf8()) << "the tooltip is reset";
    EXPECT_EQ(nullptr, second->get_image());
    // The clear works on the shared object in place, so the pointer taken earlier sees its text
    // become null.
    GUIContent::ClearStaticCache();
    EXPECT_EQ(nullptr, second->get_text());
    EXPECT_EQ("", second->get_tooltip()->ToUtf8());

    auto* texts = System::ArrayOf<System::String*>::New(2);
    // Element 1 is left null on purpose: a null string yields a content with null text instead of
    // a raise.
    texts->At(0) = System::String::New("a");
    System::ArrayOf<GUIContent*>* contents = GUIContent::Temp(texts);
    ASSERT_EQ(2, contents->get_Length());
    // The array form makes contents of its own and does not hand out the shared one, which could
    // hold only one text at a time.
    EXPECT_NE(first, contents->At(0));
    EXPECT_EQ(nullptr, contents->At(1)->get_text());
    EXPECT_EQ(0, GUIContent::Temp(System::ArrayOf<System::String*>::New(0))->get_Length());
    // The cast selects the string array overload, as a bare nullptr would fit several forms of
    // Temp. An empty array gives an empty result, but a null array raises.
    ExpectManagedRaise<System::NullReferenceException>(
        [] { GUIContent::Temp(static_cast<System::ArrayOf<System::String*>*>(nullptr)); });
}

TEST_F(EngineWorldTest, ContentHashesFollowTheTextOnly)
{
    GUIContent* empty = GUIContent::None();
    EXPECT_EQ(0, empty->get_hash());
    // A null text hashes to 0 instead of being dereferenced.
    EXPECT_EQ(0, ro2ded::New<GUIContent>(static_cast<System::String*>(nullptr), nullptr, nullptr)->get_hash());
    GUIContent* a = ro2ded::New<GUIContent>(System::String::New("ok"), System::String::New("x"));
    GUIContent* b = ro2ded::New<GUIContent>(System::String::New("ok"));
    // The two contents differ only in their tooltip, so equal hashes show that it takes no part.
    // The check against 0 below rules out that both merely hashed as if they had no text.
    EXPECT_EQ(a->get_hash(), b->get_hash());
    EXPECT_NE(0, a->get_hash());
    GUIContent* copy = GUIContent::GUIContentCopy(a);
    // The copy carries the tooltip over even though the hash ignores it, so equal hashes do not
    // mean equal contents.
    EXPECT_EQ("x", copy->get_tooltip()->ToUtf8());
    ExpectManagedRaise<System::NullReferenceException>([] { GUIContent::GUIContentCopy(nullptr); });
}

// A member of a class record by name and exact parameter types, as managed
// code binds an overload.
template <typename C, typename... P> const ro2ded::MethodInfo* RecordMethod(const char* name)
{
    const RuntimeClass* klass = ro2ded::ClassOf<C>();
    // The trailing nullptr keeps the array from having length zero when P is empty. The loop below
    // stops at sizeof...(P), so that last entry is never called.
    const ro2ded::ClassGetter wanted[] = {ro2ded::TypeOf<P>::Getter()..., nullptr};
    for (const ro2ded::MethodInfo* method : klass->methods)
    {
        // The count is compared before the types, so the loop below never reads past a method's
        // own parameter list.
        if (std::strcmp(method->name, name) != 0 || method->parameterCount != sizeof...(P))
            continue;
        // Starts true so that a method without parameters matches on name and count alone. Types
        // decide the rest: BeginScrollView has two forms with five parameters, one ending in two
        // bools and one in two styles, which a count could not tell apart.
        bool same = true;
        for (size_t i = 0; i < sizeof...(P); ++i)
            same = same && method->parameters[i].type() == wanted[i]();
        if (same)
            return method;
    }
    // Null means that no overload fits exactly; no conversion or nearest match is tried.
    return nullptr;
}

TEST_F(EngineWorldTest, ManagedCodeFindsTheGUIMembersByTheirNames)
{
    typedef System::String S;
    // The order of this table matters: the constructor calls further down pick rows 21 and 27,
    // counted from 0. A row inserted before them shifts those indices, so add new rows at the end
    // or update both.
    const struct
    {
        const char* what;
        const ro2ded::MethodInfo* method;
    } members[] = {
        {"GUI.get_backgroundColor", RecordMethod<GUI>("get_backgroundColor")},
        {"GUI.set_backgroundColor", RecordMethod<GUI, Color>("set_backgroundColor")},
        {"GUI.get_contentColor", RecordMethod<GUI>("get_contentColor")},
        {"GUI.set_contentColor", RecordMethod<GUI, Color>("set_contentColor")},
        {"GUI.get_usePageScrollbars", RecordMethod<GUI>("get_usePageScrollbars")},
        {"GUI.InternalRepaintEditorWindow", RecordMethod<GUI>("InternalRepaintEditorWindow")},
        {"GUI.BeginScrollView(3)", RecordMethod<GUI, Rect, Vector2, Rect>("BeginScrollView")},
        {"GUI.BeginScrollView(5, flags)", RecordMethod<GUI, Rect, Vector2, Rect, bool, bool>("BeginScrollView")},
        {"GUI.BeginScrollView(5, styles)",
         RecordMethod<GUI, Rect, Vector2, Rect, GUIStyle*, GUIStyle*>("BeginScrollView")},
        {"GUI.BeginScrollView(7)",
         RecordMethod<GUI, Rect, Vector2, Rect, bool, bool, GUIStyle*, GUIStyle*>("BeginScrollView")},
        {"GUI.BeginScrollView(8)",
         RecordMethod<GUI, Rect, Vector2, Rect, bool, bool, GUIStyle*, GUIStyle*, GUIStyle*>("BeginScrollView")},
        {"GUI.EndScrollView(bool)", RecordMethod<GUI, bool>("EndScrollView")},
        {"GUI.GetTopScrollView", RecordMethod<GUI>("GetTopScrollView")},
        {"GUI.ScrollTo", RecordMethod<GUI, Rect>("ScrollTo")},
        {"GUI.ScrollTowards", RecordMethod<GUI, Rect, float>("ScrollTowards")},
        {"GUIClip.Push", RecordMethod<GUIClip, Rect, Vector2, Vector2, bool>("Push")},
        {"GUIClip.Internal_Pop", RecordMethod<GUIClip>("Internal_Pop")},
        {"GUIClip.Unclip", RecordMethod<GUIClip, Vector2>("Unclip")},
        {"GUIClip.Unclip_Vector2", RecordMethod<GUIClip, Vector2&>("Unclip_Vector2")},
        {"GUIClip.Clip", RecordMethod<GUIClip, Vector2>("Clip")},
        {"GUIClip.Clip_Vector2", RecordMethod<GUIClip, Vector2&>("Clip_Vector2")},
        {"GUIContent(string)", RecordMethod<GUIContent, S*>(".ctor")},
        {"GUIContent(Texture)", RecordMethod<GUIContent, Texture*>(".ctor")},
        {"GUIContent(string, Texture)", RecordMethod<GUIContent, S*, Texture*>(".ctor")},
        {"GUIContent(string, string)", RecordMethod<GUIContent, S*, S*>(".ctor")},
        {"GUIContent(Texture, string)", RecordMethod<GUIContent, Texture*, S*>(".ctor")},
        {"GUIContent(string, Texture, string)", RecordMethod<GUIContent, S*, Texture*, S*>(".ctor")},
        {"GUIContent(GUIContent)", RecordMethod<GUIContent, GUIContent*>(".ctor")},
        {"GUIContent.get_hash", RecordMethod<GUIContent>("get_hash")},
        {"GUIContent.Temp(string)", RecordMethod<GUIContent, S*>("Temp")},
        {"GUIContent.Temp(Texture)", RecordMethod<GUIContent, Texture*>("Temp")},
        {"GUIContent.Temp(string[])", RecordMethod<GUIContent, System::ArrayOf<S*>*>("Temp")},
        {"GUIContent.Temp(Texture[])", RecordMethod<GUIContent, System::ArrayOf<Texture*>*>("Temp")},
        {"GUIContent.ClearStaticCache", RecordMethod<GUIContent>("ClearStaticCache")},
        {"GUILayoutOption(type, value)", RecordMethod<GUILayoutOption, GUILayoutOptionType, System::Object*>(".ctor")},
    };
    // EXPECT rather than ASSERT lets one run report each missing member by its label.
    for (const auto& member : members)
        EXPECT_NE(nullptr, member.method) << member.what;

    // Run as managed code runs them: the constructors through the record.
    auto construct = [](const ro2ded::MethodInfo* ctor, Ro2DedObject** args) -> GUIContent*
    {
        // AllocObject only provides the memory for the object; the constructor runs through the
        // invoke below, as it would for managed code.
        auto* made = reinterpret_cast<GUIContent*>(ro2ded::AllocObject(ro2ded::ClassOf<GUIContent>()));
        Ro2DedObject* raised = nullptr;
        // An exception raised by the constructor comes back in raised and is not thrown through
        // this call. The lambda turns it into a null result, which the last check of this test
        // relies on.
        ro2ded::RuntimeInvoke(ctor, made, args, &raised);
        return raised == nullptr ? made : nullptr;
    };
    // One slot per parameter, each an object pointer; row 21 is the constructor that takes only a
    // string.
    Ro2DedObject* textArgs[] = {System::String::New("hi")};
    GUIContent* text = construct(members[21].method, textArgs);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("hi", text->get_text()->ToUtf8());
    EXPECT_EQ("", text->get_tooltip()->ToUtf8()) << "the tooltip starts empty";
    Ro2DedObject* copyArgs[] = {text};
    GUIContent* copy = construct(members[27].method, copyArgs);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(text, copy);
    EXPECT_EQ("hi", copy->get_text()->ToUtf8());
    // The argument array itself exists and its single slot is null, so the null reaches the
    // constructor as its argument.
    Ro2DedObject* nullArgs[] = {nullptr};
    EXPECT_EQ(nullptr, construct(members[27].method, nullArgs)) << "copying null raises";
}

TEST_F(EngineWorldTest, LayoutOptionsApplyInListOrder)
{
    // Each case gives the options in order, the limits they start from and the width limits
    // expected afterwards.
    struct Case
    {
        const char* name;
        std::vector<GUILayoutOption*> options;
        GUILayoutLimits start;
        float minWidth, maxWidth;
        int32_t stretchWidth;
    };
    // Starting with stretching on lets a case show that an option turned it off, or that an
    // unknown option left it alone.
    GUILayoutLimits stretching;
    stretching.stretchWidth = 1;
    // A later option wins and drags the other bound along. With min 100 then max 50, the max pulls
    // the min down to 50; in the reverse order the min lifts the max to 100. A fixed width of 0
    // still switches stretching off. The two numeric codes leave the limits as they started, and
    // code 40 does so even with a null value.
    const Case cases[] = {
        {"min 100 then max 50", {GUILayout::MinWidth(100), GUILayout::MaxWidth(50)}, {}, 50, 50, 0},
        {"max 50 then min 100", {GUILayout::MaxWidth(50), GUILayout::MinWidth(100)}, {}, 100, 100, 0},
        {"width 0", {GUILayout::Width(0)}, stretching, 0, 0, 0},
        {"no expand then min 10", {GUILayout::ExpandWidth(false), GUILayout::MinWidth(10)}, stretching, 10, 10, 0},
        {"max 10 then expand", {GUILayout::MaxWidth(10), GUILayout::ExpandWidth(true)}, stretching, 0, 10, 1},
        {"code 9", {ro2ded::New<GUILayoutOption>(GUILayoutOptionType(9), ro2ded::Box(5.0f))}, stretching, 0, 0, 1},
        {"code 40", {ro2ded::New<GUILayoutOption>(GUILayoutOptionType(40), nullptr)}, stretching, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        auto* list = System::ArrayOf<GUILayoutOption*>::New(int32_t(c.options.size()));
        for (size_t i = 0; i < c.options.size(); ++i)
            list->At(int32_t(i)) = c.options[i];
        // Works on a copy, so that no case sees the limits left by another.
        GUILayoutLimits limits = c.start;
        limits.ApplyOptions(list);
        EXPECT_EQ(c.minWidth, limits.minWidth) << c.name;
        EXPECT_EQ(c.maxWidth, limits.maxWidth) << c.name;
        EXPECT_EQ(c.stretchWidth, limits.stretchWidth) << c.name;
    }
    GUILayoutLimits limits;
    // A null list is accepted and applies nothing, unlike the null element inside a list checked
    // at the end.
    limits.ApplyOptions(nullptr);
    auto* wrongBox = System::ArrayOf<GUILayoutOption*>::New(1);
    // The value must be a boxed float: a boxed int32 of 3 raises and is not converted to 3.0.
    wrongBox->At(0) = ro2ded::New<GUILayoutOption>(GUILayoutOptionType::minWidth, ro2ded::Box(int32_t(3)));
    ExpectManagedRaise<System::InvalidCastException>([&] { limits.ApplyOptions(wrongBox); });
    // The new array's only element stays null, and applying it raises.
    auto* withNull = System::ArrayOf<GUILayoutOption*>::New(1);
    ExpectManagedRaise<System::NullReferenceException>([&] { limits.ApplyOptions(withNull); });
}

TEST_F(EngineWorldTest, TheStateCacheKeepsOneObjectPerControlID)
{
    System::Type* content = System::Type::Of<GUIContent>();
    System::Type* offset = System::Type::Of<RectOffset>();
    // Querying only looks: it creates nothing for an id that has no entry.
    EXPECT_EQ(nullptr, GUIStateObjectCache::QueryStateObject(content, 4711)) << "no entry reads as null";

    System::Object* first = GUIStateObjectCache::GetStateObject(content, 4712);
    EXPECT_EQ(first, GUIStateObjectCache::GetStateObject(content, 4712));
    // An entry also answers a query for a base type of its object. A query for an unrelated type,
    // as on the next line, gives null and does not raise.
    EXPECT_EQ(first, GUIStateObjectCache::QueryStateObject(System::Type::Of<System::Object>(), 4712));
    EXPECT_EQ(nullptr, GUIStateObjectCache::QueryStateObject(offset, 4712));

    // Asking for a type the stored object does not have replaces the entry, since an id holds one
    // object at a time. The earlier object is then lost to the cache, and asking for its type
    // again builds another.
    System::Object* replaced = GUIStateObjectCache::GetStateObject(offset, 4712);
    EXPECT_NE(first, replaced);
    EXPECT_EQ(replaced, GUIStateObjectCache::QueryStateObject(offset, 4712));
    EXPECT_EQ(nullptr, GUIStateObjectCache::QueryStateObject(content, 4712));
    EXPECT_NE(first, GUIStateObjectCache::GetStateObject(content, 4712)) << "a fresh object again";

    // The cache creates objects without arguments, which GUILayoutOption does not support.
    ExpectManagedRaise<System::MissingMethodException>(
        [] { GUIStateObjectCache::GetStateObject(System::Type::Of<GUILayoutOption>(), 4713); });
    // The failed creation left no entry behind. Querying as Object would find one of whatever
    // type.
    EXPECT_EQ(nullptr, GUIStateObjectCache::QueryStateObject(System::Type::Of<System::Object>(), 4713));
}
// A style's record as reflection and the string form need it: a name and a
// clip offset.
namespace style_record_calls
{
// Backs both clip calls below, so a value written through one property can be read through the
// other.
Vector2 clipOffset{0.0f, 0.0f};
void Init(ScriptingObjectPtr) {}
System::String* Name(ScriptingObjectPtr)
{
    return System::String::New("knob");
}
void GetClip(ScriptingObjectPtr, Vector2* value)
{
    *value = clipOffset;
}
void SetClip(ScriptingObjectPtr, Vector2* value)
{
    clipOffset = *value;
}
// The two results differ, so outputs written to the wrong argument would show up in the checks.
void MinMaxWidth(void*, GUIContent*, float* minWidth, float* maxWidth)
{
    *minWidth = 12.5f;
    *maxWidth = 40.0f;
}
} // namespace style_record_calls

TEST_F(EngineWorldTest, AStyleIsReachableByNameThroughItsClassRecord)
{
    RegisterScriptingInternalCall("DazazEngine.GUIStyle::Init", &style_record_calls::Init);
    // Cleanup reuses the empty Init body, which has the fitting signature; with no native record
    // made there is nothing to release.
    RegisterScriptingInternalCall("DazazEngine.GUIStyle::Cleanup", &style_record_calls::Init);
    RegisterScriptingInternalCall("DazazEngine.GUIStyle::get_name", &style_record_calls::Name);
    RegisterScriptingInternalCall("DazazEngine.GUIStyle::INTERNAL_get_Internal_clipOffset",
                                  &style_record_calls::GetClip);
    RegisterScriptingInternalCall("DazazEngine.GUIStyle::INTERNAL_set_Internal_clipOffset",
                                  &style_record_calls::SetClip);
    RegisterScriptingInternalCall("DazazEngine.GUIStyle::Internal_CalcMinMaxWidth", &style_record_calls::MinMaxWidth);
    RuntimeClass* klass = ro2ded::ClassOf<GUIStyle>();
    struct Member
    {
        const char* name;
        int parameters;
    };
    // This lookup goes by name and parameter count only, which is enough to separate Draw with 5
    // parameters from Draw with 3.
    for (const Member& m : {Member{"get_normal", 0}, Member{"set_onFocused", 1}, Member{"get_padding", 0},
                            Member{"set_overflow", 1}, Member{"get_fixedHeight", 0}, Member{"set_stretchWidth", 1},
                            Member{"get_clipOffset", 0}, Member{"set_clipOffset", 1}, Member{"get_none", 0},
                            Member{"CalcScreenSize", 1}, Member{"Draw", 5}, Member{"Draw", 3}, Member{"op_Implicit", 1},
                            Member{"DrawWithTextSelection", 5}, Member{"DrawWithTextSelection", 6}})
        EXPECT_NE(nullptr, ro2ded::GetClassMethod(klass, m.name, m.parameters)) << m.name << "/" << m.parameters;
    EXPECT_NE(nullptr, ro2ded::GetClassMethod(klass, ".ctor", 1)) << "the copying constructor";

    GUIStyle* style = ro2ded::New<GUIStyle>();
    // Called through the Object base, so the style's own string form must be reached by virtual
    // dispatch.
    EXPECT_EQ("GUIStyle 'knob'", static_cast<System::Object*>(style)->ToString()->ToUtf8());

    // The old public clip offset is the same value as the internal one.
    Ro2DedObject* args[] = {ro2ded::Box(Vector2{3.0f, -2.0f})};
    Ro2DedObject* exception = nullptr;
    ro2ded::RuntimeInvoke(ro2ded::GetClassMethod(klass, "set_clipOffset", 1), style, args, &exception);
    ASSERT_EQ(nullptr, exception);
    // One component is read through the internal getter and the other through the public one, so
    // both must see the value set by the invoke.
    EXPECT_EQ(3.0f, style->get_Internal_clipOffset().x);
    EXPECT_EQ(-2.0f, style->get_clipOffset().y);

    // Both widths come back through their by-reference arguments' boxes.
    const ro2ded::MethodInfo* minMax = ro2ded::GetClassMethod(klass, "CalcMinMaxWidth", 3);
    ASSERT_NE(nullptr, minMax);
    // The by-reference flags tell the invoke which argument slots to write results back to.
    EXPECT_TRUE(minMax->parameters[1].byRef);
    EXPECT_TRUE(minMax->parameters[2].byRef);
    // The two widths start differently on purpose: slot 1 holds a box already, while slot 2 is
    // null and must be given one by the call.
    Ro2DedObject* widths[] = {ro2ded::New<GUIContent>(), ro2ded::Box(0.0f), nullptr};
    ro2ded::RuntimeInvoke(minMax, style, widths, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, widths[2]);
    // Read from the array after the call, not from a box kept earlier, so it does not matter
    // whether the invoke refilled the box or put in another.
    EXPECT_EQ(12.5f, ro2ded::Unbox<float>(widths[1]));
    EXPECT_EQ(40.0f, ro2ded::Unbox<float>(widths[2]));
}

TEST_F(EngineWorldTest, ALayoutWindowKeepsItsFunctionUnderItsOwnName)
{
    RuntimeClass* window = ro2ded::GetNestedClass(ro2ded::ClassOf<GUILayout>(), "LayoutWindowFunction");
    ASSERT_NE(nullptr, window);
    // These fields are looked up by their exact names, so renaming one in the class record breaks
    // this test.
    for (const char* field : {"m_Func", "m_ScreenRect", "m_Options", "m_Style"})
        EXPECT_NE(nullptr, ro2ded::FindField(window, field)) << field;
    // The lookup has to fail for this other name, so the nested class is registered only under the
    // first one.
    EXPECT_EQ(nullptr, ro2ded::GetNestedClass(ro2ded::ClassOf<GUILayout>(), "LayoutedWindow"));
}
} // namespace GUIRecordsTestsDetail
