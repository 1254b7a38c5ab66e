#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/qrkit/QrKit.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct Texture2D;
struct WebCamTexture;
} // namespace DazazEngine
namespace System
{
struct String;
}

// What a QR read found: the decoded text and the symbol's raw bytes.
struct QrDecodeResult : System::Object
{
    System::String* Text = nullptr;
    System::ArrayOf<uint8_t>* RawBytes = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<QrDecodeResult>& c);
};

// QR codes for the game's scripts: text to a texture, and a code read from
// the centre of a camera frame. One scratch texture serves every decode, so
// decodes run one at a time on the main thread.
struct QrTools : System::Object
{
    static inline DazazEngine::Texture2D* scratchTexture = nullptr;
    // L, M, Q, H.
    static inline System::ArrayOf<int32_t>* levels = nullptr;

    static DazazEngine::Texture2D* Encode(System::String* text, int32_t size);
    // A level index outside 0..3 raises IndexOutOfRangeException.
    static DazazEngine::Texture2D* EncodeSized(System::String* text, int32_t width, int32_t height, int32_t levelIndex);
    static QrDecodeResult* DecodeCameraFrame(DazazEngine::WebCamTexture* camera, int32_t cropWidth, int32_t cropHeight);
    // The crop centred in the frame; none when it does not fit the frame.
    static QrDecodeResult* CropCentre(System::ArrayOf<DazazEngine::Color32>* pixels, int32_t width, int32_t height,
                                      int32_t cropWidth, int32_t cropHeight);
    static QrDecodeResult* DecodePixels(System::ArrayOf<DazazEngine::Color32>* pixels, int32_t width, int32_t height);
    static QrDecodeResult* DecodeTexture(DazazEngine::Texture2D* texture);

    static void DefineClass(ro2ded::ClassBuilder<QrTools>& c);
};
