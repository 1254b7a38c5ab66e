// QR codes through textures: the level table, the end-to-end read, the
// centre crop of a camera frame and crops that do not fit.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Texture/BaseVideoTexture.h"
#include "game/Utilities/QrTools.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Texture.h"
#include "managed/engine/WebCamTexture.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace qr_tools_tests
{
using DazazEngine::Color32;

System::String* S(const std::string& text)
{
    return System::String::New(text);
}
std::string U(System::String* text)
{
    // Null becomes a visible text, so a missing result fails the comparison with a readable
    // message.
    return text == nullptr ? "<null>" : ro2ded::ToUtf8(text);
}

using QrToolsTest = UtilityWorldTest;

// What the player's frame does for cameras: the posted frames arrive on the
// main thread, then the video textures take them.
void DeliverFrame()
{
    // The order matters: the due items hand the posted frames over first, and the textures can
    // then take them in the same call. The other way round a pushed frame would wait for the next
    // delivery.
    NSRunLoop::mainRunLoop().runDueItems();
    BaseVideoTexture::UpdateVideoTextures();
}

// A grey frame with the texture's pixels pasted at (left, bottom).
System::ArrayOf<Color32>* Frame(int32_t width, int32_t height, DazazEngine::Texture2D* code, int32_t left,
                                int32_t bottom)
{
    // Pixels are stored row by row from the bottom, so (x, y) is at y * width + x. The code has to
    // lie wholly inside the frame, as the paste does not clip. A 160-pixel code at (240, 160) in a
    // 640 by 480 frame is exactly centred.
    auto* frame = System::ArrayOf<Color32>::New(width * height);
    for (int32_t n = 0; n < width * height; ++n)
        (*frame)[n] = Color32{200, 200, 200, 255};
    System::ArrayOf<Color32>* pixels = code->GetPixels32();
    const int32_t w = code->get_width();
    const int32_t h = code->get_height();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            (*frame)[(bottom + y) * width + left + x] = (*pixels)[y * w + x];
    return frame;
}

TEST_F(QrToolsTest, HelloEncodedAt256PixelsReadsBackFromTheTexture)
{
    DazazEngine::Texture2D* texture = QrTools::Encode(S("hello"), 256);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(256, texture->get_width());
    EXPECT_EQ(256, texture->get_height());
    QrDecodeResult* found = QrTools::DecodeTexture(texture);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("hello", U(found->Text));
    // One raw byte for each letter of "hello".
    EXPECT_EQ(5, found->RawBytes->get_Length());
    for (int32_t level = 0; level < 4; ++level)
    {
        // The texture is deliberately not square, and the code has to read back at each of the
        // four levels. The values on either side, -1 and 4, raise.
        QrDecodeResult* sized = QrTools::DecodeTexture(QrTools::EncodeSized(S("level"), 180, 200, level));
        ASSERT_NE(nullptr, sized) << level;
        EXPECT_EQ("level", U(sized->Text));
    }
    EXPECT_THROW(QrTools::EncodeSized(S("x"), 64, 64, 4), ro2ded::ManagedException);
    EXPECT_THROW(QrTools::EncodeSized(S("x"), 64, 64, -1), ro2ded::ManagedException);
}

TEST_F(QrToolsTest, TheCentreCropOfAFrameStartsWhereTheFrameCentreLies)
{
    // Each pixel carries its own index in red, green and blue, low byte first. The largest index,
    // 307199, fits easily in the 24 bits, so a cropped pixel tells where it came from.
    auto* frame = System::ArrayOf<Color32>::New(640 * 480);
    for (int32_t n = 0; n < 640 * 480; ++n)
        (*frame)[n] = Color32{static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>((n >> 8) & 0xFF),
                              static_cast<uint8_t>(n >> 16), 255};
    // The pattern holds no code and the result is null, but the crop has been written to the
    // scratch texture by then and can be read from it.
    EXPECT_EQ(nullptr, QrTools::CropCentre(frame, 640, 480, 200, 200));
    System::ArrayOf<Color32>* cropped = QrTools::scratchTexture->GetPixels32();
    ASSERT_EQ(200 * 200, cropped->get_Length());
    const auto index = [](Color32 c) { return c.r | (c.g << 8) | (c.b << 16); };
    // The crop starts at x (640 - 200) / 2 = 220 and y (480 - 200) / 2 = 140, and 140 * 640 + 220
    // = 89820. The last pixel lies 199 columns and 199 rows further on.
    EXPECT_EQ(89820, index((*cropped)[0]));
    EXPECT_EQ(89820 + 199 + 199 * 640, index((*cropped)[200 * 200 - 1]));
}

TEST_F(QrToolsTest, ACodeInTheMiddleOfACameraFrameIsFound)
{
    DazazEngine::Texture2D* code = QrTools::Encode(S("frame code"), 160);
    System::ArrayOf<Color32>* frame = Frame(640, 480, code, 240, 160);
    // The code covers 240 to 399 across and 160 to 319 up, and the crop 220 to 419 and 140 to 339,
    // which leaves 20 pixels of grey on each side.
    QrDecodeResult* found = QrTools::CropCentre(frame, 640, 480, 200, 200);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("frame code", U(found->Text));
}

// The camera's own frame: a picture pushed into the capture stand-in reaches
// the decoder through the camera texture.
TEST_F(QrToolsTest, ACodeInASyntheticCameraFrameIsFoundThroughTheCamera)
{
    // The device and its authorization have to be in place before the camera plays. Both are
    // shared state, which Reset clears at the end.
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    AVCaptureDevice::SetDevice(AVCaptureDevice::kMediaTypeVideo, true, AVCaptureDevice::kAuthorized);
    auto* camera = ro2ded::New<DazazEngine::WebCamTexture>(640, 480);
    camera->Play();
    // Exactly one controller may be running, so that the one taken next is surely this camera's.
    ASSERT_EQ(1u, CameraCaptureController::Running().size());
    CameraCaptureController* capture = CameraCaptureController::Running()[0];

    System::ArrayOf<Color32>* frame = Frame(640, 480, QrTools::Encode(S("camera code"), 160), 240, 160);
    // The camera's rows run top-down and a copy gives the last row first, so
    // the picture goes in bottom row first; BGRA bytes.
    CameraFrame picture;
    picture.width = 640;
    picture.height = 480;
    picture.bytesPerRow = 640 * 4;
    picture.bytes.resize(size_t(640) * 480 * 4);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
        {
            const Color32 c = (*frame)[y * 640 + x];
            // Row 0 of the frame goes to row 479 of the picture and row 479 to row 0. The copy
            // turns the rows over again, so the decoder sees them in the frame's own order.
            uint8_t* out = &picture.bytes[(size_t(479 - y) * 640 + x) * 4];
            out[0] = c.b;
            out[1] = c.g;
            out[2] = c.r;
            out[3] = c.a;
        }
    capture->PushFrame(std::move(picture));
    DeliverFrame();
    // Confirms that the pushed picture reached the texture, so that a failed decode below cannot
    // be put down to a frame that never arrived.
    ASSERT_TRUE(camera->get_didUpdateThisFrame());

    QrDecodeResult* found = QrTools::DecodeCameraFrame(camera, 200, 200);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("camera code", U(found->Text));
    // A plain one-colour frame holds no code.
    capture->PushFrame(0xFFC8C8C8);
    DeliverFrame();
    ASSERT_TRUE(camera->get_didUpdateThisFrame());
    EXPECT_EQ(nullptr, QrTools::DecodeCameraFrame(camera, 200, 200));
    camera->Stop();
    AVCaptureDevice::Reset();
}

TEST_F(QrToolsTest, ACropThatDoesNotFitTheFrameReadsNothing)
{
    auto* frame = System::ArrayOf<Color32>::New(64 * 48);
    const struct
    {
        // In turn: a crop one pixel too wide, one too high, one of no width, and a stated size of
        // 64 * 60 = 3840 pixels for an array of 3072. The last crop fits exactly and reads nothing
        // because the frame is blank.
        int32_t width, height, cropWidth, cropHeight;
    } cases[] = {{64, 48, 65, 10}, {64, 48, 10, 49}, {64, 48, 0, 10}, {64, 60, 10, 10}, {64, 48, 64, 48}};
    for (const auto& c : cases)
        EXPECT_EQ(nullptr, QrTools::CropCentre(frame, c.width, c.height, c.cropWidth, c.cropHeight))
            << c.cropWidth << "x" << c.cropHeight;
}
} // namespace qr_tools_tests
