/*
 * Keeps a terrain's patches as a quadtree in one flat array and picks which to draw for a camera.
 * SetCamera stores the inputs, SelectLOD marks patches drawn, split or hidden,
 * EnforceNeighborLevels splits patches that are too coarse beside finer ones, and CollectRenderers
 * then derives edge masks, calls back for drawn patches and recycles buffers, comparing each state
 * with that of the previous pass. PreparePatch turns the change flags into buffers. Vertex buffers
 * circulate through a free list; index buffers are shared per edge mask.
 */
#include "Runtime/Terrain/TerrainPatchTree.h"

#include <cmath>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/TriangleStripConversion.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchIndexCache.h"

TerrainPatchTree::TerrainPatchTree(InstanceID terrainData, const Vector3f& position)
    : m_Patches(kMemTerrain), m_Position(position), m_TerrainData(terrainData), m_FreeVertexBuffers(kMemTerrain)
{
    // The terrain data is held by instance id and looked up at each use, so it may be absent;
    // BuildPatches then still creates patches, with zero error and empty bounds.
    if (const Heightmap* heightmap = GetHeightmap())
        m_LevelCount = heightmap->GetLevels();
    BuildPatches();
}

TerrainPatchTree::~TerrainPatchTree()
{
    ReleaseGfxResources();
    SetPropertyBlock(nullptr);
}

void TerrainPatchTree::SetPropertyBlock(ShaderPropertySheet* block)
{
    if (block == m_PropertyBlock)
        return;
    // The new block is retained before the old one is released, and passing the current block
    // again changes no reference count.
    if (block != nullptr)
        block->Retain();
    ThreadSharedObject::Release(m_PropertyBlock);
    m_PropertyBlock = block;
}

void TerrainPatchTree::ReleaseGfxResources()
{
    // ReleasePatch clears both flags, so they are set after it. It also moves vertex buffers to
    // the free list, which is why that list is emptied only after this loop.
    for (TerrainPatch& patch : m_Patches)
    {
        ReleasePatch(patch);
        patch.flags |= TerrainPatch::kRebuildVertices | TerrainPatch::kEdgeMaskChanged;
    }
    for (SharedGfxBuffer* buffer : m_FreeVertexBuffers)
        SharedGfxBuffer::Release(buffer);
    m_FreeVertexBuffers.clear();
    m_FreeVertexBuffers.shrink_to_fit();
    // Patches borrow these buffers without a reference; the kEdgeMaskChanged flag set above makes
    // PreparePatch fetch new ones.
    for (SharedGfxBuffer*& buffer : m_IndexBuffers)
    {
        SharedGfxBuffer::Release(buffer);
        buffer = nullptr;
    }
    m_VertexDeclaration = nullptr;
}

VertexChannelsLayout TerrainPatchTree::GetVertexLayout()
{
    // Float positions and normals, two-float texture coordinates; the
    // lightmap coordinate reads the first texture coordinate.
    VertexChannelsLayout layout{};
    // Position at byte 0, normal at 12, texture coordinate at 24. BuildVertexBuffer writes at the
    // same offsets, so both must change together.
    layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
    layout.channels[1] = VertexChannelInfo{0, 12, 0, 3};
    layout.channels[3] = VertexChannelInfo{0, 24, 0, 2};
    layout.channels[4] = VertexChannelInfo{0, 24, 0, 2};
    return layout;
}

VertexDeclaration* TerrainPatchTree::GetVertexDeclaration(GfxDevice& device)
{
    if (m_VertexDeclaration == nullptr)
        m_VertexDeclaration = device.GetVertexDeclaration(GetVertexLayout());
    return m_VertexDeclaration;
}

// Slot 0 takes the first index and its scale and offset, slot 1 the realtime pair.
void TerrainPatchTree::SetLightmap(UInt16 index, UInt16 realtimeIndex, const Vector4f& scaleOffset,
                                   const Vector4f& realtimeScaleOffset)
{
    m_LightmapIndices[0] = index;
    m_LightmapIndices[1] = realtimeIndex;
    m_LightmapScaleOffsets[0] = scaleOffset;
    m_LightmapScaleOffsets[1] = realtimeScaleOffset;
}

