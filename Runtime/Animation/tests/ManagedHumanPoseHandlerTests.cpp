// The managed pose handler over its internal calls (bodies of the test): its
// checks before anything is made, the pose prepared before every read, the
// warning of a handler without its native handler, and the finalizer that
// disposes a handler nobody disposed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/HumanPoseHandler.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SwappedInternalCalls.h"

namespace managed_human_pose_handler_tests
{
using DazazEngine::HumanPoseHandler;

// The two flags are answers a test sets in advance; the counters and warnings are what the managed
// side caused.
struct Fakes
{
    bool valid = true;
    bool human = true;
    int created = 0;
    int disposed = 0;
    std::vector<std::string> warnings;
};
Fakes gFakes;
// Only the address is used, as a non-null value for a handler's native pointer. The number itself
// is not read.
int gHandlerSlot = 0;

bool FakeIsValid(ScriptingObjectPtr)
{
    return gFakes.valid;
}
bool FakeIsHuman(ScriptingObjectPtr)
{
    return gFakes.human;
}
void FakeCreate(HumanPoseHandler* self, ScriptingObjectPtr, ScriptingObjectPtr)
{
    ++gFakes.created;
    // From here on a non-null m_Ptr means a live native handler; the dispose and pose fakes decide
    // by it alone.
    self->m_Ptr.m_value = &gHandlerSlot;
}
void FakeDispose(HumanPoseHandler* self)
{
    // Only a handler that still has its native pointer is counted, and the pointer is then
    // cleared. Disposing the same handler twice therefore adds 1, not 2.
    if (self->m_Ptr.m_value != nullptr)
        ++gFakes.disposed;
    self->m_Ptr.m_value = nullptr;
}
// Serves both the read and the write of a pose. It reports whether the handler is live and leaves
// the pose untouched, so whatever a test finds in the pose was put there by the managed side.
bool FakeGetPose(HumanPoseHandler* self, DazazEngine::Vector3*, DazazEngine::Quaternion*, System::ArrayOf<float>*)
{
    return self->m_Ptr.m_value != nullptr;
}
void FakeLog(SInt32 type, System::String* message, ScriptingObjectPtr)
{
    if (type == kLogTypeWarning && message != nullptr)
        gFakes.warnings.push_back(message->ToUtf8());
}

class ManagedHumanPoseHandlerTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        gFakes = {};
        calls.Swap("DazazEngine.Avatar::get_isValid", &FakeIsValid);
        calls.Swap("DazazEngine.Avatar::get_isHuman", &FakeIsHuman);
        calls.Swap("DazazEngine.HumanPoseHandler::Internal_HumanPoseHandler", &FakeCreate);
        calls.Swap("DazazEngine.HumanPoseHandler::Dispose", &FakeDispose);
        calls.Swap("DazazEngine.HumanPoseHandler::INTERNAL_CALL_Internal_GetHumanPose", &FakeGetPose);
        calls.Swap("DazazEngine.HumanPoseHandler::INTERNAL_CALL_Internal_SetHumanPose", &FakeGetPose);
        calls.Swap("DazazEngine.DebugLogHandler::Internal_Log", &FakeLog);
        // The avatar is needed only for its wrapper. Whether it counts as valid or human is
        // decided by the flags in gFakes.
        avatar = CreateObject<::Avatar>();
        managedAvatar = static_cast<DazazEngine::Avatar*>(GetScriptingWrapper(avatar));
        root = Managed(Make("Root"));
    }
    void TearDown() override
    {
        Object::Delete(avatar);
        EngineWorldTest::TearDown();
    }

    // Allocation and construction are separate steps: New only makes the managed object, and the
    // construct call runs the checks and creates the native handler. Construction is expected to
    // succeed here, since both flags start out true.
    HumanPoseHandler* NewHandler()
    {
        auto* handler = ro2ded::New<HumanPoseHandler>();
        handler->HumanPoseHandlerConstruct(managedAvatar, root);
        return handler;
    }

    SwappedInternalCalls calls;
    ::Avatar* avatar = nullptr;
    DazazEngine::Avatar* managedAvatar = nullptr;
    DazazEngine::Transform* root = nullptr;
};

