/*
 * Tests the effect plugin host with a hand-made plugin whose callbacks record what reaches them.
 * TestDefinition fills in a plugin definition, EffectPluginHandle::Create turns it into a counted
 * description, and CreateDSP makes a mixer unit whose user data is the plugin's state. Some tests
 * then call EffectPluginReadCallback directly, so a block is processed without running the mixer.
 * The callbacks share the global gLog, and a test has to reset the parts it checks because earlier
 * tests write to it too. Tests that offer plugins through NativePluginRegistry must withdraw the
 * provider before they return, since the offered definitions are locals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/EffectPluginHost.h"
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace effect_plugin_host_tests
{
using audio_test::AudioWorld;
using audio_test::NextKitSetUp;

// Written by the test callbacks and read by the expectations. processResult goes the other way: a
// test sets it to choose what TestProcess returns.
struct PluginLog
{
    int creates = 0, releases = 0, processes = 0;
    int processResult = 0;
    std::vector<float> sideChainSeen;
    std::vector<float> paramsSet;
};
static PluginLog gLog;

static int TestCreate(EffectPluginState*)
{
    ++gLog.creates;
    return 0;
}
static int TestRelease(EffectPluginState*)
{
    ++gLog.releases;
    return 0;
}
// Logs the first side-chain sample, then passes the input through. The copy is sized by the input
// channels alone, so the output must hold length * inChannels floats: 32 samples in 2 channels
// fill the 64-float buffers used below.
static int TestProcess(EffectPluginState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    ++gLog.processes;
    if (state->sideChainBuffer != nullptr)
        gLog.sideChainSeen.push_back(state->sideChainBuffer[0]);
    std::memcpy(out, in, sizeof(float) * length * inChannels);
    return gLog.processResult;
}
static int TestSetParameter(EffectPluginState*, int index, float value)
{
    // Packs index and value into one float, so one comparison checks both: parameter 1 set to 4.0
    // is logged as 1004.0. The index can be read back only while values stay from 0 to below 1000.
    gLog.paramsSet.push_back(float(index) * 1000.0f + value);
    return 0;
}

// Kept as a named pointer so that a test can compare the address as well as the text, and so tell
// a copied string from a shared one.
static const char* const kThirdDescription = "how wide";

// A complete plugin definition with three parameters. The definition points into the object's own
// parameter array, so a copied TestDefinition would still refer to the array of the one it was
// copied from.
struct TestDefinition
{
    EffectPluginDefinition definition{};
    EffectPluginParameterDefinition parameters[3]{};

    explicit TestDefinition(const char* name, uint64_t flags = 0)
    {
        definition.structSize = sizeof(EffectPluginDefinition);
        // At most size - 1 characters are copied, and the definition starts out zeroed, so a name
        // that is too long is cut but still ends in a null.
        std::strncpy(definition.name, name, sizeof(definition.name) - 1);
        definition.flags = flags;
        definition.numParameters = 3;
        definition.parameterDefinitions = parameters;
        definition.create = TestCreate;
        definition.release = TestRelease;
        definition.process = TestProcess;
        definition.setFloatParameter = TestSetParameter;
        const char* names[3] = {"Gain", "Time", "Width"};
        for (int i = 0; i < 3; ++i)
        {
            std::strcpy(parameters[i].name, names[i]);
            std::strcpy(parameters[i].unit, i == 1 ? "ms" : "dB");
            // Limits and defaults differ per index, so entries copied to the wrong place are
            // noticed: parameter 2 gets -2, 12 and 2.5. For parameter 0 the minimum is -0.0, which
            // compares equal to 0.
            parameters[i].min = -float(i);
            parameters[i].max = 10.0f + i;
            parameters[i].defaultValue = 0.5f + i;
        }
        // The other two descriptions stay null from the zeroed array, so a table with both present
        // and absent descriptions is copied.
        parameters[2].description = kThirdDescription;
    }
};

// The description must own its parameter table: values have to match the plugin's, while the table
// and the description text have to live at other addresses.
TEST_F(AudioWorld, DescriptionCopiesTheParameterTable)
{
    TestDefinition made("Widener");
    EffectPluginHandle handle;
    EffectPluginHandle::Create(handle, made.definition);
    const EffectPluginDescription* description = handle.GetDescription();
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(1, description->m_RefCount);
    EXPECT_STREQ("Widener", description->m_KitDescription.name);
    ASSERT_EQ(3, description->m_KitDescription.numparameters);
    for (int i = 0; i < 3; ++i)
    {
        const FMOD_DSP_PARAMETERDESC& p = description->m_KitDescription.paramdesc[i];
        EXPECT_STREQ(made.parameters[i].name, p.name);
        EXPECT_STREQ(made.parameters[i].unit, p.label);
        EXPECT_EQ(made.parameters[i].min, p.min);
        EXPECT_EQ(made.parameters[i].max, p.max);
        EXPECT_EQ(made.parameters[i].defaultValue, p.defaultval);
    }
    EXPECT_STREQ(kThirdDescription, description->m_KitDescription.paramdesc[2].description);
    EXPECT_NE(kThirdDescription, description->m_KitDescription.paramdesc[2].description);
    EXPECT_NE(made.parameters, description->m_Definition.parameterDefinitions);
    // Copies share the description and count it.
    {
        // The inner scope ends the copy's life, and the count must then fall from 2 back to 1.
        EffectPluginHandle copy(handle);
        EXPECT_EQ(2, description->m_RefCount);
    }
    EXPECT_EQ(1, description->m_RefCount);
}

// Follows one unit from creation to release and checks that each call on it arrives at the
// plugin's callback.
TEST_F(AudioWorld, UnitsForwardToThePluginAndReportItsFailures)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    // A full reset, because creates and releases are compared with exact counts and processResult
    // has to start at 0.
    gLog = PluginLog();
    TestDefinition made("Passer");
    EffectPluginHandle handle;
    EffectPluginHandle::Create(handle, made.definition);
    FMOD::DSP* unit = handle.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr);
    ASSERT_NE(nullptr, unit);
    EXPECT_EQ(1, gLog.creates);
    EXPECT_EQ(2, handle.GetDescription()->m_RefCount); // the unit's state holds one
    void* userData = nullptr;
    unit->getUserData(&userData);
    EffectPluginState* state = static_cast<EffectPluginState*>(userData);
    ASSERT_NE(nullptr, state);
    // Literals, so a change in the size or API version reported to plugins fails here.
    EXPECT_EQ(80u, state->structSize);
    EXPECT_EQ(0x010300u, state->hostAPIVersion);
    EXPECT_EQ(&manager->GetHostSharedState(), state->hostState);
    EXPECT_EQ(48000u, state->sampleRate);

    EXPECT_EQ(FMOD_OK, unit->setParameter(1, 4.0f));
    EXPECT_EQ(std::vector<float>{1004.0f}, gLog.paramsSet);

    // Stands in for the state the mixer would pass, which lets the read callback be called by hand
    // with the unit and its plugin state.
    FMOD_DSP_STATE kitState{unit, state};
    std::vector<float> in(64, 1.0f), out(64, 0.0f);
    EXPECT_EQ(FMOD_OK, EffectPluginReadCallback(&kitState, in.data(), out.data(), 32, 2, 2));
    EXPECT_EQ(1.0f, out[10]);
    // Any audio the plugin wrote does not matter here: a nonzero process result has to come back
    // as an error to the mixer.
    gLog.processResult = 1;
    EXPECT_EQ(FMOD_ERR_UNSUPPORTED, EffectPluginReadCallback(&kitState, in.data(), out.data(), 32, 2, 2));

    // A unit without a state answers the invalid-handle result.
    FMOD_DSP_STATE orphan{unit, nullptr};
    // The user data is a second way to the state, so it is cleared along with the orphan's null.
    // It is put back afterwards so that the unit is released with the state it was created with.
    unit->setUserData(nullptr);
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, EffectPluginReadCallback(&orphan, in.data(), out.data(), 32, 2, 2));
    unit->setUserData(state);

    unit->release();
    // Releasing the unit calls the plugin's release once and gives up the unit's share of the
    // description, which leaves the handle's own.
    EXPECT_EQ(1, gLog.releases);
    EXPECT_EQ(1, handle.GetDescription()->m_RefCount);
}

// Records of the plugin host and its units that cannot be had make no unit:
// the handle stays empty, CreateDSP answers null, the create step fails.
TEST_F(AudioWorld, PluginRecordsThatCannotBeHadMakeNoUnit)
{
    EnsureMemorySystemStarted();
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    TestDefinition made("Passer");
    TestDefinition spatial("Spatial", kEffectPluginFlagSpatializer);
    EffectPluginHandle ready;
    // Made before the allocations start to fail, so that CreateDSP on this handle has a
    // description and can fail only at the unit's own records.
    EffectPluginHandle::Create(ready, made.definition);
    EffectPluginHandle spatialHandle;
    EffectPluginHandle::Create(spatialHandle, spatial.definition);
    FMOD::DSP* spatialUnit = spatialHandle.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr);
    ASSERT_NE(nullptr, spatialUnit);
    void* userData = nullptr;
    spatialUnit->getUserData(&userData);
    EffectPluginState* spatialState = static_cast<EffectPluginState*>(userData);
    ASSERT_NE(nullptr, spatialState);
    FMOD_DSP_STATE kitState{spatialUnit, spatialState};
    EffectPluginSpatializerData* spatialData = spatialState->spatializerData;
    EffectPluginHandle empty;
    EffectPluginState duck = {};
    {
        LogCapture log;
        // Audio allocations fail until this block ends. Everything that has to exist for the
        // checks is therefore created above it.
        ScopedFailingLabel failing(kMemAudio);
        EffectPluginHandle::Create(empty, made.definition);
        EXPECT_EQ(nullptr, empty.GetDescription());
        EXPECT_EQ(nullptr, empty.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr));
        EXPECT_EQ(nullptr, ready.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr));
        // Runs the create step again on a unit that is already live. It must fail without
        // replacing the spatializer data the unit holds, which is compared after the block.
        EXPECT_EQ(FMOD_ERR_MEMORY, EffectPluginCreateCallback(&kitState));
        EXPECT_NE(0, DuckVolumeCreate(&duck));
    }
    // The failed CreateDSP must not leave its reference behind: only the handle's own count of 1
    // remains. The same handle can then make a unit once memory is available.
    EXPECT_EQ(1, ready.GetDescription()->m_RefCount);
    EXPECT_EQ(spatialData, spatialState->spatializerData);
    EXPECT_EQ(nullptr, duck.effectData);
    FMOD::DSP* unit = ready.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr);
    ASSERT_NE(nullptr, unit);
    unit->release();
    spatialUnit->release();
}

// A second manager's master unit reads its own manager's record, never the
// one the manager table points at.
TEST_F(AudioWorld, MasterUnitAdvancesTheTickOfItsOwnManager)
{
    AudioManager* first = LoadDefaultManager();
    ASSERT_NE(nullptr, first);
    SoundManager* firstSounds = GetSoundManager();
    ASSERT_NE(nullptr, firstSounds);
    KitMemorySink secondSink;
    // Has to be set before InitKitSystem, because the creation hook reads the set-up when the kit
    // system is made. The sink is a local, so the second kit is shut down before the test ends.
    NextKitSetUp().sink = &secondSink;
    AudioManager* second = CreateObject<AudioManager>();
    second->Reset();
    ASSERT_TRUE(second->InitKitSystem());
    // Starting the second kit leaves the manager table on the first manager. Without that, the
    // checks below could not tell a unit's own manager from the table's.
    ASSERT_EQ(first, GetAudioManagerPtr());

    void* userData = nullptr;
    ASSERT_NE(nullptr, second->GetMasterDSP());
    second->GetMasterDSP()->getUserData(&userData);
    ASSERT_NE(nullptr, userData);
    EXPECT_EQ(&second->GetHostSharedState(), static_cast<EffectPluginState*>(userData)->hostState);

    // Both ticks are read before only the second manager updates: the first must stay as it was
    // and the second must move on to its own DSP clock.
    const UInt64 firstBefore = first->GetHostSharedState().currentDSPTick.load();
    const UInt64 secondBefore = second->GetHostSharedState().currentDSPTick.load();
    second->Update();
    EXPECT_EQ(firstBefore, first->GetHostSharedState().currentDSPTick.load());
    EXPECT_LT(secondBefore, second->GetHostSharedState().currentDSPTick.load());
    EXPECT_EQ(second->GetDSPClock(), second->GetHostSharedState().currentDSPTick.load());
    // The second kit's sound manager stood in for the first's while it ran.
    EXPECT_NE(firstSounds, GetSoundManager());
    second->ShutdownKitSystem();
    EXPECT_EQ(firstSounds, GetSoundManager());
}

// A side-chain block is valid for one read only. The target gets it when the read follows directly
// on the last one, and gets zeros when blocks were skipped in between.
TEST_F(AudioWorld, SideChainTargetSeesTheCurrentBlockOnceAndZerosAfterAGap)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    gLog = PluginLog();
    TestDefinition made("Ducker", kEffectPluginFlagSideChainTarget);
    EffectPluginHandle handle;
    EffectPluginHandle::Create(handle, made.definition);
    std::vector<float> sideChain(1024 * 2, 0.0f);
    FMOD::DSP* unit = handle.CreateDSP(manager->GetFMODSystem(), nullptr, sideChain.data());
    ASSERT_NE(nullptr, unit);
    void* userData = nullptr;
    unit->getUserData(&userData);
    EffectPluginState* state = static_cast<EffectPluginState*>(userData);
    EXPECT_TRUE(state->flags & kEffectPluginStateFlagSideChainTarget);
    FMOD_DSP_STATE kitState{unit, state};
    std::vector<float> in(2048, 0.0f), out(2048, 0.0f);
    AudioHostSharedState& host = manager->GetHostSharedState();

    // Puts the previous read exactly one 1024-sample block back, so the first read counts as
    // consecutive and sees 0.7. The next comes one block later and sees 0.9; the third comes three
    // blocks later, so its 0.3 is stale and the plugin sees 0.0.
    state->previousDSPTick = host.currentDSPTick.load() - 1024;
    sideChain[0] = 0.7f;
    EffectPluginReadCallback(&kitState, in.data(), out.data(), 1024, 2, 2);
    EXPECT_EQ(0.0f, sideChain[0]); // zeroed after the process
    host.currentDSPTick += 1024;
    sideChain[0] = 0.9f;
    EffectPluginReadCallback(&kitState, in.data(), out.data(), 1024, 2, 2);
    host.currentDSPTick += 3 * 1024; // a gap
    sideChain[0] = 0.3f;
    EffectPluginReadCallback(&kitState, in.data(), out.data(), 1024, 2, 2);
    EXPECT_EQ((std::vector<float>{0.7f, 0.9f, 0.0f}), gLog.sideChainSeen);
    unit->release();
}

// Holds pointers to definitions that live in the running test, so it is emptied before they go out
// of scope. The provider hands out the vector's own storage, which a change of its size may move.
static std::vector<EffectPluginDefinition*> gOffered;
static int OneTestPlugin()
{
    return 1;
}
// The first argument goes unused, as OneTestPlugin reports a single plugin and there is just one
// list to give.
static int OfferedDefinitions(int, EffectPluginDefinition*** definitions)
{
    *definitions = gOffered.data();
    return static_cast<int>(gOffered.size());
}

// Handles are matched to definitions across refreshes: an unchanged definition keeps its handle,
// at the same address, while a renamed one gets a new handle.
TEST_F(AudioWorld, RefreshKeepsHandlesAndReplacesRenamedDefinitions)
{
    AudioManager* manager = LoadManager([](AudioManager& m) { m.m_SpatializerPlugin = "Space"; });
    ASSERT_NE(nullptr, manager);
    TestDefinition a("Alpha"), b("Beta"), space("Space", kEffectPluginFlagSpatializer);
    gOffered = {&a.definition, &b.definition, &space.definition};
    NativePluginRegistry::SetProvider(OneTestPlugin, OfferedDefinitions);
    int count = 0;
    EffectPluginHandle** first = GetEffectPluginDefinitions(count);
    ASSERT_EQ(3, count);
    EffectPluginHandle* alpha = first[0];
    EffectPluginHandle* beta = first[1];
    EffectPluginHandle** again = GetEffectPluginDefinitions(count);
    ASSERT_EQ(3, count);
    EXPECT_EQ(alpha, again[0]);
    EXPECT_EQ(beta, again[1]);

    // Renamed in place, so the definition keeps its address and only its name tells that it
    // changed. The beta pointer must not be used after the next refresh, which drops that handle.
    std::strcpy(b.definition.name, "Gamma");
    EffectPluginHandle** renamed = GetEffectPluginDefinitions(count);
    ASSERT_EQ(3, count);
    EXPECT_EQ(alpha, renamed[0]);
    // The expected order results when Gamma is appended before Beta is dropped: Alpha, Beta,
    // Space, Gamma becomes Alpha, Gamma, Space. Dropping first would give Alpha, Space, Gamma.
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(renamed[i]->GetDefinition()->name);
    // The dropped handle's place goes to the last one.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Gamma", "Space"}), names);

    // The configured spatializer is found by name; its unit hands out
    // spatializer data with identity matrices.
    EffectPluginHandle* spatializer = manager->FindSpatializerPlugin();
    ASSERT_NE(nullptr, spatializer);
    EXPECT_STREQ("Space", spatializer->GetDefinition()->name);
    EffectPluginSpatializerData* data = nullptr;
    FMOD::DSP* unit = spatializer->CreateDSP(manager->GetFMODSystem(), nullptr, nullptr, &data);
    ASSERT_NE(nullptr, unit);
    ASSERT_NE(nullptr, data);
    for (int i = 0; i < 16; ++i)
    {
        // In a flat 4x4 matrix the diagonal lies at 0, 5, 10 and 15, the multiples of 5.
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, data->listenerMatrix[i]) << i;
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, data->sourceMatrix[i]) << i;
    }
    unit->release();
    NativePluginRegistry::SetProvider(nullptr, nullptr);
    gOffered.clear();
    // Without a provider the refresh answers null and writes 0 to the count, so a caller has to go
    // by the count before indexing.
    EXPECT_EQ(nullptr, GetEffectPluginDefinitions(count));
    EXPECT_EQ(0, count);
}
// Switching the spatializer on for an enabled source that has not played
// makes its unit at once: its parameters can be set before the first play.
TEST_F(AudioWorld, SpatializeOnAnEnabledSourceMakesItsUnitBeforeItPlays)
{
    AudioManager* manager = LoadManager([](AudioManager& m) { m.m_SpatializerPlugin = "Space"; });
    ASSERT_NE(nullptr, manager);
    TestDefinition space("Space", kEffectPluginFlagSpatializer);
    gOffered = {&space.definition};
    NativePluginRegistry::SetProvider(OneTestPlugin, OfferedDefinitions);
    GameObject* go = CreateObject<GameObject>();
    go->AddComponentInternal(CreateObject<Transform>());
    AudioSource* source = CreateObject<AudioSource>();
    // Keeps activation from starting playback, so that the unit can come only from SetSpatialize.
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    go->Activate();
    // No unit exists yet, so the value is refused and not stored for later.
    EXPECT_FALSE(source->SetSpatializerFloat(1, 2.0f));
    gLog.paramsSet.clear();
    source->SetSpatialize(true);
    EXPECT_NE(nullptr, source->m_SpatializerDSP);
    EXPECT_TRUE(source->SetSpatializerFloat(1, 2.0f));
    EXPECT_EQ((std::vector<float>{1002.0f}), gLog.paramsSet);
    float value = -1.0f;
    // Only the answer is checked, not the value, as TestDefinition sets no callback for reading
    // parameters.
    EXPECT_TRUE(source->GetSpatializerFloat(1, &value));
    // Switching off removes the unit at once, and parameter calls are refused again.
    source->SetSpatialize(false);
    EXPECT_EQ(nullptr, source->m_SpatializerDSP);
    EXPECT_FALSE(source->SetSpatializerFloat(1, 2.0f));

    // A disabled source makes no groups and no unit.
    source->SetEnabled(false);
    source->SetSpatialize(true);
    EXPECT_EQ(nullptr, source->m_SpatializerDSP);
    // The source goes first, while the plugin it may refer to is still offered.
    DestroyGameObjectHierarchy(*go);
    NativePluginRegistry::SetProvider(nullptr, nullptr);
    gOffered.clear();
}
} // namespace effect_plugin_host_tests