SharedGfxBuffer* TerrainPatchTree::BuildVertexBuffer(GfxDevice& device, int x, int y, int level)
{
    const UInt32 size = kVertexStride * Heightmap::kPatchVertices;
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = 1;
    desc.usage = 1;
    SharedGfxBuffer* buffer = nullptr;
    // Retired buffers are appended at the back and taken from the front, so the one waiting
    // longest is tried first.
    if (!m_FreeVertexBuffers.empty())
    {
        buffer = m_FreeVertexBuffers.front();
        m_FreeVertexBuffers.erase(m_FreeVertexBuffers.begin());
        // A count of 1 means only the free list's reference is left; with more, another holder may
        // still read the old vertices. An unsuitable buffer is released and a new one created,
        // without searching further.
        const bool reusable =
            buffer->GetRefCount() == 1 && buffer->buffer != nullptr && buffer->buffer->GetDesc().size == desc.size &&
            buffer->buffer->GetDesc().target == desc.target && buffer->buffer->GetDesc().usage == desc.usage;
        if (!reusable)
        {
            SharedGfxBuffer::Release(buffer);
            buffer = nullptr;
        }
    }
    if (buffer == nullptr)
        buffer = SharedGfxBuffer::Create(device, desc, nullptr);
    const Heightmap* heightmap = GetHeightmap();
    // Without a heightmap the buffer is returned unfilled, and after a failed creation the result
    // may be null. The caller owns the returned reference.
    if (heightmap == nullptr || buffer == nullptr || buffer->buffer == nullptr)
        return buffer;
    alignas(32) float scratch[kVertexStride / 4 * Heightmap::kPatchVertices];
    UInt8* bytes = reinterpret_cast<UInt8*>(scratch);
    heightmap->FillPatchVertices(x, y, level, this, reinterpret_cast<float*>(bytes), kVertexStride,
                                 reinterpret_cast<float*>(bytes + 12), kVertexStride,
                                 reinterpret_cast<float*>(bytes + 24), kVertexStride);
    device.UpdateBuffer(buffer->buffer, scratch, 0);
    return buffer;
}

// Created once per mask and kept by the tree; callers get a borrowed pointer. The cached strip is
// expanded back into a triangle list for the buffer, and a mask out of range gives null.
SharedGfxBuffer* TerrainPatchTree::GetIndexBuffer(GfxDevice& device, int mask)
{
    if (mask < 0 || mask >= TerrainPatchIndexCache::kPatternCount)
        return nullptr;
    if (m_IndexBuffers[mask] != nullptr)
        return m_IndexBuffers[mask];
    UInt32 count = 0;
    const UInt16* strip = TerrainPatchIndexCache::Get(mask, count);
    dynamic_array<UInt16> list(kMemTempAlloc);
    if (strip != nullptr)
        AppendDestripified16(strip, count, list);
    GfxBufferDesc desc;
    desc.size = UInt32(list.size() * sizeof(UInt16));
    desc.target = 2;
    desc.usage = 0;
    m_IndexBuffers[mask] = SharedGfxBuffer::Create(device, desc, list.empty() ? nullptr : list.data());
    return m_IndexBuffers[mask];
}

void TerrainPatchTree::PreparePatch(GfxDevice& device, TerrainPatch& patch)
{
    const bool rebuild = (patch.flags & TerrainPatch::kRebuildVertices) != 0;
    // The old buffer is retired instead of overwritten because other holders may still reference
    // it. If it is at the front of the list and unshared, BuildVertexBuffer can hand it straight
    // back.
    if (rebuild && patch.vertexBuffer != nullptr)
    {
        m_FreeVertexBuffers.push_back(patch.vertexBuffer);
        patch.vertexBuffer = nullptr;
    }
    if (rebuild || patch.vertexBuffer == nullptr)
    {
        patch.vertexBuffer = BuildVertexBuffer(device, patch.x, patch.y, patch.level);
        patch.flags &= UInt8(~TerrainPatch::kRebuildVertices);
    }
    // A missing index buffer counts as a change, since ReleasePatch drops the pointer and clears
    // the flag.
    if ((patch.flags & TerrainPatch::kEdgeMaskChanged) != 0 || patch.indexBuffer == nullptr)
    {
        patch.indexBuffer = GetIndexBuffer(device, patch.edgeMask);
        patch.flags &= UInt8(~TerrainPatch::kEdgeMaskChanged);
    }
}

