// The engine reaches the live video textures through the audio module: its
// per-frame update, its stop and its two further notifications walk every
// listed texture.
#include <gtest/gtest.h>

#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Graphics/Texture/WebCamTexture.h"
#include "Runtime/core/modules/IAudio.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/NSRunLoop.h"
#include "tests/support/ObjectWorld.h"

namespace
{
// Counts the notifications no video texture class of the engine acts on.
class CountingVideoTexture : public BaseVideoTexture
{
    // A test-only class still needs a type of its own, which the second test registers under id
    // 9371 before creating instances.
    REGISTER_CLASS(CountingVideoTexture, BaseVideoTexture);

public:
    CountingVideoTexture(MemoryLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    void Update() override {}
    // Counting calls, rather than setting a flag, lets the test tell one notification from a
    // repeated one.
    void Suspend() override { ++suspends; }
    void Resume() override { ++resumes; }
    int suspends = 0;
    int resumes = 0;
};

TEST(AudioModuleVideoTextures, UpdateAndStopWalkTheLiveTextures)
{
    StartObjectWorld([](TypeRegistry&) {});
    AVCaptureDevice::Reset();
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    // The main run loop is tied to the test's thread so that runDueItems below can be called from
    // here.
    NSRunLoop::mainRunLoop().bindToCurrentThread();
    WebCamTexture* texture = WebCamTexture::Create(core::string(), 4, 4, 30.0f);
    texture->Play();
    ASSERT_TRUE(texture->IsCreated());
    CameraCaptureController::Running().at(0)->PushFrame(0x10);
    // Due items run after the frame is pushed and before the first update, which is expected to
    // find that frame.
    NSRunLoop::mainRunLoop().runDueItems();

    AudioModule audio;
    audio.UpdateVideoTextures();
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    // No frame was pushed in between, so the second update must clear the flag that the first one
    // set.
    audio.UpdateVideoTextures();
    EXPECT_FALSE(texture->DidUpdateThisFrame());
    audio.StopVideoTextures();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_FALSE(texture->IsPlaying());
    // Stopping must also end the capture itself, not just change the texture's own state.
    EXPECT_TRUE(CameraCaptureController::Running().empty());

    Object::Delete(texture);
    AVCaptureDevice::Reset();
    StopObjectWorld();
}

// Both notifications reach every listed texture through the registered
// module; a camera texture, which does not act on them, captures on.
TEST(AudioModuleVideoTextures, TheFurtherNotificationsSuspendAndResumeEveryListedTexture)
{
    StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<CountingVideoTexture>(registry, 9371); });
    AVCaptureDevice::Reset();
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    NSRunLoop::mainRunLoop().bindToCurrentThread();
    CountingVideoTexture* first = CreateObject<CountingVideoTexture>();
    first->AwakeAfterLoad(kDefaultAwakeFromLoad);
    WebCamTexture* camera = WebCamTexture::Create(core::string(), 4, 4, 30.0f);
    camera->Play();
    ASSERT_TRUE(camera->IsCreated());
    // Created after the camera, so the camera sits between the two counters in creation order; a
    // walk that ended at the camera would leave one counter at 0, whichever direction it took.
    CountingVideoTexture* second = CreateObject<CountingVideoTexture>();
    second->AwakeAfterLoad(kDefaultAwakeFromLoad);
    RegisterAudioModule();
    IAudio* audio = GetAudioModule();
    ASSERT_NE(nullptr, audio);
    audio->VideoTextureHookA();
    EXPECT_EQ(1, first->suspends);
    EXPECT_EQ(1, second->suspends);
    // Hook A must only suspend; a resume count above 0 here would mean the two hooks are mixed up.
    EXPECT_EQ(0, first->resumes);
    audio->VideoTextureHookB();
    EXPECT_EQ(1, first->resumes);
    EXPECT_EQ(1, second->resumes);
    // Still 1 after hook B, so resuming does not suspend a second time.
    EXPECT_EQ(1, second->suspends);
    EXPECT_TRUE(camera->IsPlaying());
    EXPECT_TRUE(camera->IsCreated());
    // One running controller means the camera's capture was neither closed nor opened again by the
    // hooks.
    EXPECT_EQ(1u, CameraCaptureController::Running().size());
    UnregisterAudioModule();
    // The textures are deleted before the object world that holds their registered types is
    // stopped.
    Object::Delete(second);
    Object::Delete(camera);
    Object::Delete(first);
    AVCaptureDevice::Reset();
    StopObjectWorld();
}
} // namespace
