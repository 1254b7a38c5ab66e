// The playable handle as a value: equality by node and version, its hash,
// and validity asked of the engine.
#include <gtest/gtest.h>

#include "managed/engine/PlayableHandle.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"

namespace playable_handle_tests
{
using DazazEngine::Experimental::Director::PlayableHandle;

class PlayableHandleTest : public EngineWorldTest
{
};

PlayableHandle Handle(intptr_t slot, int32_t version)
{
    PlayableHandle handle{};
    handle.m_Handle.m_value = reinterpret_cast<void*>(slot);
    handle.m_Version = version;
    return handle;
}

TEST_F(PlayableHandleTest, HandlesAreEqualByNodeAndVersionAndOnlyToBoxedHandles)
{
    const PlayableHandle none{};
    EXPECT_EQ(0, none.PlayableHandleGetHashCode());
    EXPECT_TRUE(PlayableHandle::PlayableHandleOpEquality(none, PlayableHandle{}));
    EXPECT_TRUE(none.PlayableHandleEquals(ro2ded::Box(PlayableHandle{})));
    EXPECT_FALSE(none.PlayableHandleEquals(nullptr));
    EXPECT_FALSE(none.PlayableHandleEquals(ro2ded::Box<int32_t>(0)));

    struct Case
    {
        PlayableHandle a, b;
        bool equal;
    };
    const Case cases[] = {
        {Handle(0x40, 3), Handle(0x40, 3), true},
        {Handle(0x40, 3), Handle(0x40, 4), false},
        {Handle(0x40, 3), Handle(0x48, 3), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equal, PlayableHandle::PlayableHandleOpEquality(c.a, c.b));
        EXPECT_NE(c.equal, PlayableHandle::PlayableHandleOpInequality(c.a, c.b));
        EXPECT_EQ(c.equal, c.a.PlayableHandleEquals(ro2ded::Box(c.b)));
    }
    EXPECT_EQ(0x40 ^ 3, Handle(0x40, 3).PlayableHandleGetHashCode());

    // Through the class record, as scripts compare them.
    System::Object* boxed = ro2ded::Box(Handle(0x40, 3));
    EXPECT_TRUE(boxed->Equals(ro2ded::Box(Handle(0x40, 3))));
    EXPECT_FALSE(boxed->Equals(ro2ded::Box<int32_t>(0x40 ^ 3)));
    EXPECT_EQ(0x40 ^ 3, boxed->GetHashCode());
}

TEST_F(PlayableHandleTest, ADefaultHandleNamesNoLiveNode)
{
    EXPECT_FALSE(PlayableHandle{}.PlayableHandleIsValid());
    EXPECT_FALSE(PlayableHandle::PlayableHandleIsValidInternal(PlayableHandle{}));
}
} // namespace playable_handle_tests