const Heightmap* TerrainPatchTree::GetHeightmap() const
{
    const TerrainData* data = PPtr<TerrainData>::FromInstanceID(m_TerrainData).Get();
    return data != nullptr ? &data->GetHeightmap() : nullptr;
}

// Sets this tree's side only; the neighbours need their own call. The pointers are not retained,
// so they must be reset before a neighbour is destroyed.
void TerrainPatchTree::SetNeighbors(TerrainPatchTree* left, TerrainPatchTree* right, TerrainPatchTree* top,
                                    TerrainPatchTree* bottom)
{
    m_Neighbors[kLeft] = left;
    m_Neighbors[kRight] = right;
    m_Neighbors[kTop] = top;
    m_Neighbors[kBottom] = bottom;
}

void TerrainPatchTree::Rebuild()
{
    // Buffers are given up first, because resizing the array would otherwise affect patches that
    // still own one. Patch pointers taken earlier are invalid afterwards.
    ReleaseAll();
    const Heightmap* heightmap = GetHeightmap();
    m_LevelCount = heightmap != nullptr ? heightmap->GetLevels() : 0;
    BuildPatches();
}

void TerrainPatchTree::ReloadPatchErrors()
{
    const Heightmap* heightmap = GetHeightmap();
    // The errors are indexed by level, so they are read only if the heightmap still has the level
    // count this tree was built with; otherwise they become 0. Bounds stay as they were.
    const bool fits = heightmap != nullptr && heightmap->GetLevels() == m_LevelCount;
    for (TerrainPatch& patch : m_Patches)
    {
        patch.error = fits ? heightmap->GetPatchError(patch.x, patch.y, patch.level) : 0.0f;
        patch.flags |= TerrainPatch::kRebuildVertices;
    }
}

size_t TerrainPatchTree::IndexOf(int x, int y, int level) const
{
    // Levels are stored finest first, level k holding 4^(m_LevelCount - k) patches. With two
    // levels the sizes are 16, 4 and 1, so patch (1, 0) of level 1 is at 16 + 1 = 17 and the root
    // at 20.
    size_t offset = 0;
    for (int k = 0; k < level; ++k)
        offset += size_t(1) << (2 * (m_LevelCount - k));
    return offset + size_t(x) + size_t(y) * (size_t(1) << (m_LevelCount - level));
}

void TerrainPatchTree::BuildPatches()
{
    const Heightmap* heightmap = GetHeightmap();
    // An unusable level count falls back to a single root patch.
    if (m_LevelCount < 0 || m_LevelCount > Heightmap::kMaxLevels)
        m_LevelCount = 0;
    m_Patches.resize_initialized(Heightmap::GetTotalPatchCount(m_LevelCount));
    for (int level = 0; level <= m_LevelCount; ++level)
    {
        const int n = 1 << (m_LevelCount - level);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                TerrainPatch& patch = m_Patches[IndexOf(x, y, level)];
                patch.x = x;
                patch.y = y;
                patch.level = level;
                const bool fits = heightmap != nullptr && heightmap->GetLevels() == m_LevelCount;
                patch.error = fits ? heightmap->GetPatchError(x, y, level) : 0.0f;
                patch.bounds = fits ? heightmap->GetPatchBounds(x, y, level) : AABB::zero;
                // Moves the bounds from terrain to world space, where the camera distance is
                // measured.
                patch.bounds.m_Center += m_Position;
            }
    }
}

