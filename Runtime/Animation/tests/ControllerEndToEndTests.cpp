// A controller and its clips written to a file and read back drive a
// controller playable that the director prepares each player-loop frame; a
// recording output evaluates it at its stage, and the values follow the
// clips of the playing states, before and after a triggered transition.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/BlendingController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SettableTimeManager.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace controller_end_to_end_tests
{
using blending_controller::BlendingController;

// Evaluates its source at the graph's update stage, as an animator's
// output would, and keeps the first value's track.
class RecordingOutput : public PlayableOutput
{
public:
    RecordingOutput(UInt32 nameHash, PlayableGraph* graph) : PlayableOutput(nameHash, graph) {}
    int GetAcceptedPlayableType() const override { return kPlayableTypeAnimation; }
    void GetStageCallbacks(dynamic_array<DirectorStageCallbackRequest>& list) override
    {
        list.push_back(DirectorStageCallbackRequest{&Record, 2});
    }
    void OnTopologyChanged() override {}

    static inline BlendingController* s_Evaluator = nullptr;
    std::vector<std::vector<float>> frames;

private:
    static void Record(dynamic_array<PlayableOutput*>& outputs)
    {
        for (PlayableOutput* output : outputs)
        {
            RecordingOutput& self = *static_cast<RecordingOutput*>(output);
            auto* playable = dynamic_cast<AnimatorControllerPlayable*>(self.GetSourcePlayable());
            if (playable == nullptr || s_Evaluator == nullptr)
                continue;
            s_Evaluator->Evaluate(*playable);
            const ossira::ValueArray& values = *s_Evaluator->Output().values;
            self.frames.emplace_back(values.m_FloatValues.Get(), values.m_FloatValues.Get() + values.m_FloatCount);
        }
    }
};

class ControllerEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        RegisterDefaultConverters();
        CreatePathNamePersistentManager();
        CreateDirectorManager();
        time = std::make_unique<SettableTimeManager>();
    }
    void TearDown() override
    {
        RecordingOutput::s_Evaluator = nullptr;
        DestroyDirectorManager();
        // What the file loaded goes with the test: a later file's objects
        // may be given the same instance ids.
        for (InstanceID id : loadedIDs)
            Object::Delete(FindObjectFromInstanceID(id, kFindObjectDontLoad));
        time.reset();
        CleanupPersistentManager();
        StopObjectWorld();
    }
    std::unique_ptr<SettableTimeManager> time;
    std::vector<InstanceID> loadedIDs;
};

TEST_F(ControllerEndToEndTest, ALoadedControllerPlaysItsClipsThroughTheDirectorAndFollowsATrigger)
{
    const UInt32 kCurves = 3;
    TempFolder folder;
    const std::string path = folder.path() + "/controller.assets";
    BlendingController blend(kCurves, false);
    {
        std::vector<std::pair<SInt64, Object*>> objects = {{1, &blend.Controller()}};
        for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
            objects.push_back({SInt64(2 + k), &blend.Clip(k)});
        ASSERT_TRUE(WriteObjectsToFile(path.c_str(), objects));
    }
    LogCapture log;
    Object* object =
        PPtr<Object>::Dereference(GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
    ASSERT_NE(nullptr, object);
    ASSERT_TRUE(object->Is<AnimatorController>());
    AnimatorController& loaded = static_cast<AnimatorController&>(*object);
    loadedIDs.push_back(loaded.GetInstanceID());
    for (const PPtr<AnimationClip>& clip : loaded.GetClips())
        loadedIDs.push_back(clip.GetInstanceID());
    ASSERT_EQ(blending_controller::kClipCount, loaded.GetClips().size());
    ASSERT_NE(&blend.Clip(0), loaded.GetClips()[0].Get()) << "the clips are the file's";
    ASSERT_NE(nullptr, loaded.GetClips()[0]->GetMuscleClip());
    blend.UseClipsOf(loaded);
    RecordingOutput::s_Evaluator = &blend;

    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
    playable->SetAnimatorController(&loaded);
    RecordingOutput* output = graph->CreateOutput<RecordingOutput>("Recording");
    output->SetSourcePlayable(playable);
    graph->SetTimeMode(kGraphTimeGame);
    graph->Play();

    // Base layer in A (clip 0), the half-weight layer over it in A (clip 2).
    auto expect = [&](size_t frame, UInt32 baseClip, float baseTime, float overTime)
    {
        ASSERT_LT(frame, output->frames.size());
        for (UInt32 c = 0; c < kCurves; ++c)
        {
            const float expected =
                0.5f * blend.ClipValue(baseClip, c, baseTime) + 0.5f * blend.ClipValue(2, c, overTime);
            EXPECT_NEAR(expected, output->frames[frame][c], 1e-4f) << "frame " << frame << " curve " << c;
        }
    };
    for (int frame = 0; frame < 3; ++frame)
    {
        time->Frame(0.1);
        PlayerLoop();
    }
    ASSERT_EQ(3u, output->frames.size());
    expect(2, 0, 0.3f, 0.3f);

    ASSERT_EQ(kParameterSucceeded, playable->SetTrigger(int(blending_controller::Hash("Go"))));
    for (int frame = 0; frame < 3; ++frame)
    {
        time->Frame(0.1);
        PlayerLoop();
    }
    // B starts at the triggering frame and plays on.
    expect(3, 1, 0.0f, 0.4f);
    expect(5, 1, 0.2f, 0.6f);
    bool go = true;
    playable->GetBool(int(blending_controller::Hash("Go")), go);
    EXPECT_FALSE(go);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}
} // namespace controller_end_to_end_tests
