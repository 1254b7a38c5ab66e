/*
 * Answers device queries, plays full-screen movies and sets a file's backup flag by forwarding to
 * engine internal calls. One property list is expanded three times here, for the call slots, the
 * getter bodies and the registrations, so the three stay in step with the declarations in the
 * header.
 */
#include "managed/engine/SystemInfo.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
// The internal-call slots, at namespace scope so that each links its
// declaration at load, before any of them is called.
namespace SystemInfoCalls
{
// The # operator turns the property name into text that joins its neighbours: the row (int32_t,
// processorCount) gives a slot get_processorCount bound to
// "DazazEngine.SystemInfo::get_processorCount()".
#define DAZAZ_SYSTEM_INFO_SLOT(T, name) ro2ded::InternalCall<T()> get_##name("DazazEngine.SystemInfo::get_" #name "()");
DAZAZ_SYSTEM_INFO_PROPERTIES(DAZAZ_SYSTEM_INFO_SLOT)
#undef DAZAZ_SYSTEM_INFO_SLOT
ro2ded::InternalCall<bool(int32_t)>
    SupportsRenderTextureFormat("DazazEngine.SystemInfo::SupportsRenderTextureFormat(DazazEngine.RenderTextureFormat)");
// The enum travels as int32_t, while the text still has to name the managed enum type.
ro2ded::InternalCall<bool(int32_t)>
    SupportsTextureFormat("DazazEngine.SystemInfo::SupportsTextureFormat(DazazEngine.TextureFormat)");
// Both modes reach the shell's movie player as they are; each has four values.
ro2ded::CheckedInternalCall<bool(System::String*, Color*, int32_t, int32_t)>
    PlayFullScreenMovie("DazazEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie(System.String,DazazEngine.Color&,"
                        "DazazEngine.FullScreenMovieControlMode,DazazEngine.FullScreenMovieScalingMode)",
                        "PlayFullScreenMovie(controlMode)[range 0 3] PlayFullScreenMovie(scalingMode)[range 0 3]");
ro2ded::InternalCall<bool(System::String*)> SetNoBackupFlag("DazazEngine.iOS.Device::SetNoBackupFlag(System.String)");
} // namespace SystemInfoCalls

// The SystemInfoCalls:: prefix is needed: inside the member, a bare get_ name would find the
// member itself and recurse.
#define DAZAZ_SYSTEM_INFO_BODY(T, name)                                                                                \
    T SystemInfo::get_##name()                                                                                         \
    {                                                                                                                  \
        return SystemInfoCalls::get_##name();                                                                          \
    }
DAZAZ_SYSTEM_INFO_PROPERTIES(DAZAZ_SYSTEM_INFO_BODY)
#undef DAZAZ_SYSTEM_INFO_BODY

bool SystemInfo::SupportsRenderTextureFormat(int32_t format)
{
    return SystemInfoCalls::SupportsRenderTextureFormat(format);
}
bool SystemInfo::SupportsTextureFormat(int32_t format)
{
    return SystemInfoCalls::SupportsTextureFormat(format);
}

bool Handheld::INTERNAL_CALL_PlayFullScreenMovie(System::String* path, Color* bgColor, int32_t controlMode,
                                                 int32_t scalingMode)
{
    return SystemInfoCalls::PlayFullScreenMovie(path, bgColor, controlMode, scalingMode);
}
bool Handheld::HandheldPlayFullScreenMovie(System::String* path, Color bgColor, int32_t controlMode)
{
    // bgColor is this function's own copy, so its address is valid until the call returns and must
    // not be kept beyond that. The last argument fixes the scaling mode, which callers of this
    // overload cannot choose.
    return INTERNAL_CALL_PlayFullScreenMovie(path, &bgColor, controlMode, 1);
}

void iOS::Device::SetNoBackupFlag(System::String* path)
{
    // The internal call returns a bool, which is dropped here because the managed method is void.
    SystemInfoCalls::SetNoBackupFlag(path);
}

void SystemInfo::DefineClass(ro2ded::ClassBuilder<SystemInfo>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "SystemInfo");
// Each row expands to a complete statement ending in a semicolon, so the handwritten registrations
// after the list start again from c.
#define DAZAZ_SYSTEM_INFO_METHOD(T, name) c.Method("get_" #name, &SystemInfo::get_##name);
    DAZAZ_SYSTEM_INFO_PROPERTIES(DAZAZ_SYSTEM_INFO_METHOD)
#undef DAZAZ_SYSTEM_INFO_METHOD
    c.Method("SupportsRenderTextureFormat", &SystemInfo::SupportsRenderTextureFormat)
        .Method("SupportsTextureFormat", &SystemInfo::SupportsTextureFormat);
}
void Handheld::DefineClass(ro2ded::ClassBuilder<Handheld>& c)
{
    // Registers the three-argument method under the name "PlayFullScreenMovie"; the four-argument
    // forwarder stays a C++ helper.
    c.Name(kEngineAssembly, kEngineNamespace, "Handheld")
        .Method("PlayFullScreenMovie", &Handheld::HandheldPlayFullScreenMovie);
}
void iOS::Device::DefineClass(ro2ded::ClassBuilder<Device>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.iOS", "Device").Method("SetNoBackupFlag", &Device::SetNoBackupFlag);
}
} // namespace DazazEngine
