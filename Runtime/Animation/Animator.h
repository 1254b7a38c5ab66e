#pragma once

#include <vector>

#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Director/PlayableHandleRecords.h"
#include "Runtime/core/containers/UserList.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/scripting/ScriptingTypes.h"
#include "Runtime/serialize/ObjectSerialize.h"

class AnimationClip;
class AnimatorControllerPlayable;
struct AnimatorStateInfo;
struct AnimatorTransitionInfo;
struct AnimatorClipInfo;
struct AnimatorControllerParameter;
class Avatar;
class Transform;
class PlayableGraph;
struct AnimationSetBindings;
struct AnimatorBindingData;
struct AnimatorWorkItem;
namespace ossira
{
struct AvatarConstant;
struct AvatarMemory;
struct ValueArray;
struct MotionBlendRecord;
namespace math
{
struct xform;
}
namespace human
{
struct HumanPose;
}
template <typename T> struct SkeletonPoseT;
typedef SkeletonPoseT<math::xform> SkeletonPose;
} // namespace ossira
struct AnimatedSkeletonPose; // namespace ossira
class AnimationPlayable;
class AnimationPlayableOutput;
class Playable;
class PlayableOutput;
class Renderer;
class RuntimeAnimatorController;
namespace Dazaz
{
class Component;
}

// The object event an animator raises when its bindings are cleared.
const int kAnimatorEventBindingsCleared = 3;

// The component that plays a controller on an avatar. This holds its stored
// fields; data of version 2 or earlier with "m_AnimatePhysics" set reads as
// update mode 1.
class Animator : public Behaviour
{
    REGISTER_CLASS(Animator, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    Animator(MemoryLabel label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();
    // Rebinds every live animator (the scripts were loaded again, so script
    // fields may bind now).
    static void RebindAll();
    // Checks of the behaviour callbacks a script class declares: state
    // callbacks take (Animator, AnimatorStateInfo, int) and optionally the
    // controller playable, state machine callbacks (Animator, int) and
    // optionally the playable. Anything else is reported and left unused.
    static ScriptingMethodPtr FindStateMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);
    static ScriptingMethodPtr FindStateMachineMethod(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                                     Object* context);

    ~Animator() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Binding: the avatar, the own graph with its "AnimatorOuput" output and
    // the controller playable, and the bindings of the motions of every
    // bound output to the hierarchy. Clears keep the graph and the state
    // machines while the animator stays active.
    void Rebind(bool restoreDefaults);
    void Initialize();
    bool EnsureInitialized();
    bool IsInitialized() const;
    // Raises kAnimatorEventBindingsCleared on the animator's own event list
    // first, so what keeps data of the bindings lets go of it.
    void ClearBindings();
    void ReleaseControllerPlayable();
    // The bound transforms and properties back to the values they had when
    // they were bound.
    void WriteDefaultValues();
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    // Writes one built clip at time onto the hierarchy through bindings of
    // its own (a humanoid's bones through the clip's muscles); false for
    // legacy clips, without a controller or avatar data, and for clips
    // without built data (a humanoid then takes its default pose).
    bool SampleClip(AnimationClip& clip, float time);
    void SetAvatar(Avatar* avatar);
    // Moves a playing graph between the frame and the fixed-step stages.
    void SetUpdateMode(SInt32 mode);
    void SetHasTransformHierarchy(bool hasHierarchy);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    PlayableGraph* GetGraph() const;
    AnimationPlayableOutput* GetOwnOutput() const;
    // Null once the playable is gone (its graph destroyed elsewhere too).
    AnimatorControllerPlayable* GetControllerPlayable() const
    {
        return IsValid(m_ControllerPlayableHandle) ? m_ControllerPlayable : nullptr;
    }
    // The root pose of the avatar output: the own transform's world pose when
    // bound, kept up by its moves (scripts, physics) for the next evaluation.
    void TransformChanged(int mask);
    const Vector3f& GetRootPosition() const { return m_RootPosition; }
    const Quaternionf& GetRootRotation() const { return m_RootRotation; }
    const Vector3f& GetRootScale() const { return m_RootScale; }
    // The merged bindings of the bound motions; null while unbound.
    const AnimationSetBindings* GetMotionSet() const;

    // The graph outputs whose results this animator applies.
    void AddBoundOutput(AnimationPlayableOutput* output);
    void RemoveBoundOutput(AnimationPlayableOutput* output);
    const dynamic_array<AnimationPlayableOutput*>& GetBoundOutputs() const { return m_BoundOutputs; }
    // The source's subtree changed: the bindings are rebuilt before the next
    // evaluation.
    void OnOutputTopologyChanged(Playable* source, int sourcePort);
    bool HasBoundPlayables() const { return !m_BoundOutputs.empty(); }

    // Culling: with mode 1 or 2 the animator is visible while any renderer
    // in its hierarchy is.
    void SetCullingMode(SInt32 mode);
    SInt32 GetCullingMode() const { return m_CullingMode; }
    void SetupCulling();
    bool IsVisible() const { return m_Visible; }
    // Tells every bound output whether it is culled: culling mode 2 while
    // invisible.
    void UpdateOutputsCulling();
    const dynamic_array<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }

