#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/math/Matrix4x4f.h"

class Animator;
struct SharedMeshData;

// One request for the bone matrices of a skinned mesh whose bones live only
// inside its animator (no transforms): the animation module answers it from
// the animator's animated pose, possibly on a job thread.
struct AnimatedSkinMatricesJob
{
    Animator* animator = nullptr;
    // Per mesh bone, the node of the animator's skeleton.
    const UInt16* boneNodes = nullptr;
    // The skeleton node of the renderer's own transform (0 on the animator's
    // game object).
    SInt32 rootNode = 0;
    SInt32 boneCount = 0;
    // When set, its bind poses (one per bone) apply; a reference is held.
    SharedMeshData* bindPoseSource = nullptr;
    // Matrices stay in the skeleton's space: no root inverse, no bind poses.
    bool localToRoot = false;
    // The hook releases the bind-pose reference and frees the record (made
    // with NewWithLabel under kMemTempJobAlloc) when done.
    bool ownsRecord = false;
    Matrix4x4f* output = nullptr;
};

typedef void (*AnimatedSkinMatricesHook)(AnimatedSkinMatricesJob& job);

// Empty while the animation module is absent: the renderer then skips this
// path.
void SetAnimatedSkinMatricesHook(AnimatedSkinMatricesHook hook);
AnimatedSkinMatricesHook GetAnimatedSkinMatricesHook();