TEST_F(ManagedHumanPoseHandlerTest, TheRootIsCheckedFirstThenTheAvatarAndNothingIsMadeOnAFailure)
{
    struct Case
    {
        const char* name;
        bool withRoot;
        bool withAvatar;
        bool valid;
        bool human;
        const char* exception;
        const char* parameter;
    };
    // Each row breaks one more condition further down the chain. In the first row both arguments
    // are missing and the error must name the root, which shows that the root is checked before
    // the avatar.
    const Case cases[] = {
        {"both null", false, false, true, true, "System.ArgumentNullException", "root"},
        {"no avatar", true, false, true, true, "System.ArgumentNullException", "avatar"},
        {"invalid avatar", true, true, false, true, "System.ArgumentException", "invalid"},
        {"generic avatar", true, true, true, false, "System.ArgumentException", "not a humanoid"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gFakes.valid = c.valid;
        gFakes.human = c.human;
        auto* handler = ro2ded::New<HumanPoseHandler>();
        const ManagedRaise raised = ManagedRaiseOf(
            [&] {
                handler->HumanPoseHandlerConstruct(c.withAvatar ? managedAvatar : nullptr, c.withRoot ? root : nullptr);
            });
        EXPECT_EQ(c.exception, raised.className);
        // The parameter name and the message are searched as one text, because the null cases are
        // recognised by the parameter and the other two by words in the message.
        EXPECT_NE(std::string::npos, (raised.parameter + raised.message).find(c.parameter)) << raised.message;
        EXPECT_EQ(0, gFakes.created);
        // The handler is new in each case, so a null pointer here means that the failed
        // construction stored nothing.
        EXPECT_EQ(nullptr, handler->m_Ptr.m_value);
    }
}

TEST_F(ManagedHumanPoseHandlerTest, APoseIsPreparedBeforeTheReadAndADisposedHandlerOnlyWarns)
{
    HumanPoseHandler* handler = NewHandler();
    ASSERT_EQ(1, gFakes.created);
    // The pose starts with no muscle array, so the read has to allocate one before it calls the
    // engine.
    DazazEngine::HumanPose pose{};
    handler->HumanPoseHandlerGetHumanPose(pose);
    ASSERT_NE(nullptr, pose.muscles);
    EXPECT_EQ(95, pose.muscles->get_Length());
    // The fake read writes nothing, so these zeros and the rotation's w of 1 are the values the
    // engine would have been handed.
    for (float muscle : *pose.muscles)
        EXPECT_EQ(0.0f, muscle);
    EXPECT_EQ(1.0f, pose.bodyRotation.w);
    EXPECT_TRUE(gFakes.warnings.empty());

    DazazEngine::HumanPose wrong{};
    // One element short of the 95 that the read allocated, which is enough for the write to be
    // refused.
    wrong.muscles = System::ArrayOf<float>::New(94);
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([&] { handler->HumanPoseHandlerSetHumanPose(wrong); }).className);

    handler->Dispose();
    handler->Dispose();
    EXPECT_EQ(1, gFakes.disposed);
    // An empty class name means nothing was raised: a read through a disposed handler is reported
    // by a warning only.
    EXPECT_EQ("", ManagedRaiseOf([&] { handler->HumanPoseHandlerGetHumanPose(pose); }).className);
    handler->HumanPoseHandlerSetHumanPose(pose);
    // One warning from the read and one from the write. The pose still holds its array of 95, so
    // the write gets past the length check.
    EXPECT_EQ(2u, gFakes.warnings.size());
}

// Handlers nobody holds any more, made in a frame of their own so that no
// reference stays on the test's stack.
[[gnu::noinline]] void MakeAndForget(DazazEngine::Avatar* avatar, DazazEngine::Transform* root, int count, bool dispose)
{
    for (int i = 0; i < count; ++i)
    {
        auto* handler = ro2ded::New<HumanPoseHandler>();
        handler->HumanPoseHandlerConstruct(avatar, root);
        if (dispose)
            handler->Dispose();
    }
}

TEST_F(ManagedHumanPoseHandlerTest, AHandlerNeverDisposedIsDisposedByItsFinalizerOnTheMainThread)
{
    MakeAndForget(managedAvatar, root, 32, false);
    MakeAndForget(managedAvatar, root, 32, true);
    const int disposedByScript = gFakes.disposed;
    // Exactly 32, all from the second batch: no finalizer has disposed a handler of the first
    // batch yet.
    ASSERT_EQ(32, disposedByScript);
    for (int i = 0; i < 3; ++i)
        ro2ded::CollectGarbage();
    // Collecting only finds the dead handlers; their finalizers run in this call, on the thread
    // that makes it.
    ro2ded::RunPendingFinalizers();
    // Some of the forgotten handlers were collected; each was disposed once,
    // and the disposed ones were not disposed again.
    EXPECT_GT(gFakes.disposed, disposedByScript);
    // The upper bound is the 32 disposed by script plus at most 32 by finalizers. The count is not
    // pinned to 64 because a stale reference may keep some handlers alive.
    EXPECT_LE(gFakes.disposed, 64);
}
} // namespace managed_human_pose_handler_tests