TerrainPatch* TerrainPatchTree::FindPatchAndTree(TerrainPatchTree*& tree, int x, int y, int level)
{
    if (level < 0)
        return nullptr;
    // Each pass either answers or steps into one adjacent tree, wrapping the coordinate. With n =
    // 2, x = -1 becomes x = 1 in the left tree. The caller's tree ends up at the last one
    // searched, even when the result is null.
    for (;;)
    {
        if (tree == nullptr || level > tree->m_LevelCount)
            return nullptr;
        const int n = 1 << (tree->m_LevelCount - level);
        if (x == -1 && tree->m_Neighbors[kLeft] != nullptr)
        {
            tree = tree->m_Neighbors[kLeft];
            x = n - 1;
            continue;
        }
        if (x >= 0 && x < n && y >= 0 && y < n)
            return &tree->m_Patches[tree->IndexOf(x, y, level)];
        if (x == n && tree->m_Neighbors[kRight] != nullptr)
        {
            tree = tree->m_Neighbors[kRight];
            x = 0;
            continue;
        }
        if (y == n && tree->m_Neighbors[kTop] != nullptr)
        {
            tree = tree->m_Neighbors[kTop];
            y = 0;
            continue;
        }
        if (y == -1 && tree->m_Neighbors[kBottom] != nullptr)
        {
            tree = tree->m_Neighbors[kBottom];
            y = n - 1;
            continue;
        }
        return nullptr;
    }
}

TerrainPatch* TerrainPatchTree::FindPatch(TerrainPatchTree* tree, int x, int y, int level)
{
    return FindPatchAndTree(tree, x, y, level);
}

TerrainPatch* TerrainPatchTree::GetNeighborAndTree(const TerrainPatch& patch, int side, TerrainPatchTree*& tree)
{
    // Ordered left, right, top, bottom, like the neighbour slots and the edge mask bits; top is
    // +y.
    static const int kDx[4] = {-1, 1, 0, 0};
    static const int kDy[4] = {0, 0, 1, -1};
    tree = this;
    return FindPatchAndTree(tree, patch.x + kDx[side], patch.y + kDy[side], patch.level);
}

TerrainPatch* TerrainPatchTree::GetChild(const TerrainPatch& patch, int child)
{
    if (patch.level == 0)
        return nullptr;
    // Bit 0 of child selects x and bit 1 selects y: child 3 of patch (1, 0) is (3, 1) one level
    // finer. GetParent halves the coordinates to undo this.
    return &m_Patches[IndexOf(2 * patch.x + (child & 1), 2 * patch.y + (child >> 1), patch.level - 1)];
}

TerrainPatch* TerrainPatchTree::GetParent(const TerrainPatch& patch)
{
    if (patch.level >= m_LevelCount)
        return nullptr;
    return &m_Patches[IndexOf(patch.x / 2, patch.y / 2, patch.level + 1)];
}

int TerrainPatchTree::ComputeEdgeMask(const TerrainPatch& patch)
{
    int mask = 0;
    for (int side = 0; side < 4; ++side)
    {
        TerrainPatchTree* tree;
        const TerrainPatch* neighbor = GetNeighborAndTree(patch, side, tree);
        // A hidden neighbour of equal level means a coarser one covers that area, so the bit stays
        // clear and the edge is stitched. A split neighbour sets the bit, because its finer
        // patches do the stitching. If only the left one is hidden, the mask is 14.
        if (neighbor == nullptr || neighbor->state != TerrainPatch::kHidden)
            mask |= 1 << side;
    }
    return mask;
}

void TerrainPatchTree::SetCamera(const Vector3f& cameraPosition, int finestLevel, float errorScale,
                                 float baseMapDistanceSqr)
{
    m_CameraPosition = cameraPosition;
    // Clamped to the tree's levels, so SelectLOD never descends below level 0.
    m_FinestLevel = finestLevel < 0 ? 0 : (finestLevel > m_LevelCount ? m_LevelCount : finestLevel);
    m_ErrorScale = errorScale;
    m_BaseMapDistanceSqr = baseMapDistanceSqr;
}

