#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemoryLabel.h"

class Camera;
class RenderTexture;
struct CullResults;

// Pages of one size for the data that pipeline commands carry, allocated
// on demand up to a fixed count and freed together.
class ScriptableRenderPageAllocator
{
public:
    static constexpr int kMaxPages = 8192;
    static constexpr size_t kPageSize = 0x8000;
    static constexpr size_t kPageAlignment = 128;

    ScriptableRenderPageAllocator(const char* name, MemoryLabel label);
    ~ScriptableRenderPageAllocator();
    ScriptableRenderPageAllocator(const ScriptableRenderPageAllocator&) = delete;
    ScriptableRenderPageAllocator& operator=(const ScriptableRenderPageAllocator&) = delete;

    // A new page, or null (logged) once every page is taken.
    void* AllocatePage();
    int GetPageCount() const;

private:
    const char* m_Name;
    MemoryLabel m_Label;
    std::atomic<int> m_PageCount{0};
    void* m_Pages[kMaxPages];
};

// What managed pipeline code asks the engine to do while the engine hands it
// the cameras of one render: page storage with a write cursor, the recorded
// commands, the temporary render textures taken and the culling results
// made during the call. Exists only for that call; destroying it gives back
// the temporaries and frees the culling results.
class ScriptableRenderContext
{
public:
    // A recorded command (its format belongs to the commands that write it).
    struct Command
    {
        UInt64 words[2];
    };
    struct TemporaryTexture
    {
        SInt32 nameID;
        RenderTexture* texture;
    };
    struct WriteCursor
    {
        UInt8* page = nullptr;
        size_t used = 0;
        size_t size = ScriptableRenderPageAllocator::kPageSize;
        ScriptableRenderPageAllocator* allocator = nullptr;
    };

    ScriptableRenderContext();
    ~ScriptableRenderContext();
    ScriptableRenderContext(const ScriptableRenderContext&) = delete;
    ScriptableRenderContext& operator=(const ScriptableRenderContext&) = delete;

    // Owned from now on: returned to the pool / destroyed with the context.
    void AddTemporaryTexture(SInt32 nameID, RenderTexture* texture);
    void AddCullResults(CullResults* results);

    ScriptableRenderPageAllocator& GetPageAllocator() { return m_Pages; }
    const WriteCursor& GetWriteCursor() const { return m_Cursor; }
    dynamic_array<Command>& GetCommands() { return m_Commands; }

private:
    ScriptableRenderPageAllocator m_Pages;
    WriteCursor m_Cursor;
    dynamic_array<Command> m_Commands;
    dynamic_array<TemporaryTexture> m_TemporaryTextures;
    dynamic_array<CullResults*> m_CullResults;
};

// Hands the cameras, in order, to the managed pipeline entry together with
// the asset and a context for the call; afterwards each camera's
// intermediate renderers of the frame are dropped. A managed exception is
// logged and goes no further. Nothing happens without scripting.
void RenderCamerasWithCustomPipeline(const dynamic_array<Camera*>& cameras);

struct ScriptingMethodPtr;
// The same through a given static entry taking (asset, camera array, context
// address); a null entry calls nothing.
void RenderCamerasWithCustomPipeline(const dynamic_array<Camera*>& cameras, const ScriptingMethodPtr& entry);
