/*
 * Checks the managed float arrays that the audio engine pools for script callbacks, and the
 * settings calls that scripts make into it. Both fixtures bring up the audio world and then the
 * managed runtime, because the pooled arrays are managed objects and need the float class. The
 * pool tests compare the recorded lengths with the real arrays and follow the handles that keep
 * those arrays alive. The settings test resolves its calls by name, so it covers their
 * registration as well as their results.
 */
#include <gtest/gtest.h>

#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/InternalCalls.h"

namespace audio_script_buffers_tests
{
using audio_test::AudioWorld;

// The managed runtime, started once for the process, with float arrays known.
static bool StartManagedFloats()
{
    // The static's initialiser runs once and its result, failure included, is kept, so both
    // fixtures can call this before each test without starting the runtime again.
    static const bool started = []
    {
        const char* argv[] = {"audio_tests"};
        return InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
    }();
    // This stands outside the static initialiser, so the float class is looked up and stored again
    // on each successful call.
    if (started)
        GetCommonScriptingClasses().floatClass = ro2ded::ClassOf<float>();
    return started;
}

class AudioScriptBuffersTest : public AudioWorld
{
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests use managed
        // arrays without checking the runtime again.
        ASSERT_TRUE(StartManagedFloats());
    }
};

TEST_F(AudioScriptBuffersTest, PooledArrayServesItsLengthAndCopiesForOthers)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    // Engine callback array 1 makes the buffers on first use.
    GetGlobalCallbacks().resizeAudioScriptBuffers.Invoke();
    AudioScriptBuffers* buffers = manager->GetScriptBuffersIfExists();
    ASSERT_NE(nullptr, buffers);
    EXPECT_EQ(4096, buffers->m_PCMReaderLength);
    EXPECT_EQ(1024 * 8, buffers->m_FilterLength); // block x max(2 outputs, 8 inputs)

    // Held to the end of the test, so the whole run of requests, reads and writes happens under
    // the reader lock.
    ScopedMutexLock lock(buffers->m_PCMReaderLock);
    ScriptingArrayPtr pooled = buffers->GetPCMReaderArray(4096);
    ASSERT_NE(nullptr, pooled);
    EXPECT_EQ(pooled, buffers->GetPCMReaderArray(4096));
    float* values = ScriptingArrayElements<float>(pooled);
    // Each element holds its index plus one, so a value tells its position: element 1023 holds
    // 1024. None is zero, which sets copied data apart from a cleared tail.
    for (int i = 0; i < 4096; ++i)
        values[i] = float(i + 1);

    ScriptingArrayPtr shorter = buffers->GetPCMReaderArray(1024);
    ASSERT_EQ(1024, GetScriptingArrayLength(shorter));
    EXPECT_NE(pooled, shorter);
    EXPECT_EQ(1.0f, ScriptingArrayElements<float>(shorter)[0]);
    EXPECT_EQ(1024.0f, ScriptingArrayElements<float>(shorter)[1023]);

    ScriptingArrayPtr longer = buffers->GetPCMReaderArray(8192);
    ASSERT_EQ(8192, GetScriptingArrayLength(longer));
    // Of the 8192 elements asked for, the pool can fill 4096: index 4095 is the last copied one
    // and index 4096 already reads zero.
    EXPECT_EQ(4096.0f, ScriptingArrayElements<float>(longer)[4095]);
    EXPECT_EQ(0.0f, ScriptingArrayElements<float>(longer)[4096]);
    EXPECT_EQ(nullptr, buffers->GetPCMReaderArray(-1));
    EXPECT_EQ(pooled, buffers->GetPCMReaderArray(4096)); // the pool is unchanged
}

