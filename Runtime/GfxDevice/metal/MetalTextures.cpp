/*
 * Keeps the link from texture ids to native Metal textures and their sampler settings, and binds
 * both to the shader stages. An id maps to an entry taken from a paged pool, and that entry holds
 * one reference to its texture. Once an owner thread is set, registrations and placeholders from
 * other threads wait in a locked list until ProcessPendingMetalTextureRegistrations applies them.
 * BindTexture looks up the entry and gets a sampler state from a cache keyed by the entry's
 * settings.
 */
#include "Runtime/GfxDevice/metal/MetalTextures.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"
#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/metal/MetalCommands.h"
#include "platform/metal/MetalDescriptors.h"

// Free cells form a list inside the page: the first byte of a free cell holds the index of the
// next one. Indices and the count are single bytes, so kCellsPerPage has to stay below 256.
struct MetalTextureEntryPool::Page
{
    MetalTextureEntry cells[kCellsPerPage];
    Page* next;
    UInt8 firstFree;
    UInt8 freeCount;
};
static_assert(sizeof(MetalTextureEntry) * MetalTextureEntryPool::kCellsPerPage + 8 + 2 <=
                  MetalTextureEntryPool::kPageBytes,
              "a page holds its cells and its header in 4096 bytes");

MetalTextureEntryPool::~MetalTextureEntryPool()
{
    for (Page* p = m_First; p != nullptr;)
    {
        Page* next = p->next;
        FreeWithLabel(p, kMemGfxDevice);
        p = next;
    }
}

// The memory is raw and no cell is constructed. Pages stay at their address until the pool is
// destroyed, which lets the id map store plain entry pointers.
MetalTextureEntryPool::Page* MetalTextureEntryPool::AddPage()
{
    Page* page = static_cast<Page*>(
        RequireAllocation(AllocateWithLabel(kPageBytes, 16, kMemGfxDevice), "a page of texture entries"));
    // Chains cell 0 to 1, 1 to 2 and so on. The last cell needs no link, because freeCount reaches
    // 0 before its link would be followed.
    for (int i = 0; i < kCellsPerPage - 1; ++i)
        reinterpret_cast<UInt8*>(&page->cells[i])[0] = UInt8(i + 1);
    page->firstFree = 0;
    page->freeCount = kCellsPerPage;
    page->next = nullptr;
    if (m_First == nullptr)
        m_First = page;
    else
    {
        Page* last = m_First;
        while (last->next != nullptr)
            last = last->next;
        last->next = page;
    }
    m_AllocationHint = m_FreeHint = page;
    return page;
}

// Returns a cell with leftover contents, so the caller must set every field. Pages are searched
// from the first only when the hinted page is full, and a new one is added when all are full.
MetalTextureEntry* MetalTextureEntryPool::Allocate()
{
    Page* page = m_AllocationHint;
    if (page == nullptr || page->freeCount == 0)
    {
        for (page = m_First; page != nullptr && page->freeCount == 0; page = page->next)
            m_AllocationHint = page;
        if (page == nullptr)
            page = AddPage();
        m_AllocationHint = page;
    }
    MetalTextureEntry* cell = &page->cells[page->firstFree];
    // Must be read before the caller writes the entry, because the link shares the cell's first
    // byte.
    page->firstFree = reinterpret_cast<UInt8*>(cell)[0];
    page->freeCount -= 1;
    return cell;
}

// Puts the cell at the head of its page's list, so that page hands it out again next. Each cell
// may be freed once per Allocate, or the list would contain it twice. Emptied pages are kept.
void MetalTextureEntryPool::Free(MetalTextureEntry* cell)
{
    if (cell == nullptr)
        return;
    auto holds = [cell](const Page* p) { return cell >= p->cells && cell < p->cells + kCellsPerPage; };
    Page* page = m_FreeHint;
    if (page == nullptr || !holds(page))
    {
        for (page = m_First; page != nullptr && !holds(page); page = page->next)
            m_FreeHint = page;
        if (page == nullptr)
            return; // not a cell of this pool
        m_FreeHint = page;
    }
    reinterpret_cast<UInt8*>(cell)[0] = page->firstFree;
    page->firstFree = UInt8(cell - page->cells);
    page->freeCount += 1;
}

