#include <gtest/gtest.h>

#include <string>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"

namespace
{
int FirstBinding()
{
    return 1;
}
int SecondBinding()
{
    return 2;
}
int OtherBinding()
{
    return 3;
}

// Two classes whose order differs between byte order ('B' < 'a') and
// case-insensitive order (apple < Banana). Both bind the same name, so the
// class registered last decides what stays bound.
const ScriptingInternalCall kBananaCalls[] = {
    {"DazazEngine.Shared::Method", &SecondBinding},
    {"DazazEngine.Banana::Peel", &OtherBinding},
};
const ScriptingInternalCall kAppleCalls[] = {
    {"DazazEngine.Shared::Method", &FirstBinding},
    {"DazazEngine.apple/Core::get_seeds", &OtherBinding},
};
InternalCallGroup gBananaGroup("DazazEngine.Banana", kBananaCalls);
InternalCallGroup gAppleGroup("DazazEngine.apple", kAppleCalls);

TEST(InternalCalls, GroupsRegisterInCaseInsensitiveClassOrder)
{
    ClearScriptingInternalCalls();
    EXPECT_EQ(nullptr, FindScriptingInternalCall("DazazEngine.Shared::Method"));
    RegisterAllInternalCalls();
    size_t listed = 0;
    for (const InternalCallGroup* group = InternalCallGroup::GetFirst(); group != nullptr; group = group->GetNext())
        listed += group->GetCount();
    // The shared name is listed twice and bound once.
    EXPECT_EQ(listed - 1, GetScriptingInternalCallCount());
    EXPECT_EQ(reinterpret_cast<const void*>(&SecondBinding), FindScriptingInternalCall("DazazEngine.Shared::Method"));
    EXPECT_EQ(reinterpret_cast<const void*>(&OtherBinding), FindScriptingInternalCall("DazazEngine.Banana::Peel"));
    EXPECT_EQ(reinterpret_cast<const void*>(&OtherBinding),
              FindScriptingInternalCall("DazazEngine.apple/Core::get_seeds"));
    EXPECT_EQ(nullptr, FindScriptingInternalCall("DazazEngine.Banana::peel"));
    ClearScriptingInternalCalls();
    EXPECT_EQ(0u, GetScriptingInternalCallCount());
}

// Thousands of calls are registered at start-up and kept for the whole run:
// the groups' calls take one block for all their records and none for their
// names, which live as long as the groups; a name registered again or alone
// takes a block of its own, and unregistering either kind leaves the rest.
TEST(InternalCalls, TheGroupsCallsShareOneBlock)
{
    BaseAllocator* allocator = GetMemorySystem().GetAllocator(kMemScriptingNativeRuntime);
    ASSERT_NE(nullptr, allocator);
    size_t listed = 0;
    for (const InternalCallGroup* group = InternalCallGroup::GetFirst(); group != nullptr; group = group->GetNext())
        listed += group->GetCount();
    ASSERT_GE(listed, 5u);
    ClearScriptingInternalCalls();
    const int before = allocator->GetNumberOfAllocations();
    RegisterAllInternalCalls();
    // The table, its buckets and the records.
    EXPECT_LE(allocator->GetNumberOfAllocations() - before, 3);
    EXPECT_EQ(listed - 1, GetScriptingInternalCallCount());

    // Registering the groups again changes nothing and allocates nothing.
    const int registered = allocator->GetNumberOfAllocations();
    RegisterAllInternalCalls();
    EXPECT_EQ(registered, allocator->GetNumberOfAllocations());
    EXPECT_EQ(listed - 1, GetScriptingInternalCallCount());

    // A group's call replaced, removed and entered again by name.
    RegisterScriptingInternalCall("DazazEngine.Banana::Peel", &FirstBinding);
    EXPECT_EQ(reinterpret_cast<const void*>(&FirstBinding), FindScriptingInternalCall("DazazEngine.Banana::Peel"));
    UnregisterScriptingInternalCall("DazazEngine.Banana::Peel");
    EXPECT_EQ(nullptr, FindScriptingInternalCall("DazazEngine.Banana::Peel"));
    EXPECT_EQ(reinterpret_cast<const void*>(&OtherBinding),
              FindScriptingInternalCall("DazazEngine.apple/Core::get_seeds"));
    RegisterScriptingInternalCall("DazazEngine.Banana::Peel", &SecondBinding);
    EXPECT_EQ(reinterpret_cast<const void*>(&SecondBinding), FindScriptingInternalCall("DazazEngine.Banana::Peel"));
    EXPECT_EQ(registered + 1, allocator->GetNumberOfAllocations());
    UnregisterScriptingInternalCall("DazazEngine.Banana::Peel");
    EXPECT_EQ(registered, allocator->GetNumberOfAllocations());

    // Registering the groups once more enters the missing name alone.
    RegisterAllInternalCalls();
    EXPECT_EQ(reinterpret_cast<const void*>(&OtherBinding), FindScriptingInternalCall("DazazEngine.Banana::Peel"));
    EXPECT_EQ(listed - 1, GetScriptingInternalCallCount());
    ClearScriptingInternalCalls();
    EXPECT_EQ(before, allocator->GetNumberOfAllocations());
}

TEST(InternalCalls, TheObjectCoreBindsTheInstanceIdOffset)
{
    ClearScriptingInternalCalls();
    RegisterAllInternalCalls();
    typedef SInt32 (*OffsetFunction)();
    OffsetFunction offset = reinterpret_cast<OffsetFunction>(
        const_cast<void*>(FindScriptingInternalCall("DazazEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject")));
    ASSERT_NE(nullptr, offset);
    EXPECT_EQ(8, offset());
    ClearScriptingInternalCalls();
}

TEST(InternalCalls, TheNameNeedNotOutliveTheRegistration)
{
    ClearScriptingInternalCalls();
    {
        std::string name = "DazazEngine.Transform::get_childCount";
        RegisterScriptingInternalCall(name.c_str(), &FirstBinding);
        name.assign(name.size(), 'x');
    }
    EXPECT_EQ(reinterpret_cast<const void*>(&FirstBinding),
              FindScriptingInternalCall("DazazEngine.Transform::get_childCount"));
    ClearScriptingInternalCalls();
}

TEST(InternalCalls, SingleRegistrationsReplaceAndIgnoreNull)
{
    ClearScriptingInternalCalls();
    RegisterScriptingInternalCall("DazazEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject", &FirstBinding);
    RegisterScriptingInternalCall("DazazEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject", &SecondBinding);
    RegisterScriptingInternalCall(nullptr, &FirstBinding);
    RegisterScriptingInternalCall("DazazEngine.Object::Nothing", static_cast<SInt32 (*)()>(nullptr));
    RegisterScriptingInternalCallWithSignature("DazazEngine.Object::NoShape",
                                               reinterpret_cast<const void*>(&FirstBinding), nullptr);
    EXPECT_EQ(1u, GetScriptingInternalCallCount());
    EXPECT_EQ(reinterpret_cast<const void*>(&SecondBinding),
              FindScriptingInternalCall("DazazEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject"));
    EXPECT_STREQ(InternalCallSignatureOf<decltype(SecondBinding)>(),
                 FindScriptingInternalCallSignature("DazazEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject"));
    ClearScriptingInternalCalls();
}
} // namespace
