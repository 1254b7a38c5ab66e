// The engine reaches the live video textures through the audio module: its
// per-frame update and its stop walk every listed texture.
#include <gtest/gtest.h>

#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Graphics/Texture/WebCamTexture.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/NSRunLoop.h"
#include "tests/support/ObjectWorld.h"

namespace
{
TEST(AudioModuleVideoTextures, UpdateAndStopWalkTheLiveTextures)
{
    StartObjectWorld([](TypeRegistry&) {});
    AVCaptureDevice::Reset();
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    NSRunLoop::mainRunLoop().bindToCurrentThread();
    WebCamTexture* texture = WebCamTexture::Create(core::string(), 4, 4, 30.0f);
    texture->Play();
    ASSERT_TRUE(texture->IsCreated());
    CameraCaptureController::Running().at(0)->PushFrame(0x10);
    NSRunLoop::mainRunLoop().runDueItems();

    AudioModule audio;
    audio.UpdateVideoTextures();
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    audio.UpdateVideoTextures();
    EXPECT_FALSE(texture->DidUpdateThisFrame());
    audio.StopVideoTextures();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_TRUE(CameraCaptureController::Running().empty());

    Object::Delete(texture);
    AVCaptureDevice::Reset();
    StopObjectWorld();
}
} // namespace
