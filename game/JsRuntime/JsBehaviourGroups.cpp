/*
 * Generates a forwarding component class for each non-empty combination of message groups and
 * registers them with the managed runtime. The table JsForwardedMessages::kMessages drives it:
 * compile-time helpers derive a class's name, id count and id positions from its mask, and the
 * class template registers handlers just for the messages in that mask. Lookup, field registration
 * and IndexIn must walk the table in the same order, or a handler would call another message's
 * function. ClassFor turns a run-time mask into one of these classes.
 */
#include "game/JsRuntime/JsBehaviourGroups.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "game/JsRuntime/JsBehaviour.h"
#include "game/JsRuntime/JsBehaviourUiEvents.h"
#include "game/JsRuntime/JsRuntime.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"

namespace js_behaviour_groups
{
using Messages = JsForwardedMessages;

// Sizes a class's id array. For kGui | kTransform it gives 1 + 2 = 3.
constexpr int CountIn(uint32_t mask)
{
    int count = 0;
    for (const Messages::Message& m : Messages::kMessages)
        count += (mask & m.group) != 0 ? 1 : 0;
    return count;
}

// Where message k's id sits among the ids of a class with these groups.
constexpr int IndexIn(uint32_t mask, int k)
{
    // Counts the messages before k that the mask includes. For kGui | kApp and k = 5
    // (OnApplicationQuit), OnGUI, OnApplicationFocus and OnApplicationPause count and the two
    // transform messages do not, so the index is 3.
    int index = 0;
    for (int i = 0; i < k; ++i)
        index += (mask & Messages::kMessages[i].group) != 0 ? 1 : 0;
    return index;
}

// With all six tags the name has 49 characters, which leaves room for the terminator.
constexpr size_t kNameCapacity = 64;

constexpr std::array<char, kNameCapacity> MakeName(uint32_t mask)
{
    // Zero-filled, so whatever append leaves untouched ends the string. Mask 36 (kApp |
    // kVisibility) yields "JsBehaviourAppVisibility".
    std::array<char, kNameCapacity> name{};
    size_t at = 0;
    auto append = [&](const char* text)
    {
        for (; *text != '\0'; ++text)
            name[at++] = *text;
    };
    append("JsBehaviour");
    for (int g = 0; g < Messages::kGroupCount; ++g)
        if ((mask & (1u << g)) != 0)
            append(Messages::kGroupTags[g]);
    return name;
}

// Stops the build if a table row carries no known group bit, or if kMessageCount is larger than
// the number of rows filled in.
static_assert(CountIn(Messages::kAllGroups) == Messages::kMessageCount);
static_assert(MakeName(Messages::kAllGroups).back() == '\0', "the longest class name fits");

// Byte offset of a data member from the start of the object.
template <typename M, typename C> int32_t OffsetOf(M C::*member)
{
    // C++ has no cast from a member pointer to an integer, so the bytes are copied; the size check
    // guards the assumption that the pointer is a plain offset.
    ptrdiff_t offset;
    static_assert(sizeof(member) == sizeof(offset), "data member pointers are offsets");
    std::memcpy(&offset, &member, sizeof(offset));
    return static_cast<int32_t>(offset);
}
} // namespace js_behaviour_groups

