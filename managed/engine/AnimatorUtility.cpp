/*
 * Forwards two static managed methods to the engine through internal calls bound at namespace
 * scope. The calls are named by full managed signature, so those strings, the C++ parameter lists
 * and the names registered in DefineClass have to stay in step when one changes.
 */
#include "managed/engine/AnimatorUtility.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace AnimatorUtilityCalls
{
ro2ded::InternalCall<void(GameObject*, System::ArrayOf<System::String*>*)>
    optimize("DazazEngine.AnimatorUtility::OptimizeTransformHierarchy(DazazEngine.GameObject,System.String[])");
ro2ded::InternalCall<void(GameObject*)>
    deoptimize("DazazEngine.AnimatorUtility::DeoptimizeTransformHierarchy(DazazEngine.GameObject)");
} // namespace AnimatorUtilityCalls

void AnimatorUtility::OptimizeTransformHierarchy(GameObject* go, System::ArrayOf<System::String*>* exposedTransforms)
{
    AnimatorUtilityCalls::optimize(go, exposedTransforms);
}

void AnimatorUtility::DeoptimizeTransformHierarchy(GameObject* go)
{
    AnimatorUtilityCalls::deoptimize(go);
}

void AnimatorUtility::DefineClass(ro2ded::ClassBuilder<AnimatorUtility>& c)
{
    // Registers the default constructor too, although both methods are static and need no
    // instance.
    c.Name(kEngineAssembly, kEngineNamespace, "AnimatorUtility")
        .Constructor<>()
        .Method("OptimizeTransformHierarchy", &AnimatorUtility::OptimizeTransformHierarchy)
        .Method("DeoptimizeTransformHierarchy", &AnimatorUtility::DeoptimizeTransformHierarchy);
}
} // namespace DazazEngine