float TerrainPatchTree::SqrDistanceTo(const TerrainPatch& patch) const
{
    // Zero when the camera is inside the bounds.
    return SqrDistancePointAABB(m_CameraPosition, patch.bounds);
}

void TerrainPatchTree::HideDescendants(const TerrainPatch& patch)
{
    for (int i = 0; i < 4; ++i)
    {
        TerrainPatch* child = GetChild(patch, i);
        // Stopping at a hidden child relies on its descendants being hidden too. Only state
        // changes here; previousState must survive so that CollectRenderers can find the buffers
        // to release.
        if (child == nullptr || child->state == TerrainPatch::kHidden)
            continue;
        child->state = TerrainPatch::kHidden;
        HideDescendants(*child);
    }
}

void TerrainPatchTree::SelectLOD(TerrainPatch& patch)
{
    const float d2 = SqrDistanceTo(patch);
    const float reach = m_ErrorScale * patch.error;
    // Squares are compared to avoid a root. With a scale of 100 and an error of 0.5 the reach is
    // 50: at distance 60 the patch is drawn, at 40 it splits. Inside the bounds the distance is 0,
    // so even an error of 0 splits down to the finest level.
    if (d2 > reach * reach || patch.level <= m_FinestLevel)
    {
        patch.state = TerrainPatch::kDrawn;
        patch.flags = UInt8((patch.flags & ~TerrainPatch::kUseSplatMaterials) |
                            (d2 < m_BaseMapDistanceSqr ? TerrainPatch::kUseSplatMaterials : 0));
        HideDescendants(patch);
        return;
    }
    patch.state = TerrainPatch::kSplit;
    // Children exist here, since the patch level is above m_FinestLevel, which is at least 0.
    for (int i = 0; i < 4; ++i)
        SelectLOD(*GetChild(patch, i));
}

// Run after SelectLOD has finished on this tree and its neighbours, as it reads and changes states
// across tree borders. Afterwards a drawn patch should meet patches at most one level coarser, the
// only step the edge patterns can stitch.
void TerrainPatchTree::EnforceNeighborLevels(TerrainPatch& patch)
{
    if (patch.state == TerrainPatch::kHidden)
        return;
    if (patch.state == TerrainPatch::kSplit)
    {
        for (int i = 0; i < 4; ++i)
            if (TerrainPatch* child = GetChild(patch, i))
                EnforceNeighborLevels(*child);
        return;
    }
    for (int side = 0; side < 4; ++side)
    {
        TerrainPatchTree* tree;
        TerrainPatch* neighbor = GetNeighborAndTree(patch, side, tree);
        if (neighbor == nullptr || neighbor->state != TerrainPatch::kHidden || neighbor->level >= tree->m_LevelCount)
            continue;
        TerrainPatch* parent = tree->GetParent(*neighbor);
        // If the neighbour's parent is hidden as well, the area is drawn at least two levels
        // coarser. For a level 0 patch beside a drawn level 2 patch, this splits the latter into
        // four of level 1.
        if (parent != nullptr && parent->state == TerrainPatch::kHidden)
            tree->ForceSplitParent(*parent);
    }
}

void TerrainPatchTree::ForceSplitParent(TerrainPatch& patch)
{
    TerrainPatch* parent = GetParent(patch);
    if (parent == nullptr)
        return;
    // Climbs until a drawn ancestor is found, then splits downwards as the calls return. If the
    // parent is already split there is nothing to do.
    if (parent->state == TerrainPatch::kHidden)
        ForceSplitParent(*parent);
    if (parent->state != TerrainPatch::kDrawn)
        return;
    for (int i = 0; i < 4; ++i)
    {
        TerrainPatch* child = GetChild(*parent, i);
        child->state = TerrainPatch::kDrawn;
        child->flags = UInt8((child->flags & ~TerrainPatch::kUseSplatMaterials) |
                             (SqrDistanceTo(*child) < m_BaseMapDistanceSqr ? TerrainPatch::kUseSplatMaterials : 0));
        HideDescendants(*child);
    }
    // The new, finer children may now border patches that are too coarse for them, so the check
    // spreads outwards from each.
    for (int i = 0; i < 4; ++i)
        EnforceNeighborLevels(*GetChild(*parent, i));
    parent->state = TerrainPatch::kSplit;
}

