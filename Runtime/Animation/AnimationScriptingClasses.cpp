/*
 * Looks up the managed classes used by the animation code and caches them in one heap-allocated
 * table. GetAnimationScriptingClasses builds the table on first use and registers the build and
 * release functions with the scripting caches, which can then drop and refill it. All three
 * functions share gClasses, where null means not built.
 */
#include "Runtime/Animation/AnimationScriptingClasses.h"

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"

namespace animation_scripting_classes_detail
{
// Owned here: allocated under kMemScriptManager and deleted under the same label.
AnimationScriptingClasses* gClasses = nullptr;
const char* const kAssembly = "DazazEngine.dll";
const char* const kEngine = "DazazEngine";
const char* const kDirector = "DazazEngine.Experimental.Director";
} // namespace animation_scripting_classes_detail

void BuildAnimationScriptingClasses()
{
    using namespace animation_scripting_classes_detail;
    // Both the getter and the registered callback can call this, so a table that already exists is
    // kept rather than replaced and leaked.
    if (gClasses != nullptr)
        return;
    gClasses =
        RequireAllocation(NewWithLabel<AnimationScriptingClasses>(kMemScriptManager), "the AnimationScriptingClasses");
    AnimationScriptingClasses& c = *gClasses;
    c.animationEvent = RequireScriptingClass(kAssembly, kEngine, "AnimationEvent");
    // This entry and the next three use FindScriptingClass while the others use
    // RequireScriptingClass; a new entry has to choose between the two.
    c.animationState = FindScriptingClass(kAssembly, kEngine, "AnimationState");
    c.animator = FindScriptingClass(kAssembly, kEngine, "Animator");
    c.animatorClipInfo = FindScriptingClass(kAssembly, kEngine, "AnimatorClipInfo");
    c.animatorControllerParameter = FindScriptingClass(kAssembly, kEngine, "AnimatorControllerParameter");
    c.animatorStateInfo = RequireScriptingClass(kAssembly, kEngine, "AnimatorStateInfo");
    c.animatorTransitionInfo = RequireScriptingClass(kAssembly, kEngine, "AnimatorTransitionInfo");
    c.animationClipPlayable = RequireScriptingClass(kAssembly, kDirector, "AnimationClipPlayable");
    c.animationLayerMixerPlayable = RequireScriptingClass(kAssembly, kDirector, "AnimationLayerMixerPlayable");
    c.animationMixerPlayable = RequireScriptingClass(kAssembly, kDirector, "AnimationMixerPlayable");
    c.animationOffsetPlayable = RequireScriptingClass(kAssembly, kDirector, "AnimationOffsetPlayable");
    c.animationPlayable = RequireScriptingClass(kAssembly, kDirector, "AnimationPlayable");
    c.animatorControllerPlayable = RequireScriptingClass(kAssembly, kDirector, "AnimatorControllerPlayable");
    c.humanBone = RequireScriptingClass(kAssembly, kEngine, "HumanBone");
    c.sharedBetweenAnimatorsAttribute = RequireScriptingClass(kAssembly, kEngine, "SharedBetweenAnimatorsAttribute");
    c.skeletonBone = RequireScriptingClass(kAssembly, kEngine, "SkeletonBone");
    c.stateMachineBehaviour = RequireScriptingClass(kAssembly, kEngine, "StateMachineBehaviour");
}

void ReleaseAnimationScriptingClasses()
{
    using namespace animation_scripting_classes_detail;
    DeleteWithLabel(gClasses, kMemScriptManager);
    // Clearing the pointer lets the next build run, since the builder returns early on a non-null
    // one. References handed out earlier are dangling from here on, so callers should fetch the
    // table again instead of keeping it.
    gClasses = nullptr;
}

const AnimationScriptingClasses& GetAnimationScriptingClasses()
{
    using namespace animation_scripting_classes_detail;
    if (gClasses == nullptr)
    {
        BuildAnimationScriptingClasses();
        // A builder already listed is not added again.
        RegisterScriptingCacheCallbacks(&BuildAnimationScriptingClasses, &ReleaseAnimationScriptingClasses);
    }
    return *gClasses;
}