    // The director's stage callbacks of animation outputs: pass one and
    // pass two of UpdateAnimators.
    static void UpdateStageCallback(dynamic_array<PlayableOutput*>& outputs);
    static void WriteStageCallback(dynamic_array<PlayableOutput*>& outputs);
    // The frame of the animators behind the outputs, with the first output's
    // graph delta time. Pass one evaluates them (in a job batch when their
    // graphs allow workers), fires their events and the enter, exit and
    // update behaviour callbacks, and applies root motion; pass two writes
    // the bound transforms, one hierarchy after another, then the properties.
    // Disabled animators take part only when manual; with culling mode 1 or
    // 2 an invisible animator skips pass two, with mode 2 also pass one
    // (but once after it became visible). Objects destroyed by the scripts
    // of events, behaviours and the write-back go after the step.
    static void UpdateAnimators(dynamic_array<PlayableOutput*>& outputs, bool passOne, bool passTwo, bool manual);
    // The job body of pass one: evaluates the item's playables into the
    // output (mixed by their weights when there are several) and collects
    // the events they passed.
    void EvaluateWorkItem(AnimatorWorkItem& item);
    // The job bodies of pass two of a humanoid animator: the evaluated human
    // pose retargeted where the root pose stands, and, when its workspace
    // asks for an IK stage, its IK solved (goal hints computed when asked)
    // and the skeleton pose written from it. They touch this animator's
    // records only.
    void RunHumanPoseStep();
    void SolveHumanIK();
    // The behaviour callbacks of mask the last state machine update
    // reported; true when one returned without exception.
    bool FireStateMachineBehaviours(int mask);
    // Inside the root-motion step only: offers the motion to a physics body
    // ("OnAnimatorMoveBuiltin"); unless one took it, and unless the
    // velocities are zero, moves the own transform to the root pose.
    void ApplyBuiltinRootMotion();
    // The pose skinned meshes of an animator without transform hierarchy
    // read (possibly on a job): the global matrices of the avatar skeleton
    // as this frame's write left them, else of its default pose where the
    // animator stands; false without a skeleton. Release frees the matrices.
    static bool AcquireSkinningPose(Animator& animator, int rootNode, AnimatedSkeletonPose& pose);
    static void ReleaseSkinningPose(Animator& animator, AnimatedSkeletonPose& pose);