TEST_F(AudioScriptBuffersTest, FilterArrayFollowsTheConfigurationAndTheHandlesGoWithThePool)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    AudioScriptBuffers* buffers = manager->GetScriptBuffers();
    EXPECT_EQ(1024 * 8, buffers->m_FilterLength);
    AudioConfiguration configuration = manager->GetConfiguration();
    configuration.dspBufferSize = 2048;
    ASSERT_TRUE(manager->SetConfiguration(configuration));
    // 2048 * 8 is 16384, read through the pointer taken before the change, so the pool must be
    // resized in place and not replaced by another object.
    EXPECT_EQ(2048 * 8, buffers->m_FilterLength);
    EXPECT_EQ(2048 * 8, GetScriptingArrayLength(buffers->GetFilterArray(2048 * 8)));

    // A pool that goes releases both of its strong handles.
    AudioScriptBuffers* own = NewWithLabel<AudioScriptBuffers>(kMemAudio);
    // The raw handle values are copied out first, because the object cannot be read once it is
    // deleted.
    const UInt32 reader = own->m_PCMReaderArray.GetHandle();
    const UInt32 filter = own->m_FilterArray.GetHandle();
    // Both targets must exist beforehand; otherwise the null results after the delete would prove
    // nothing.
    ASSERT_NE(nullptr, ScriptingGCHandle::GetTarget(reader));
    ASSERT_NE(nullptr, ScriptingGCHandle::GetTarget(filter));
    DeleteWithLabel(own, kMemAudio);
    EXPECT_EQ(nullptr, ScriptingGCHandle::GetTarget(reader));
    EXPECT_EQ(nullptr, ScriptingGCHandle::GetTarget(filter));
}

TEST_F(AudioScriptBuffersTest, DisabledAudioLeavesThePoolEmpty)
{
    AudioManager* manager = LoadManager([](AudioManager& m) { m.m_DisableAudio = true; });
    ASSERT_NE(nullptr, manager);
    // Built directly while the manager has audio disabled. Empty means no handle at all, not a
    // handle to an array of length zero.
    AudioScriptBuffers buffers;
    EXPECT_FALSE(buffers.m_PCMReaderArray.HasHandle());
    EXPECT_FALSE(buffers.m_FilterArray.HasHandle());
    EXPECT_EQ(0, buffers.m_PCMReaderLength);
    EXPECT_EQ(0, buffers.m_FilterLength);
}

// The script-facing settings calls, reached as scripts reach them.
class AudioSettingsCallsTest : public AudioWorld
{
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        ASSERT_TRUE(StartManagedFloats());
    }
};

TEST_F(AudioSettingsCallsTest, ScriptsReadAndResetTheConfiguration)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    auto* getConfiguration = ro2ded::ResolveTypedInternalCall<void(AudioConfiguration*)>(
        "DazazEngine.AudioSettings::INTERNAL_CALL_GetConfiguration");
    auto* reset =
        ro2ded::ResolveTypedInternalCall<bool(AudioConfiguration*)>("DazazEngine.AudioSettings::INTERNAL_CALL_Reset");
    auto* bufferSize =
        ro2ded::ResolveTypedInternalCall<void(SInt32*, SInt32*)>("DazazEngine.AudioSettings::GetDSPBufferSize");
    auto* rate = ro2ded::ResolveTypedInternalCall<SInt32()>("DazazEngine.AudioSettings::get_outputSampleRate");
    ASSERT_NE(nullptr, getConfiguration);
    ASSERT_NE(nullptr, reset);
    ASSERT_NE(nullptr, bufferSize);
    ASSERT_NE(nullptr, rate);
    AudioConfiguration configuration{};
    getConfiguration(&configuration);
    EXPECT_EQ(48000, configuration.sampleRate);
    // Only the rate changes in the struct just read, so the other settings go back as they came
    // and the block length of 1024 and count of 4 must survive the reset.
    configuration.sampleRate = 32000;
    EXPECT_TRUE(reset(&configuration));
    EXPECT_EQ(32000, rate());
    SInt32 length = 0, count = 0;
    bufferSize(&length, &count);
    EXPECT_EQ(1024, length);
    EXPECT_EQ(4, count);
}
} // namespace audio_script_buffers_tests
