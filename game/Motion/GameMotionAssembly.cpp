/*
 * Makes the motion classes known to the managed class registry under one assembly name. Work
 * happens in three stages: a static object hands RegisterGameMotionClasses to the init registry,
 * that function gives the assembly name and a definer to ro2ded, and the definer lists the classes
 * group by group. Keeping the stages apart means that constructing the static object defines no
 * class by itself.
 */
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Motion/AIPath.h"
#include "game/Motion/AISimpleLerp.h"
#include "game/Motion/BezierCameraPath.h"
#include "game/Motion/CameraPathAnimator.h"
#include "game/Motion/CameraPathBankTrack.h"
#include "game/Motion/CameraPathDirector.h"
#include "game/Motion/CameraPathEventTrack.h"
#include "game/Motion/CameraPathLensTrack.h"
#include "game/Motion/CameraPathMarker.h"
#include "game/Motion/CameraPathRotationTrack.h"
#include "game/Motion/CameraPathSpeedTrack.h"
#include "game/Motion/CameraPathTrack.h"
#include "game/Motion/CameraPathWeightTrack.h"
#include "game/Motion/CameraRig.h"
#include "game/Motion/CameraRigViewModes.h"
#include "game/Motion/CameraSnapshot.h"
#include "game/Motion/CameraTweaks.h"
#include "game/Motion/ClampedPlanarFollower.h"
#include "game/Motion/FullScreenQuadOverlay.h"
#include "game/Motion/HeatShooter.h"
#include "game/Motion/KeyWalker.h"
#include "game/Motion/LayerNumbers.h"
#include "game/Motion/PathFollowAgent.h"
#include "game/Motion/SmallMovers.h"
#include "game/Motion/SplineMath.h"
#include "game/Motion/SpringBoneChain.h"
#include "game/Motion/SpringBoneCollider.h"
#include "game/Motion/TransformShake.h"
#include "game/Motion/ZoomCameraRig.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace game_motion
{
// Hands every listed type to ro2ded::DefineClasses. A new class needs an entry in one of these
// lists as well as its own static DefineClass. Helper types such as delegates, keys and coroutine
// routines are listed next to the class that uses them, as OverheatIndicator is with HeatShooter.
void DefineGameMotionClasses()
{
    ro2ded::DefineClasses<SplineMath, CameraPathMarker, CameraPathChanged, CameraPathMarkerChanged,
                          CameraPathMarkerReplaced, CameraPathTrimmed, CameraPathDirector, CameraPathKey,
                          CameraPathTrack>();
    ro2ded::DefineClasses<CameraPathEventCallback, CameraPathEventKey, CameraPathEventTrack, CameraPathLensKey,
                          CameraPathLensTrack, CameraPathSpeedKey, CameraPathSpeedTrack>();
    ro2ded::DefineClasses<CameraPathBankKey, CameraPathBankTrack, CameraPathRotationKey, CameraPathRotationTrack,
                          CameraPathWeightCallback, CameraPathWeightKey, CameraPathWeightTrack>();
    ro2ded::DefineClasses<ZoomCameraRig, ShakeFinishedCallback, TransformShake>();
    ro2ded::DefineClasses<SpringBoneCollider, SpringBoneParticle, SpringBoneChain>();
    ro2ded::DefineClasses<OverheatIndicator, HeatShooter, KeyWalker, LayerNumbers>();
    ro2ded::DefineClasses<CameraSnapshot, CameraSnapshotRoutine>();
    ro2ded::DefineClasses<ICameraMode, ICameraOffsetProvider, CameraRig>();
    ro2ded::DefineClasses<ClampedOrbitViewMode, SurfaceOrbitViewMode, FixedYawViewMode, ConstantRigInput,
                          ClampedPlanarFollower>();
    // An install step rather than a class list; it runs after the view modes and CameraRig above
    // have been defined.
    RigViewModes::Install();
    ro2ded::DefineClasses<CameraPathShareChanged, BezierCameraPath, CameraPathAnimatorEvent, CameraPathPointReached,
                          CameraPathAnimator, CameraTweaks>();
    ro2ded::DefineClasses<FollowerRepathRoutine, AISimpleLerp, AIPath>();
    ro2ded::DefineClasses<CirclingMover, TimeScaleRotator, TrailClearer, RigGlideStep, TimedRigFollower,
                          FullScreenQuadOverlay>();
    ro2ded::DefineClasses<AgentMovedHandler, AgentReachedHandler, PathFollowAgent, PathSearchRoutine>();
}

// The unnamed pointer is unused and is there only to fit the callback signature.
void RegisterGameMotionClasses(void*)
{
    // Passes the definer's address without calling it. The name has to match the one the classes
    // give in their own c.Name calls, as HeatShooter and KeyWalker do.
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameMotionClasses);
}

// Has internal linkage and is never read: constructing it is what registers the callback, so it
// must stay although it looks unused.
const InitCleanupRegistration kRegistration(&RegisterGameMotionClasses, nullptr, 0);
} // namespace game_motion
