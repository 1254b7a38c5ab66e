#pragma once

#include "Runtime/Renderers/AnimatedSkinMatricesJob.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"

class Animator;

// The animated skeleton of an animator as the skinning hook reads it: the
// global matrix of every node and the global rotation of the requested root
// node. temporary is the source's own, for a pose built for this request.
struct AnimatedSkeletonPose
{
    const Matrix4x4f* globalMatrices = nullptr;
    int nodeCount = 0;
    Quaternionf rootRotation = Quaternionf::identity;
    void* temporary = nullptr;
};

// Where animators' poses come from; false when the animator has none.
typedef bool (*AnimatedPoseAcquire)(Animator& animator, int rootNode, AnimatedSkeletonPose& pose);
typedef void (*AnimatedPoseRelease)(Animator& animator, AnimatedSkeletonPose& pose);
void SetAnimatedPoseSource(AnimatedPoseAcquire acquire, AnimatedPoseRelease release);

// The skinning hook: one matrix per bone of the job from the animator's
// pose, in the renderer's space with the bind poses applied (or in the
// skeleton's space when the job asks). Without a pose every matrix is the
// identity and an error is logged.
void ComputeAnimatedSkinMatrices(AnimatedSkinMatricesJob& job);