int MetalTextureEntryPool::GetPageCount() const
{
    int n = 0;
    for (const Page* p = m_First; p != nullptr; p = p->next)
        ++n;
    return n;
}

// Gives the page's position counted from 0, or -1 for a pointer outside the pool, null included.
int MetalTextureEntryPool::PageOf(const MetalTextureEntry* cell) const
{
    int n = 0;
    for (const Page* p = m_First; p != nullptr; p = p->next, ++n)
        if (cell >= p->cells && cell < p->cells + kCellsPerPage)
            return n;
    return -1;
}

namespace metal_textures
{
MetalTextureEntryPool* gPool = nullptr;
mtl::Texture* gPlaceholder = nullptr;

// Reached both from the init registry and on first use through GetMetalTextureEntryPool, so it
// keeps a pool that already exists.
void CreatePool(void*)
{
    mtl::AutoreleasePool pool;
    if (gPool == nullptr)
        gPool = RequireAllocation(NewWithLabel<MetalTextureEntryPool>(kMemGfxDevice), "the texture entry pool");
}
void DestroyPool(void*)
{
    DeleteWithLabel(gPool, kMemGfxDevice);
    // Resetting the pointer lets a later GetMetalTextureEntryPool call build a new pool.
    gPool = nullptr;
}
InitCleanupRegistration gPoolRegistration(&CreatePool, &DestroyPool, 0);

// Registrations handed over by other threads, run by the owner thread.
struct Pending
{
    TextureID id;
    mtl::Texture* texture; // retained; null: the placeholder
};
std::mutex gPendingMutex;
std::vector<Pending> gPending;
std::atomic<bool> gHasOwner{false};
std::thread::id gOwner;

// Without an owner every thread counts as one, and registrations take effect at once.
bool OnOwnerThread()
{
    return !gHasOwner.load(std::memory_order_acquire) || std::this_thread::get_id() == gOwner;
}

MetalTextureEntry* FindEntry(TextureID id)
{
    return reinterpret_cast<MetalTextureEntry*>(FindNativeTexture(id));
}

// An id that already has an entry only swaps its texture and keeps its sampler settings; a new
// entry starts with a default key.
void RegisterNow(TextureID id, mtl::Texture* texture)
{
    if (MetalTextureEntry* entry = FindEntry(id))
    {
        mtl::Assign(entry->texture, texture);
        return;
    }
    MetalTextureEntry* entry = GetMetalTextureEntryPool().Allocate();
    // A plain assignment is needed here: the cell's old bytes are not a texture pointer that could
    // be released.
    entry->texture = mtl::Retain(texture);
    entry->key = MetalSamplerKey();
    SetNativeTexture(id, reinterpret_cast<std::intptr_t>(entry));
}

mtl::Texture* Placeholder()
{
    if (gPlaceholder == nullptr)
    {
        mtl::Device* device = GetMetalDeviceObject();
        const mtl::Class* descriptorClass = GetMetalClasses().textureDescriptor;
        // Nothing is cached on this path, so a later call tries again once a device exists.
        if (device == nullptr)
            return nullptr;
        // The class is only looked up when the device is made; tests may
        // come here first.
        if (descriptorClass == nullptr)
            descriptorClass = mtl::ClassNamed("MTLTextureDescriptor");
        if (descriptorClass == nullptr)
            return nullptr;
        mtl::TextureDescriptor* d = mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(70, 4, 4, false);
        gPlaceholder = device->newTextureWithDescriptor(d);
        d->release();
    }
    return gPlaceholder;
}

void PlaceholderNow(TextureID id)
{
    mtl::Texture* placeholder = Placeholder();
    if (placeholder == nullptr)
        return;
    RegisterNow(id, placeholder);
    // Has to follow the registration, since settings for an id without an entry are ignored.
    SetMetalTextureParams(id, 1, 1, 1, false);
}
} // namespace metal_textures

