#pragma once

#include <list>
#include <map>

#include "Runtime/Graphics/Texture/RenderTexture.h"

// Lends out render textures for short-lived use: a released texture of the
// same description is handed back; one nobody asked for in more than the
// given number of frames is destroyed.
class RenderBufferManager
{
public:
    RenderBufferManager() = default;
    ~RenderBufferManager();

    RenderTexture* GetTempBufferForSize(int width, int height, int depthFormat, int colorFormat, UInt32 requestFlags,
                                        int volumeDepth, int readWrite, int antiAliasing, int vrUsage);
    RenderTexture* GetTempBufferForSize(int width, int height, int depthFormat, int colorFormat, UInt32 requestFlags,
                                        int readWrite, int antiAliasing, int vrUsage)
    {
        return GetTempBufferForSize(width, height, depthFormat, colorFormat, requestFlags, 1, readWrite, antiAliasing,
                                    vrUsage);
    }
    RenderTexture* GetTempBuffer(RenderTextureDesc desc);
    void ReleaseTempBuffer(RenderTexture* texture);
    void GarbageCollect(int maximumAge);
    void Cleanup();

    size_t GetFreeCount() const { return m_Free.size(); }
    // How render-texture activation chooses its viewport while a camera
    // renders: 0 mono, 1 or 2 for a stereo camera (2 when the device renders
    // both eyes in one pass); written by the camera set-up.
    int GetScreenTargetMode() const { return m_ScreenTargetMode; }
    void SetScreenTargetMode(int mode) { m_ScreenTargetMode = mode; }
    size_t GetTakenCount() const { return m_Taken.size(); }

    // The description GetTempBufferForSize asks for.
    static RenderTextureDesc BuildDesc(int width, int height, int depthFormat, int colorFormat, UInt32 requestFlags,
                                       int volumeDepth, int readWrite, int antiAliasing, int vrUsage);
    static bool CompareTempBufferDesc(const RenderTextureDesc& a, const RenderTextureDesc& b);

private:
    struct FreeEntry
    {
        int lastUsedFrame;
        int instanceID;
        RenderTextureDesc desc;
    };
    std::list<FreeEntry> m_Free;
    std::map<int, RenderTextureDesc> m_Taken;
    int m_CreatedCount = 0;
    int m_FrameCounter = 0;
    int m_ScreenTargetMode = 0;
};

void InitRenderBufferManager();
void CleanupRenderBufferManager();
RenderBufferManager& GetRenderBufferManager();
// The pool's screen-target mode, 0 while there is no pool.
int GetRenderBufferScreenTargetMode();
// After a scene load: every free temporary texture goes.
void GarbageCollectAllTempBuffers();
