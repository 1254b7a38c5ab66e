#pragma once

// Whole player frames on the Mesa context: the player's frame hooks over the
// camera manager, with the frames the context presents read back. Tests that
// use it link the player and the camera module.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Player/PlayerFrame.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "platform/gles/EAGLContext.h"

namespace mesa_frame_test
{
// While alive: the player's frame hooks as the shell installs them, rendering
// through the camera manager, with every frame the context presents kept as
// RGBA rows (bottom row first). PlayerLoop() then runs whole frames; the hook
// record, frame flags and player services come back afterwards.
class PlayerFrames
{
public:
    PlayerFrames()
    {
        m_SavedHooks = GetPlayerLoopHooks();
        std::memset(&GetPlayerLoopHooks(), 0, sizeof(PlayerLoopHooks));
        ResetPlayerServices();
        SetFrameRenderingEnabled(true);
        SetFramePresentPending(true);
        SetPresentForced(false);
        InstallPlayerFrameHooks();
        PlayerModuleServices& modules = GetPlayerModuleServices();
        modules.renderCameras = &RenderCamerasOfManager;
        modules.prepareFrameForRendering = &PrepareCamerasForRendering;
        m_Context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        if (m_Context != nullptr)
            m_Context->SetFrameSink(&Keep, this);
    }
    ~PlayerFrames()
    {
        if (m_Context != nullptr)
            m_Context->SetFrameSink(nullptr, nullptr);
        ResetPlayerServices();
        GetPlayerLoopHooks() = m_SavedHooks;
        SetFramePresentPending(true);
        SetPresentForced(true);
    }
    PlayerFrames(const PlayerFrames&) = delete;
    PlayerFrames& operator=(const PlayerFrames&) = delete;

    // One frame of the player loop; the frame it presented (empty when it
    // presented none).
    std::vector<UInt8> Frame()
    {
        const int before = count;
        PlayerLoop();
        return count == before ? std::vector<UInt8>() : last;
    }

    std::vector<UInt8> last;
    int count = 0;

private:
    static void Keep(const std::uint8_t* rgba, int width, int height, void* user)
    {
        PlayerFrames* frames = static_cast<PlayerFrames*>(user);
        frames->last.assign(rgba, rgba + size_t(width) * height * 4);
        ++frames->count;
    }

    eagl::Context* m_Context = nullptr;
    PlayerLoopHooks m_SavedHooks;
};
} // namespace mesa_frame_test
