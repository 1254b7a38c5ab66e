/*
 * Declares static entry points for device facts, movie playback and the backup flag, with no
 * instance state in the three types. The property list is the single source for the SystemInfo
 * getters: the struct below expands it into declarations, and SystemInfo.cpp expands it again into
 * call slots, bodies and registrations. Adding a property therefore means adding one row, and a
 * row's type and name have to match the engine's getter. The list macro stays defined after this
 * header because the source file needs it.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Facts about the device, its system, processor, memory, graphics device
// and sensors, each read through its own internal call; the movie player
// and the backup flag of files.
namespace DazazEngine
{
// (result type, property name) of every SystemInfo property.
#define DAZAZ_SYSTEM_INFO_PROPERTIES(X)                                                                                \
    X(float, batteryLevel)                                                                                             \
    X(int32_t, batteryStatus)                                                                                          \
    X(System::String*, operatingSystem)                                                                                \
    X(int32_t, operatingSystemFamily)                                                                                  \
    X(System::String*, processorType)                                                                                  \
    X(int32_t, processorFrequency)                                                                                     \
    X(int32_t, processorCount)                                                                                         \
    X(int32_t, systemMemorySize)                                                                                       \
    X(System::String*, deviceUniqueIdentifier)                                                                         \
    X(System::String*, deviceName)                                                                                     \
    X(System::String*, deviceModel)                                                                                    \
    X(int32_t, deviceType)                                                                                             \
    X(bool, supportsAccelerometer)                                                                                     \
    X(bool, supportsGyroscope)                                                                                         \
    X(bool, supportsLocationService)                                                                                   \
    X(bool, supportsVibration)                                                                                         \
    X(bool, supportsAudio)                                                                                             \
    X(int32_t, graphicsMemorySize)                                                                                     \
    X(System::String*, graphicsDeviceName)                                                                             \
    X(System::String*, graphicsDeviceVendor)                                                                           \
    X(int32_t, graphicsDeviceID)                                                                                       \
    X(int32_t, graphicsDeviceVendorID)                                                                                 \
    X(int32_t, graphicsDeviceType)                                                                                     \
    X(bool, graphicsUVStartsAtTop)                                                                                     \
    X(System::String*, graphicsDeviceVersion)                                                                          \
    X(int32_t, graphicsShaderLevel)                                                                                    \
    X(bool, graphicsMultiThreaded)                                                                                     \
    X(int32_t, maxTextureSize)                                                                                         \
    X(int32_t, maxCubemapSize)                                                                                         \
    X(int32_t, npotSupport)                                                                                            \
    X(int32_t, supportedRenderTargetCount)                                                                             \
    X(bool, usesReversedZBuffer)                                                                                       \
    X(int32_t, copyTextureSupport)                                                                                     \
    X(bool, supportsShadows)                                                                                           \
    X(bool, supportsRawShadowDepthSampling)                                                                            \
    X(bool, supportsMotionVectors)                                                                                     \
    X(bool, supportsRenderToCubemap)                                                                                   \
    X(bool, supportsImageEffects)                                                                                      \
    X(bool, supports3DTextures)                                                                                        \
    X(bool, supports2DArrayTextures)                                                                                   \
    X(bool, supports3DRenderTextures)                                                                                  \
    X(bool, supportsCubemapArrayTextures)                                                                              \
    X(bool, supportsComputeShaders)                                                                                    \
    X(bool, supportsInstancing)                                                                                        \
    X(bool, supportsSparseTextures)

// The result type in a row also becomes the return type of the internal call. The declaration text
// built from the row holds the name but not that type, so a wrong type would not show in the text.
// Codes such as deviceType and graphicsDeviceType are handed over as plain int32_t, so callers
// have to map the numbers to their enums themselves.
struct SystemInfo : System::Object
{
// Turns a row into one declaration: (bool, supportsAudio) becomes "static bool
// get_supportsAudio();". The helper is undefined right after use, so its name does not leak into
// files that include this header.
#define DAZAZ_SYSTEM_INFO_GETTER(T, name) static T get_##name();
    // A name may appear in the list just once, because a second row with the same name would
    // declare the same getter twice and fail to compile.
    DAZAZ_SYSTEM_INFO_PROPERTIES(DAZAZ_SYSTEM_INFO_GETTER)
#undef DAZAZ_SYSTEM_INFO_GETTER
    // Codes 0..25 and 1..63; others raise ArgumentException.
    static bool SupportsRenderTextureFormat(int32_t format);
    // The wrapper passes the code on without testing it, so any range check happens behind the
    // internal call. The numbering is that of TextureFormat, which is separate from
    // RenderTextureFormat above: the same number can mean different formats in the two methods.
    static bool SupportsTextureFormat(int32_t format);

    // Registers a "get_" method for each row of the list, then the two format queries. No
    // constructor is registered, as the members are all static.
    static void DefineClass(ro2ded::ClassBuilder<SystemInfo>& c);
};

// Two layers of the same operation: the public method takes the colour by value and fixes the
// scaling mode, then calls the lower one, which takes a pointer and both modes.
struct Handheld : System::Object
{
    // The colour goes by address because the engine's declaration takes it by reference. Both
    // modes are declared with the range 0 to 3 on the checked call, so a new mode value would need
    // that rule widened too.
    static bool INTERNAL_CALL_PlayFullScreenMovie(System::String* path, Color* bgColor, int32_t controlMode,
                                                  int32_t scalingMode);
    // Scales to fit (mode 1); an empty path or a movie already playing does
    // nothing and still answers true.
    static bool HandheldPlayFullScreenMovie(System::String* path, Color bgColor, int32_t controlMode);

    // Exposes just the public method, and under the shorter name "PlayFullScreenMovie".
    static void DefineClass(ro2ded::ClassBuilder<Handheld>& c);
};

namespace iOS
{
// Sits in a nested namespace to mirror the managed one, which is part of the text that binds its
// internal call.
struct Device : System::Object
{
    // Keeps the file out of the device's backups.
    static void SetNoBackupFlag(System::String* path);

    // Gives the namespace as "DazazEngine.iOS" in place of the shared constant used by the other
    // two types.
    static void DefineClass(ro2ded::ClassBuilder<Device>& c);
};
} // namespace iOS
} // namespace DazazEngine