    // Parameters and layers, answered by the controller playables of the
    // bound outputs: setters ask all of them and OR their results, getters
    // the first. Results are AnimatorParameterResult bits, or
    // kParameterNoBoundOutput.
    enum
    {
        kParameterNoControllerPlayable = 0,
        kParameterNoBoundOutput = 64
    };
    // The CRC-32 of the name; 0 for null and for "".
    static int StringToHash(const char* name);
    int SetFloat(int id, float value);
    int SetFloatDamp(int id, float value, float dampTime, float deltaTime);
    int SetInteger(int id, int value);
    int SetBool(int id, bool value);
    int SetTrigger(int id);
    int ResetTrigger(int id);
    int GetFloat(int id, float& value);
    int GetInteger(int id, int& value);
    int GetBool(int id, bool& value);
    int IsParameterControlledByCurve(int id);
    int GetLayerCount();
    int GetLayerIndex(const char* name);
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);
    // Logs the text of a failed parameter request that names its cause.
    void ReportParameterError(int result, const char* name) const;
    void ReportParameterErrorForHash(int result, int id) const;
    const dynamic_array<AnimatorControllerPlayable*>& GetControllerPlayables();
    // The most layers any of them has had since the animator was made; pass
    // two runs that many IK layer steps.
    int GetMaxLayerCount() const { return m_MaxLayerCount; }

    // State queries, answered by the first controller playable; false, 0 or
    // empty without one.
    bool GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& info);
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info);
    bool IsInTransition(int layer);
    bool HasState(int layer, int stateHash);
    int GetAnimatorClipInfoCount(int layer, bool current);
    void GetAnimatorClipInfo(int layer, bool current, dynamic_array<AnimatorClipInfo>& list);
    core::string GetLayerName(int layer);
    dynamic_array<AnimatorControllerParameter> GetParameters();
    int GetParameterCount();
    // Starts a state on every controller playable, fading over the duration
    // (0 starts it at once); time is seconds or normalized.
    void CrossFade(int layer, int stateHash, float normalizedTime, float transitionDuration);
    void CrossFadeInFixedTime(int layer, int stateHash, float fixedTime, float transitionDuration);
    // Without the recorder a speed that is not above 0 (NaN too) becomes 0;
    // recording or playing back, any speed is kept (recording backwards
    // plays the recorded frames back).
    void SetSpeed(float speed);
    // The recorder: frames of the controller's state recorded at the end of
    // each frame (frameCount <= 0: without bound), played back by time.
    enum
    {
        kRecorderOff = 0,
        kRecorderPlayback = 1,
        kRecorderRecording = 2
    };
    void StartRecording(int frameCount);
    void StopRecording() { m_RecorderMode = kRecorderOff; }
    void StartPlayback();
    void StopPlayback();
    SInt32 GetRecorderMode() const { return m_RecorderMode; }
    // -1 outside playback.
    float GetPlaybackTime() const { return m_RecorderMode == kRecorderPlayback ? m_PlaybackTime : -1.0f; }
    // Moves the playback to the recorded frame of time (initialized and in
    // playback only); what lies past that frame is played by the next pass.
    void SetPlaybackTimeFromScript(float time);
    float GetRecorderStartTime() const { return m_Recorder.StartTime(); }
    float GetRecorderStopTime() const { return m_Recorder.StopTime(); }
    float GetSpeed() const { return m_Speed; }
    // A manual step: evaluates the own graph now, while the object is active.
    // The behaviour's per-frame Update stays callable beside it.
    using Behaviour::Update;
    void Update(float deltaTime);
    PlayableHandle GetGraphHandle() const { return m_GraphHandle; }
    bool IsInIKPass() const { return (m_StateFlags & kStateIKPass) != 0; }
    // A bound humanoid animator's human pose as pass two left it (body, goals
    // and look-at in world space), which the scripts' IK step edits; null
    // for other animators.
    ossira::human::HumanPose* GetHumanPose();
    // The transform of a human bone (public number) of a bound humanoid
    // animator: the bound skeleton transform, or the exposed one of an
    // optimized hierarchy (finger bones of an avatar with hands included);
    // null otherwise.
    Transform* GetHumanBoneTransform(int publicBone);
    // A human bone's local rotation for this frame's write (usually set in
    // the IK step); false when the animator is not a bound humanoid or the
    // avatar lacks the bone.
    bool SetHumanBoneLocalRotation(int publicBone, const Quaternionf& rotation);
    // The gravity weight the clips leave a humanoid, 0 without a human pose.
    float GetGravityWeight() const;
    // Settings of the evaluation input, which lives with the bound avatar
    // (a clear starts it anew): feet pivot (scales the
    // horizontal correction that keeps the planted foot in place), stabilize
    // feet (limits how fast the feet goals move) and layers affect mass
    // centre (every layer, not only those that include the body, places the
    // body). Unbound animators answer 0 or false and ignore the setters.
    float GetFeetPivotActive() const;
    void SetFeetPivotActive(float value);
    bool GetStabilizeFeet() const;
    void SetStabilizeFeet(bool value);
    bool GetLayersAffectMassCenter() const;
    void SetLayersAffectMassCenter(bool value);
    // How far the pivot lies from the left foot toward the right one; 0
    // without a bound humanoid.
    float GetPivotWeight() const;
    // The target rotation as scripts see it: an IK goal's in the goal's
    // frame while bound.
    Quaternionf GetTargetRotationForScripts() const;
    // The avatar's human scale, 1 for a generic avatar.
    float HumanScale() const;

    // Root-motion and target results of the last evaluation.
    Vector3f m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_DeltaRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_AngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_PivotPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_TargetPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_TargetRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    // Target matching: a start below 0 means no match is active.
    float m_MatchStart = -1.0f;
    // The body part SetTarget asks the next evaluations for (0 root, 1 body,
    // 2 to 5 the IK goals; -1 none) and its normalized time.
    SInt32 m_TargetIndex = -1;
    float m_TargetNormalizedTime = 0.0f;
    SInt32 m_MatchStateHash = -1;
    bool m_CompleteMatch = false;
    Vector3f m_MatchPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_MatchRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_MatchPositionWeight = Vector3f(1.0f, 1.0f, 1.0f);
    float m_MatchRotationWeight = 0.0f;
    // Starts bringing the target body part onto the given pose between the
    // normalized times of layer 0's current state; ignored while a match is
    // active, during a transition and without a human pose.
    void MatchTarget(const Vector3f& position, const Quaternionf& rotation, int target, const Vector3f& positionWeight,
                     float rotationWeight, float startTime, float targetTime);
    // The root pose the next evaluation starts from, while bound.
    void SetRootPosition(const Vector3f& position) { m_RootPosition = position; }
    void SetRootRotation(const Quaternionf& rotation) { m_RootRotation = rotation; }

    // The fence of the pending evaluation job; skinning chains after it.
    JobFence& GetJobFence() { return m_JobFence; }

    PPtr<Avatar> GetAvatarReference() const { return m_Avatar; }
    // Where the avatar's skeleton starts: the Transform below the own one that
    // matches the skeleton best, else the own Transform.
    Transform* GetAvatarRoot();
    void SetAvatarReference(PPtr<Avatar> avatar) { m_Avatar = avatar; }
    PPtr<RuntimeAnimatorController> GetControllerReference() const { return m_Controller; }
    void SetControllerReference(PPtr<RuntimeAnimatorController> controller) { m_Controller = controller; }

    SInt32 m_CullingMode;
    SInt32 m_UpdateMode;
    bool m_ApplyRootMotion;
    bool m_LinearVelocityBlending;
    bool m_HasTransformHierarchy;
    bool m_AllowConstantClipSamplingOptimization;
    bool m_LogWarnings = true;
    bool m_FireEvents = true;