MetalTextureEntryPool& GetMetalTextureEntryPool()
{
    if (metal_textures::gPool == nullptr)
        metal_textures::CreatePool(nullptr);
    return *metal_textures::gPool;
}

mtl::Texture* GetMetalNativeTexture(TextureID id)
{
    MetalTextureEntry* entry = metal_textures::FindEntry(id);
    return entry != nullptr ? entry->texture : nullptr;
}

void RegisterMetalNativeTexture(TextureID id, mtl::Texture* texture)
{
    if (metal_textures::OnOwnerThread())
    {
        metal_textures::RegisterNow(id, texture);
        return;
    }
    std::lock_guard<std::mutex> lock(metal_textures::gPendingMutex);
    // The list holds its own reference, so the caller may release the texture before the owner
    // thread gets to it.
    metal_textures::gPending.push_back({id, mtl::Retain(texture)});
}

void SetMetalPlaceholderTexture(TextureID id)
{
    if (metal_textures::OnOwnerThread())
    {
        metal_textures::PlaceholderNow(id);
        return;
    }
    std::lock_guard<std::mutex> lock(metal_textures::gPendingMutex);
    metal_textures::gPending.push_back({id, nullptr});
}

void UnregisterMetalNativeTexture(TextureID id)
{
    // The id leaves the map under the writer's lock before its entry goes,
    // so no lookup can find an entry that is being freed.
    MetalTextureEntry* entry = reinterpret_cast<MetalTextureEntry*>(RemoveNativeTexture(id));
    if (entry == nullptr)
        return;
    // The texture is taken out before the cell is freed, because Free overwrites the cell's first
    // byte with a list index.
    mtl::Texture* texture = entry->texture;
    entry->texture = nullptr;
    mtl::Release(texture);
    GetMetalTextureEntryPool().Free(entry);
}

void SetMetalTextureParams(TextureID id, int filter, int wrap, int anisotropy, bool hasMipMaps)
{
    MetalTextureEntry* entry = metal_textures::FindEntry(id);
    if (entry == nullptr)
        return;
    entry->key.bytes[4] = UInt8(filter);
    entry->key.bytes[5] = UInt8(wrap);
    // Clamped to fit one byte, so 300 is stored as 255 and -1 as 0; GetSamplerState limits it
    // further.
    entry->key.bytes[6] = UInt8(std::clamp(anisotropy, 0, 255));
    entry->key.bytes[7] = hasMipMaps ? 1 : 0;
}

void SetMetalTextureOwnerThread()
{
    // The id is written before the flag is stored with release order, so a thread that sees the
    // flag set also sees this id.
    metal_textures::gOwner = std::this_thread::get_id();
    metal_textures::gHasOwner.store(true, std::memory_order_release);
}

void ClearMetalTextureOwnerThread()
{
    metal_textures::gHasOwner.store(false, std::memory_order_release);
}

// Applies the registrations on the calling thread without checking it, so the owner must be the
// one to call. They run in the order queued, and the last one for an id wins.
void ProcessPendingMetalTextureRegistrations()
{
    std::vector<metal_textures::Pending> pending;
    {
        std::lock_guard<std::mutex> lock(metal_textures::gPendingMutex);
        // Swapping keeps the lock short: other threads can queue more while this batch runs, and
        // those wait for the next call.
        pending.swap(metal_textures::gPending);
    }
    for (const metal_textures::Pending& p : pending)
    {
        if (p.texture != nullptr)
        {
            metal_textures::RegisterNow(p.id, p.texture);
            // RegisterNow took a reference for the entry, so the list's own is dropped.
            p.texture->release();
        }
        else
            metal_textures::PlaceholderNow(p.id);
    }
}

size_t GetPendingMetalTextureRegistrationCount()
{
    std::lock_guard<std::mutex> lock(metal_textures::gPendingMutex);
    return metal_textures::gPending.size();
}

