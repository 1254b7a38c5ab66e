/*
 * Makes QR textures from text and reads QR codes back from pixels. A camera frame passes through
 * CropCentre, which cuts out the middle, then DecodePixels, which loads it into the shared scratch
 * texture, then DecodeTexture, which hands the bytes to the kit; a caller may enter at any of
 * these stages. Both directions flip the rows, since the kit counts them from the top and textures
 * from the bottom. Missing objects raise, while unusable sizes and pictures without a readable
 * code give null.
 */
#include "game/Utilities/QrTools.h"

#include <string>
#include <vector>

#include "managed/engine/Texture.h"
#include "managed/engine/WebCamTexture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Color32;
using DazazEngine::Texture2D;

namespace qr_tools
{
// Creates the shared table on first use and fills it with 0, 1, 2, 3, the numbers later cast to
// the kit's level type.
System::ArrayOf<int32_t>* Levels()
{
    if (QrTools::levels == nullptr)
    {
        QrTools::levels = System::ArrayOf<int32_t>::New(4);
        for (int32_t n = 0; n < 4; ++n)
            (*QrTools::levels)[n] = n;
    }
    return QrTools::levels;
}
} // namespace qr_tools

// Draws a square code at the first level of the table.
Texture2D* QrTools::Encode(System::String* text, int32_t size)
{
    return EncodeSized(text, size, size, 0);
}

Texture2D* QrTools::EncodeSized(System::String* text, int32_t width, int32_t height, int32_t levelIndex)
{
    System::ArrayOf<int32_t>* table = qr_tools::Levels();
    // The level is checked before the text, so a call with both wrong raises the index exception.
    if (levelIndex < 0 || levelIndex >= table->get_Length())
        ro2ded::RaiseIndexOutOfRangeException();
    if (text == nullptr)
        ro2ded::RaiseArgumentNullException("text");
    const std::vector<uint8_t> rgba =
        qrkit::Encode(ro2ded::ToUtf8(text), width, height, static_cast<qrkit::Level>((*table)[levelIndex]));
    // An empty result means the kit made no picture, and indexing it below would be out of range.
    if (rgba.empty())
        return nullptr;
    auto* texture = ro2ded::New<Texture2D>(width, height, Texture2D::kFormatRGBA32, false);
    auto* pixels = System::ArrayOf<Color32>::New(width * height);
    // The kit's rows run from the top, a texture's from the bottom.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            // For a height of 3, texture row 0 reads kit row 2. The factor 4 steps over the four
            // bytes of a pixel, and size_t keeps the product from overflowing 32 bits.
            const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            (*pixels)[y * width + x] = Color32{p[0], p[1], p[2], p[3]};
        }
    texture->SetPixels32(pixels);
    texture->Apply();
    return texture;
}

QrDecodeResult* QrTools::DecodeCameraFrame(DazazEngine::WebCamTexture* camera, int32_t cropWidth, int32_t cropHeight)
{
    if (camera == nullptr)
        ro2ded::RaiseNullReferenceException();
    return CropCentre(camera->GetPixels32(), camera->get_width(), camera->get_height(), cropWidth, cropHeight);
}

QrDecodeResult* QrTools::CropCentre(System::ArrayOf<Color32>* pixels, int32_t width, int32_t height, int32_t cropWidth,
                                    int32_t cropHeight)
{
    if (pixels == nullptr)
        ro2ded::RaiseNullReferenceException();
    // A crop that does not lie inside the frame's pixels reads nothing.
    if (cropWidth <= 0 || cropHeight <= 0 || width <= 0 || height <= 0 || cropWidth > width || cropHeight > height ||
        static_cast<int64_t>(width) * height > pixels->get_Length())
        return nullptr;
    auto* result = System::ArrayOf<Color32>::New(cropWidth * cropHeight);
    // Index of the crop's first pixel. A 200 by 100 crop of a 640 by 480 frame starts at 320 + 640
    // * 190 - 100 = 121820, which is row 190, column 220. The size check above keeps the whole
    // crop inside the frame, for odd sizes as well.
    const int32_t start = width / 2 + width * (height / 2 - cropHeight / 2) - cropWidth / 2;
    // Here i is the column and j the row. Rows keep their texture order; the flip is left to
    // DecodeTexture, and doing it here too would undo it.
    for (int32_t i = 0; i < cropWidth; ++i)
        for (int32_t j = 0; j < cropHeight; ++j)
            (*result)[j * cropWidth + i] = (*pixels)[start + i + j * width];
    return DecodePixels(result, cropWidth, cropHeight);
}

QrDecodeResult* QrTools::DecodePixels(System::ArrayOf<Color32>* pixels, int32_t width, int32_t height)
{
    // The pointer can outlive the engine's texture, so a non-null value is also tested for being
    // alive. A dead texture is replaced, a live one only resized.
    if (scratchTexture == nullptr || !DazazEngine::Object::ObjectToBool(scratchTexture))
        scratchTexture = ro2ded::New<Texture2D>(width, height, Texture2D::kFormatRGBA32, false);
    else
        scratchTexture->Resize(width, height);
    scratchTexture->SetPixels32(pixels);
    scratchTexture->Apply();
    return DecodeTexture(scratchTexture);
}

QrDecodeResult* QrTools::DecodeTexture(Texture2D* texture)
{
    if (texture == nullptr)
        ro2ded::RaiseNullReferenceException();
    const int32_t width = texture->get_width();
    const int32_t height = texture->get_height();
    System::ArrayOf<Color32>* pixels = texture->GetPixels32();
    // More pixels than width times height are accepted and the surplus is ignored; fewer would
    // make the loop read past the end.
    if (pixels == nullptr || width <= 0 || height <= 0 || pixels->get_Length() < width * height)
        return nullptr;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            // Reads the bottom row last, so the kit receives the picture from the top: for a
            // height of 3, its row 0 is texture row 2.
            const Color32 c = (*pixels)[(height - 1 - y) * width + x];
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    const auto found = qrkit::Decode(rgba.data(), rgba.size(), width, height);
    if (!found.has_value())
        return nullptr;
    // The found bytes belong to a local value, so they are copied into a managed array that
    // outlives this call.
    auto* result = ro2ded::New<QrDecodeResult>();
    result->Text = System::String::New(found->text);
    result->RawBytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(found->rawBytes.size()));
    for (size_t n = 0; n < found->rawBytes.size(); ++n)
        (*result->RawBytes)[static_cast<int32_t>(n)] = found->rawBytes[n];
    return result;
}

void QrDecodeResult::DefineClass(ro2ded::ClassBuilder<QrDecodeResult>& c)
{
    c.Name("Assembly-CSharp.dll", "", "QrDecodeResult")
        .Field("Text", &QrDecodeResult::Text)
        .Field("RawBytes", &QrDecodeResult::RawBytes);
}

void QrTools::DefineClass(ro2ded::ClassBuilder<QrTools>& c)
{
    c.Name("Assembly-CSharp.dll", "", "QrTools")
        .StaticField("scratchTexture", &QrTools::scratchTexture)
        .Method("Encode", &QrTools::Encode)
        .Method("EncodeSized", &QrTools::EncodeSized)
        .Method("DecodeCameraFrame", &QrTools::DecodeCameraFrame)
        .Method("CropCentre", &QrTools::CropCentre)
        .Method("DecodePixels", &QrTools::DecodePixels)
        .Method("DecodeTexture", &QrTools::DecodeTexture);
}