private:
    SInt32 HumanBoneSkeletonIndex(int publicBone) const;
    void MarkBindingsStale()
    {
        m_NeedsRebind = true;
        m_ControllerPlayablesStale = true;
    }
    bool IsActiveAndEnabled();
    void OnDidModifyAnimatorController();
    // The override clips changed: the controller playables take the new
    // clips in place and the bindings are built over them.
    void OnOverrideClipsChanged();
    static void CollectWorkItems(dynamic_array<PlayableOutput*>& outputs, std::vector<AnimatorWorkItem>& items,
                                 bool passOne, bool manual);
    // The steps of UpdateAnimators: pass one (state machines, evaluation,
    // events, root motion) and pass two (humanoid pose and IK, transforms,
    // write-back).
    static void RunStateMachinePass(dynamic_array<PlayableOutput*>& outputs, std::vector<AnimatorWorkItem>& items,
                                    bool manual, float batchDeltaTime, float unscaledDeltaTime);
    // Whether every item's graphs allow evaluation on workers.
    static bool PrepareStateMachineItems(std::vector<AnimatorWorkItem>& items, float batchDeltaTime,
                                         float unscaledDeltaTime);
    static void RunPosePass(std::vector<AnimatorWorkItem>& items, float batchDeltaTime);
    static void RunHumanoidSteps(std::vector<AnimatorWorkItem>& items, int passes);
    void PrepareEvaluation(AnimatorWorkItem& item);
    // The events of the clips the evaluation passed, fired on the scripts.
    void FireAnimationEvents(AnimatorWorkItem& item);
    // The root-motion results of a generic evaluation's motion, and the
    // root pose moved on by them.
    // humanScale scales a humanoid avatar's body motion to the character.
    void ApplyMotionResults(const ossira::MotionBlendRecord& motion, float humanScale);
    // singleLayer: the whole blend places the body, not only the layers
    // that include it.
    void ComputeHumanPose(bool singleLayer);
    // Whether the human pose step takes the body from the whole blend; reads
    // the controller playables, so the main thread asks before the jobs.
    bool HumanPoseIsSingleLayer();
    // Inside the evaluation, humanoid: corrects the motion so the planted
    // foot stays where it was and moves the pivot between the feet.
    void ApplyFeetPivot(ossira::MotionBlendRecord& step);
    // Ends the frame of the last evaluation for the avatar memory.
    void CloseAvatarFrame();
    // The pivot and target results of an evaluation, in world space.
    void ComputePivotAndTarget(const ossira::MotionBlendRecord* motion);
    // Inside the evaluation: moves the matched body part toward the match
    // target.
    void ApplyTargetMatching();
    // "OnAnimatorMove" to the scripts, the move callbacks of the behaviours,
    // else the built-in root motion.
    void ApplyRootMotionStep();
    void EndStateMachinePass();
    // "OnAnimatorIK" with the layer to the scripts, then the behaviours' IK
    // callbacks.
    void IKPassStep(int layer);
    void WriteTransforms();
    // The avatar skeleton's default pose, with the bound nodes' values when
    // given and the root pose at the root node, and its global pose.
    // Optimized hierarchy: the transforms kept under the root take their
    // skeleton node's pose from this frame's global pose.
    void WriteExposedTransforms();
    void ComputeSkeletonPose(const ossira::ValueArray* values, const AnimatorBindingData* bindings,
                             ossira::SkeletonPose& local, ossira::SkeletonPose& global) const;
    void WriteBackMainThread(float deltaTime);
    bool IsPlayingBack() const
    {
        return m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f);
    }
    void SetFrameDeltaTime(float deltaTime);
    void PrepareRecording();
    void RecordFrame(float deltaTime);
    void SetPlaybackTime(float time);
    void ApplyPlayback(float deltaTime);
    void BindAvatar();
    void FreeAvatarData();
    void CreateGraph();
    void CreateControllerPlayable();
    void BuildBindings();
    void BindGraphPlayables();
    void FreeBindings();
    AnimatorBindingData* CreateBindingData(AnimationSetBindings* motionSet, bool ownsMotionSet, Transform& root);
    void DestroyBindingData(AnimatorBindingData* data);
    void ApplyUpdateModeToGraph();
    void CollectMaterialBoundRenderers();
    void ClearRendererPropertyBlocks();
    template <typename Request> int SetOnAll(Request request);
    template <typename Request> int AskFirst(Request request);
    void OnDidAddComponent(Dazaz::Component* component);
    static void RendererVisibilityCallback(void* userData, Object* sender, int event);
    void UnregisterRendererCallbacks();
    bool AnyRendererVisible() const;
    // An animator that shows again is evaluated and written at once.
    void SetVisible(bool visible);

    dynamic_array<AnimationPlayableOutput*> m_BoundOutputs;
    bool m_NeedsRebind = true;
    bool m_Visible = false;
    bool m_ControllerPlayablesStale = true;
    bool m_ForceStateMachine = false;
    bool m_WriteNeeded = false;
    float m_FrameDeltaTime = 0.0f;
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables;
    // The most layers any controller playable had; never goes down.
    int m_MaxLayerCount = 0;
    dynamic_array<Renderer*> m_CullingRenderers;
    JobFence m_JobFence;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;

    enum
    {
        kStateMaskEnterExitUpdate = 7,
        kStateMaskMove = 8,
        kStateMaskIK = 16
    };
    enum
    {
        kStateRootMotion = 0x2,
        kStateIKPass = 0x4,
        kStateFiringEvents = 0x8,
        kStateWriteBack = 0x10,
        kStateRebindAll = 0x40,
        kStateSampling = 0x80
    };
    UInt32 m_StateFlags = 0;
    // The evaluation input's settings that scripts set, copied into it for
    // every evaluation.
    struct InputSettings
    {
        float feetPivotActive = 1.0f;
        bool stabilizeFeet = false;
        bool layersAffectMassCenter = false;
    };
    InputSettings m_InputSettings;
    float m_Speed = 1.0f;
    AvatarPlayback m_Recorder{kMemAnimation};
    ossira::AvatarMemory* m_RecorderAvatarMemory = nullptr;
    SInt32 m_RecorderMode = kRecorderOff;
    float m_PendingPlaybackDelta = 0.0f;
    float m_PlaybackTime = 0.0f;
    ossira::memory::OssiraAllocator m_Allocator;
    const ossira::AvatarConstant* m_AvatarConstant = nullptr;
    bool m_OwnsAvatarConstant = false;
    bool m_AvatarBound = false;
    Vector3f m_RootPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_RootRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_RootScale = Vector3f(1.0f, 1.0f, 1.0f);
    AnimatorBindingData* m_Bindings = nullptr;
    // Renderers whose material properties the bindings animate; their
    // property blocks are cleared when the animator deactivates.
    dynamic_array<InstanceID> m_MaterialBoundRenderers = dynamic_array<InstanceID>(kMemDynamicArray);
    // Links to the users of the controller (two-way) and the avatar.
    UserList m_ControllerUser;
    UserList m_AvatarUser;
    // To the clips of a motion set of the animator's own.
    UserList m_ClipUser;
    AnimatorControllerPlayable* m_ControllerPlayable = nullptr;
    PlayableHandle m_ControllerPlayableHandle = NullPlayableHandle();
    PlayableHandle m_GraphHandle = NullPlayableHandle();
    PlayableHandle m_OutputHandle = NullPlayableHandle();
};
