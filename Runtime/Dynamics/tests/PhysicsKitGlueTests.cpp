/*
 * Tests the pieces that connect the physics kit to the engine: the error stream that turns kit
 * reports into log entries, the dispatcher's worker count, and the completion task that signals
 * the end of a step. The task tests follow its order of calls: Prepare, simulate, removeReference,
 * Wait, then fetchResults.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "tests/support/LogCapture.h"

namespace physics_kit_glue_tests
{
using physx::PxErrorCode;

TEST(ErrorStreamTest, KitReportsBecomeLogEntriesByCode)
{
    struct Case
    {
        PxErrorCode::Enum code;
        int plainLines;
        int errorLines;
    };
    const Case cases[] = {
        {PxErrorCode::ePERF_WARNING, 0, 0},      {PxErrorCode::eDEBUG_WARNING, 0, 0},
        {PxErrorCode::eINVALID_PARAMETER, 0, 1}, {PxErrorCode::eDEBUG_INFO, 1, 1},
        {PxErrorCode::eINTERNAL_ERROR, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        LogCapture log;
        GetPhysicsErrorStream().reportError(c.code, "actor is not valid", "PxActor.cpp", 42);
        EXPECT_EQ(c.plainLines, log.CountMessages("[Physics.PhysX] actor is not valid", kLogTypeLog));
        EXPECT_EQ(c.errorLines, log.CountMessages("[Physics.PhysX] actor is not valid", kLogTypeError));
        // The total rules out extra entries of other texts or types. For eDEBUG_INFO it is 1 + 1 =
        // 2, as that code gives both a plain and an error line.
        EXPECT_EQ(static_cast<size_t>(c.plainLines + c.errorLines), log.messages.size());
    }
}

TEST(ErrorStreamTest, LongTextsAreCutToTheBuffer)
{
    LogCapture log;
    const std::string message(20000, 'x');
    GetPhysicsErrorStream().reportError(PxErrorCode::eINVALID_OPERATION, message.c_str(), "", 0);
    ASSERT_EQ(1u, log.messages.size());
    // The prefix with its space takes 16 characters, which leaves 10223 of the 20000 x's.
    EXPECT_EQ(10239u, log.messages[0].text.size());
    EXPECT_EQ(0u, log.messages[0].text.find("[Physics.PhysX] xxx"));
}

TEST(PhysxJobDispatcherTest, KitSeesTheWorkersPlusTheCallingThread)
{
    EXPECT_EQ(static_cast<physx::PxU32>(GetJobWorkerThreadCount() + 1), GetPhysxJobDispatcher().getWorkerCount());
}

class CompletionTaskTest : public PhysicsWorldTest
{
};

TEST_F(CompletionTaskTest, AStepEndsWhenTheTaskHasRunOnTheJobSystem)
{
    physx::PxMaterial* material = GetFirstKitMaterial();
    physx::PxRigidDynamic* body = GetPhysicsSDK()->createRigidDynamic(physx::PxTransform(physx::PxVec3(0, 10, 0)));
    body->createShape(physx::PxSphereGeometry(0.5f), &material, 1);
    Scene().addActor(*body);

    for (bool withJobs : {false, true})
    {
        SCOPED_TRACE(withJobs);
        if (withJobs)
            CreateJobQueue("Job", "Worker Thread", 2);
        CompletionTask task;
        task.Prepare(Scene());
        EXPECT_FALSE(task.IsDone());
        Scene().simulate(0.02f, &task);
        // The caller's reference keeps the task back.
        EXPECT_FALSE(task.IsDone());
        // Prepare left one reference with the caller. Until it is dropped the task cannot run, and
        // Wait would have nothing to end it.
        task.removeReference();
        task.Wait();
        EXPECT_TRUE(task.IsDone());
        // The scene must have its results fetched before the next turn of the loop may call
        // simulate on it again.
        EXPECT_TRUE(Scene().fetchResults(true));
        if (withJobs)
            DestroyJobQueue();
    }
    EXPECT_LT(body->getGlobalPose().p.y, 10.0f);
    body->release();
}

TEST_F(CompletionTaskTest, AStepIsDoneOnlyOnceTheRunningThreadLetGoOfTheTask)
{
    // A worker runs the task and then releases it; the caller, which owns
    // the task on its stack, must not see the step done in between.
    CompletionTask task;
    task.Prepare(Scene());
    task.run();
    EXPECT_FALSE(task.IsDone());
    task.release();
    EXPECT_TRUE(task.IsDone());
}
} // namespace physics_kit_glue_tests