// The forwarding class of one group mask: its ids follow the base's fields,
// its lookup runs the base's first, each handler makes one dispatcher call.
template <uint32_t Mask> struct JsBehaviourGroupsOf : JsBehaviour
{
    static constexpr int kCount = js_behaviour_groups::CountIn(Mask);
    static constexpr std::array<char, js_behaviour_groups::kNameCapacity> kName = js_behaviour_groups::MakeName(Mask);

    // Never empty in the classes defined below, because mask 0 is left out.
    int32_t functionIds[kCount] = {};

    void LookupFunctionsImpl()
    {
        // A qualified call: going through the slot would come back to this override.
        JsBehaviour::LookupFunctionsImpl();
        int at = 0;
        for (const JsForwardedMessages::Message& m : JsForwardedMessages::kMessages)
            if ((Mask & m.group) != 0)
                functionIds[at++] = LookupFunction(m.name);
        // Recorded at binding so that ReleaseFunctions can find these ids from the base; without
        // it their references would stay held.
        groupIdsOffset = js_behaviour_groups::OffsetOf(&JsBehaviourGroupsOf::functionIds);
        groupIdsCount = kCount;
    }

    // Undoes the packing made by the lookup loop, where the position advances only for messages in
    // the mask.
    template <int K> int32_t IdOf() const { return functionIds[js_behaviour_groups::IndexIn(Mask, K)]; }
    template <int K> void Forward() { JsRuntime::callContext().CallJsFunction(jsObjectId, IdOf<K>()); }
    template <int K> void ForwardBool(bool value)
    {
        // The dispatcher takes its argument as an object, hence the boxing.
        JsRuntime::callContext().CallJsFunctionWithArg(jsObjectId, IdOf<K>(), ro2ded::Box(value));
    }
    // Physics arguments pass unchanged; typed as object until the managed
    // physics classes exist (the engine accepts an object parameter for
    // every message).
    template <int K> void ForwardObject(System::Object* argument)
    {
        JsRuntime::callContext().CallJsFunctionWithArg(jsObjectId, IdOf<K>(), argument);
    }

    template <int K> static void AddHandler(ro2ded::ClassBuilder<JsBehaviourGroupsOf>& c)
    {
        // K is a template argument, so the row is a constant and the branches are chosen at
        // compile time. A message outside the mask registers no handler at all.
        constexpr JsForwardedMessages::Message m = JsForwardedMessages::kMessages[K];
        if constexpr ((Mask & m.group) == 0)
            return;
        else if constexpr (m.argument == JsForwardedMessages::Argument::kNone)
            c.Method(m.name, &JsBehaviourGroupsOf::template Forward<K>);
        else if constexpr (m.argument == JsForwardedMessages::Argument::kBool)
            c.Method(m.name, &JsBehaviourGroupsOf::template ForwardBool<K>);
        else
            c.Method(m.name, &JsBehaviourGroupsOf::template ForwardObject<K>);
    }

    static void DefineClass(ro2ded::ClassBuilder<JsBehaviourGroupsOf>& c)
    {
        c.Name("Assembly-CSharp.dll", "", kName.data()).template Parent<JsBehaviour>();
        const int32_t ids = js_behaviour_groups::OffsetOf(&JsBehaviourGroupsOf::functionIds);
        int at = 0;
        // Each id is 4 bytes, so the third message in the mask is registered at ids + 8, the same
        // place the lookup writes it.
        for (const JsForwardedMessages::Message& m : JsForwardedMessages::kMessages)
            if ((Mask & m.group) != 0)
                c.AddField(m.idField, ro2ded::TypeOf<int32_t>::Getter(), ids + 4 * at++, ro2ded::kFieldPrivate, nullptr,
                           sizeof(int32_t), false);
        c.Override(JsBehaviour::LookupFunctionsSlot, &JsBehaviourGroupsOf::LookupFunctionsImpl);
        // Expands AddHandler for K = 0 to 25, as a run-time loop could not supply the template
        // argument.
        [&]<int... K>(std::integer_sequence<int, K...>)
        {
            (AddHandler<K>(c), ...);
        }
        (std::make_integer_sequence<int, JsForwardedMessages::kMessageCount>{});
    }
};

namespace js_behaviour_groups
{
// The literal 0 in the parameter pattern strips the empty mask from the sequence 0 to 63, leaving
// masks 1 to 63.
template <uint32_t... M> void DefineAll(std::integer_sequence<uint32_t, 0, M...>)
{
    ro2ded::DefineClasses<JsBehaviour, JsBehaviourGroupsOf<M>...>();
}

template <uint32_t... M> RuntimeClass* ClassOfMask(uint32_t mask, std::integer_sequence<uint32_t, 0, M...>)
{
    // The fold compares the mask with each M and keeps the earlier result where they differ, so
    // one match survives to the end.
    RuntimeClass* found = nullptr;
    ((found = mask == M ? ro2ded::ClassOf<JsBehaviourGroupsOf<M>>() : found), ...);
    return found;
}
} // namespace js_behaviour_groups

void JsForwardedMessages::DefineClasses()
{
    js_behaviour_groups::DefineAll(std::make_integer_sequence<uint32_t, kAllGroups + 1>{});
    // The UI events' forwarding class stands beside the group classes.
    ro2ded::DefineClasses<JsBehaviourUiEvents>();
}

RuntimeClass* JsForwardedMessages::ClassFor(uint32_t mask)
{
    // kAllGroups is 63, so mask 64 has an unknown bit and is refused, while 63 passes.
    if (mask == 0 || (mask & ~static_cast<uint32_t>(kAllGroups)) != 0)
        return nullptr;
    return js_behaviour_groups::ClassOfMask(mask, std::make_integer_sequence<uint32_t, kAllGroups + 1>{});
}
