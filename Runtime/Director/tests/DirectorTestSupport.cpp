/*
 * Gives the director tests their managed side: the DefineClass functions register the native test
 * structs as script classes, and a global test environment starts the scripting runtime once,
 * before the first test runs. Script playables rely on both, a class to look up and a runtime to
 * create objects in.
 */
#include "Runtime/Director/tests/DirectorTestSupport.h"

#include "Runtime/scripting/ScriptingRuntime.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "tests/support/LogCapture.h"

namespace director_tests
{
void FrameData::DefineClass(ro2ded::ClassBuilder<FrameData>& c)
{
    // Each string is a managed name bound to the native member beside it, so a rename on one side
    // has to be repeated on the other.
    c.Name("DirectorTests.dll", "DazazEngine.Experimental.Director", "FrameData")
        .Field("frameId", &FrameData::frameId)
        .Field("deltaTime", &FrameData::deltaTime)
        .Field("weight", &FrameData::weight)
        .Field("effectiveWeight", &FrameData::effectiveWeight)
        .Field("effectiveSpeed", &FrameData::effectiveSpeed)
        .Field("flags", &FrameData::flags);
}

void RecordingScript::DefineClass(ro2ded::ClassBuilder<RecordingScript>& c)
{
    c.Name("DirectorTests.dll", "", "RecordingScript")
        .Method("PrepareFrame", &RecordingScript::PrepareFrame)
        .Method("OnPlayStateChanged", &RecordingScript::OnPlayStateChanged)
        .Method("OnGraphStart", &RecordingScript::OnGraphStart)
        .Method("OnGraphStop", &RecordingScript::OnGraphStop)
        .Method("OnDestroy", &RecordingScript::OnDestroy);
}

void SilentScript::DefineClass(ro2ded::ClassBuilder<SilentScript>& c)
{
    // Registers Update alone, so looking up one of RecordingScript's callbacks here finds nothing.
    c.Name("DirectorTests.dll", "", "SilentScript").Method("Update", &SilentScript::Update);
}

namespace
{
// Script playables need the managed runtime (objects, GC handles).
class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* argv[] = {"director_tests"};
        LogCapture quiet; // the engine assembly is absent here
        ASSERT_TRUE(InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv));
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
} // namespace
} // namespace director_tests