void TerrainPatchTree::CollectRenderers(TerrainPatch& patch, DrawPatchFunction drawPatch, void* userData)
{
    const int previous = patch.previousState;
    if (patch.state == TerrainPatch::kDrawn)
    {
        const int mask = ComputeEdgeMask(patch);
        // A patch that was not drawn last pass gave up its vertices, and one with infinite error
        // is refreshed each pass.
        if (previous != TerrainPatch::kDrawn || std::isinf(patch.error))
            patch.flags |= TerrainPatch::kRebuildVertices;
        if (mask != patch.edgeMask)
        {
            patch.edgeMask = mask;
            patch.flags |= TerrainPatch::kEdgeMaskChanged;
        }
        // With a null callback the pass still updates masks, flags and previous states.
        if (drawPatch != nullptr)
            drawPatch(*this, patch, userData);
        // The patch replaces its former children, whose buffers now go to the free list.
        if (previous == TerrainPatch::kSplit)
            for (int i = 0; i < 4; ++i)
                if (TerrainPatch* child = GetChild(patch, i))
                    ReleaseHiddenSubtree(*child);
    }
    else if (patch.state == TerrainPatch::kSplit)
    {
        if (previous == TerrainPatch::kDrawn)
            ReleasePatch(patch);
        for (int i = 0; i < 4; ++i)
            if (TerrainPatch* child = GetChild(patch, i))
                CollectRenderers(*child, drawPatch, userData);
    }
    else
    {
        if (previous == TerrainPatch::kDrawn)
            ReleasePatch(patch);
        else if (previous == TerrainPatch::kSplit)
            for (int i = 0; i < 4; ++i)
                if (TerrainPatch* child = GetChild(patch, i))
                    ReleaseHiddenSubtree(*child);
    }
    // Written last, because the branches above compare against the previous pass.
    patch.previousState = patch.state;
}

void TerrainPatchTree::ReleaseHiddenSubtree(TerrainPatch& patch)
{
    // Follows previousState, because the current states are already hidden and no longer tell
    // which descendants held buffers.
    if (patch.previousState == TerrainPatch::kSplit)
    {
        for (int i = 0; i < 4; ++i)
            if (TerrainPatch* child = GetChild(patch, i))
                ReleaseHiddenSubtree(*child);
    }
    else if (patch.previousState == TerrainPatch::kDrawn)
        ReleasePatch(patch);
    patch.previousState = TerrainPatch::kHidden;
}

void TerrainPatchTree::ReleasePatch(TerrainPatch& patch)
{
    if (patch.vertexBuffer != nullptr)
    {
        // The patch's reference passes to the free list, while the index buffer is only borrowed
        // and simply forgotten.
        m_FreeVertexBuffers.push_back(patch.vertexBuffer);
        patch.vertexBuffer = nullptr;
        patch.indexBuffer = nullptr;
    }
    // Pending changes can be dropped: CollectRenderers requests new vertices when the patch is
    // next drawn, and a null index buffer is fetched again.
    patch.flags &= UInt8(~(TerrainPatch::kRebuildVertices | TerrainPatch::kEdgeMaskChanged));
}

void TerrainPatchTree::ReleaseAll()
{
    for (TerrainPatch& patch : m_Patches)
    {
        if (patch.state == TerrainPatch::kDrawn)
            ReleasePatch(patch);
        patch.state = TerrainPatch::kHidden;
        // With both states hidden, the next pass treats a drawn patch as new and rebuilds its
        // vertices.
        patch.previousState = TerrainPatch::kHidden;
    }
}
