#pragma once

#include "Runtime/Animation/ossira/ValueArray.h"

class AnimationClip;

// Blend trees of the controller constant and their weights: a flat array of
// nodes (parents before children) whose leaves name clips of the
// controller's clip list.
namespace ossira
{
const UInt32 kBlendNoClip = 0xFFFFFFFFu;
const UInt32 kBlendNoParameter = 0xFFFFFFFFu;
// Given by the load check to a node whose data does not cover its children;
// evaluation skips it, so its children get no weight.
const UInt32 kBlendTypeRefused = 0xFFFFFFFFu;

enum BlendTreeType
{
    kBlend1d = 0,
    kBlendSimpleDirectional2d = 1,
    kBlendFreeformDirectional2d = 2,
    kBlendFreeformCartesian2d = 3,
    kBlendDirect = 4
};

// A position in a 2D blend space, stored as "Vector2f".
struct BlendVector2
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    float x = 0.0f;
    float y = 0.0f;
};

struct Blend1dDataConstant
{
    OSSIRA_BLOB_RECORD("Blend1dDataConstant")
    UInt32 m_ChildThresholdCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;
};

struct MotionNeighborList
{
    OSSIRA_BLOB_RECORD("MotionNeighborList")
    UInt32 m_NeighborCount = 0;
    OffsetPtr<UInt32> m_NeighborArray;
};

struct Blend2dDataConstant
{
    OSSIRA_BLOB_RECORD("Blend2dDataConstant")
    UInt32 m_ChildPositionCount = 0;
    OffsetPtr<BlendVector2> m_ChildPositionArray;
    UInt32 m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    // Pair (i, j) of n children at i + j * n.
    UInt32 m_ChildPairVectorCount = 0;
    OffsetPtr<BlendVector2> m_ChildPairVectorArray;
    UInt32 m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    UInt32 m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
};

struct BlendDirectDataConstant
{
    OSSIRA_BLOB_RECORD("BlendDirectDataConstant")
    UInt32 m_ChildBlendEventIDCount = 0;
    OffsetPtr<UInt32> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
};

struct BlendTreeNodeConstant
{
    OSSIRA_BLOB_RECORD("BlendTreeNodeConstant")
    UInt32 m_BlendType = kBlend1d;
    UInt32 m_BlendEventID = kBlendNoParameter;
    UInt32 m_BlendEventYID = kBlendNoParameter;
    UInt32 m_ChildCount = 0;
    OffsetPtr<UInt32> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    UInt32 m_ClipID = kBlendNoClip;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
};

struct BlendTreeConstant
{
    OSSIRA_BLOB_RECORD("BlendTreeConstant")
    UInt32 m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};

// One weighted leaf of an evaluation; a clip id of -1 ends the filled list.
struct BlendTreeLeafEntry
{
    float m_Weight = 0.0f;
    SInt32 m_ClipID = 0;
    float m_TimeScale = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    // The leaf's place among all leaves in node order: the clip input that
    // plays it.
    SInt32 m_LeafOrdinal = 0;
};

// The parameters a tree reads, set before each evaluation.
struct BlendTreeInputs
{
    const ValueArrayConstant* m_Constant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeResult
{
    UInt32 m_LeafCount = 0;
    BlendTreeLeafEntry* m_Leaves = nullptr;
    float m_Duration = 0.0f;
};

struct BlendTreeScratch
{
    UInt32 m_NodeCount = 0;
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    SInt32* m_Ints = nullptr;
    BlendVector2* m_Polar = nullptr;
};

// The controller's clips as the evaluation reads their lengths: entry i is
// clip index i (null when missing).
struct BlendTreeClipList
{
    AnimationClip* const* m_Clips = nullptr;
    UInt32 m_Count = 0;
};

UInt32 BlendTreeLeafCount(const BlendTreeConstant* tree);
void BlendTreeEvaluate(const BlendTreeConstant* tree, const BlendTreeInputs& inputs, BlendTreeResult& result,
                       BlendTreeScratch& scratch, const BlendTreeClipList& clips);
// Local weights of node's children by its type (x, y its parameters, values
// the inputs for a direct node); weights holds m_ChildCount entries.
void BlendTreeComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeScratch& scratch, float* weights, float x,
                                  float y, const BlendTreeInputs& inputs);
BlendTreeConstant* BlendTreeCreateSingleClip(UInt32 clipIndex, memory::Allocator& allocator);
// For trees made by the create functions (not blob-loaded ones).
void BlendTreeDestroy(BlendTreeConstant* tree, memory::Allocator& allocator);
BlendTreeInputs* BlendTreeInputsCreate(memory::Allocator& allocator);
void BlendTreeInputsDestroy(BlendTreeInputs* inputs, memory::Allocator& allocator);
BlendTreeResult* BlendTreeResultCreate(UInt32 leafCapacity, memory::Allocator& allocator);
void BlendTreeResultDestroy(BlendTreeResult* result, memory::Allocator& allocator);
BlendTreeScratch* BlendTreeScratchCreate(UInt32 nodeCount, memory::Allocator& allocator);
void BlendTreeScratchDestroy(BlendTreeScratch* scratch, memory::Allocator& allocator);

// The load check of one tree: a node whose children do not come after it
// inside the tree, or whose blend data is shorter than its children need, is
// refused (kBlendTypeRefused); a leaf whose clip index is at or past
// clipCount loses its clip. Returns the first fault found, or null.
const char* BlendTreeValidate(BlendTreeConstant* tree, UInt32 clipCount);

// A float parameter by id: true and its value when the id names a float
// entry whose slot the values hold.
bool ReadFloatParameter(const ValueArrayConstant* constant, const ValueArray* values, UInt32 id, float& value);
} // namespace ossira