// Ids showing the placeholder keep it through their entries' references, and the next request
// creates a new one.
void ReleaseMetalPlaceholderTexture()
{
    mtl::Release(metal_textures::gPlaceholder);
    metal_textures::gPlaceholder = nullptr;
}

// The cache owns the returned state, which is valid until ReleaseSamplers; callers get no
// reference of their own. A failure returns null and is not cached, so the next call tries again.
mtl::SamplerState* MetalTextures::GetSamplerState(const MetalSamplerKey& key)
{
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second;
    mtl::Device* device = GetMetalDeviceObject();
    const mtl::Class* samplerClass = GetMetalClasses().samplerDescriptor;
    if (samplerClass == nullptr)
        samplerClass = mtl::ClassNamed("MTLSamplerDescriptor");
    mtl::SamplerDescriptor* d =
        samplerClass != nullptr ? dynamic_cast<mtl::SamplerDescriptor*>(samplerClass->alloc_init()) : nullptr;
    if (device == nullptr || d == nullptr)
    {
        mtl::Release(d);
        return nullptr;
    }
    const UInt8 filter = key.filter(), wrap = key.wrap();
    // Filter 0 gives 0 for min and mag with mip 1, filter 1 gives 1 and 1, and filter 2 gives 1
    // with mip 2.
    d->minFilter = d->magFilter = filter == 0 ? 0 : 1;
    d->mipFilter = filter == 2 ? 2 : 1;
    // 0 leaves the descriptor's default, and larger values stop at 16, the most Metal accepts.
    if (key.anisotropy() != 0)
        d->maxAnisotropy = std::min<UInt32>(key.anisotropy(), 16);
    const UInt32 address = wrap == 0 ? 2 : 0;
    d->rAddressMode = d->tAddressMode = d->sAddressMode = address;
    char label[48];
    std::snprintf(label, sizeof label, "Sampler_flt%i_wrap%i", int(filter), int(wrap));
    d->setLabel(label);
    mtl::SamplerState* state = device->newSamplerStateWithDescriptor(d);
    d->release();
    if (state != nullptr)
        m_Samplers.emplace(key, state);
    return state;
}

void MetalTextures::ReleaseSamplers()
{
    for (auto& entry : m_Samplers)
        mtl::Release(entry.second);
    m_Samplers.clear();
}

// The result only tells whether the id has an entry. It is true even when no encoder was there to
// bind to or the sampler could not be made.
bool MetalTextures::BindTexture(int stage, int textureIndex, int samplerIndex, TextureID id,
                                mtl::RenderCommandEncoder* encoder)
{
    MetalTextureEntry* entry = metal_textures::FindEntry(id);
    if (entry == nullptr)
        return false;
    mtl::SamplerState* sampler = GetSamplerState(entry->key);
    // A negative index binds nothing, but the sampler state has been created and cached by then.
    if (textureIndex < 0)
        return true;
    if (stage == 2 && encoder != nullptr)
    {
        encoder->setFragmentTexture(entry->texture, UInt32(textureIndex));
        if (samplerIndex >= 0)
            encoder->setFragmentSamplerState(sampler, UInt32(samplerIndex));
    }
    else if (stage == 1 && encoder != nullptr)
    {
        encoder->setVertexTexture(entry->texture, UInt32(textureIndex));
        if (samplerIndex >= 0)
            encoder->setVertexSamplerState(sampler, UInt32(samplerIndex));
    }
    else if (stage == 0 && m_Context != nullptr)
    {
        // Compute takes its encoder from the context, not from the argument, and places the
        // sampler at the texture's index, ignoring samplerIndex.
        if (mtl::ComputeCommandEncoder* compute = m_Context->GetComputeEncoder())
        {
            compute->setTexture(entry->texture, UInt32(textureIndex));
            compute->setSamplerState(sampler, UInt32(textureIndex));
        }
    }
    return true;
}
