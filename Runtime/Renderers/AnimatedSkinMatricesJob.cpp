/*
 * Keeps one global function pointer through which skin matrix requests are answered, null until
 * set.
 */
#include "Runtime/Renderers/AnimatedSkinMatricesJob.h"

namespace
{
AnimatedSkinMatricesHook gAnimatedSkinMatricesHook = nullptr;
}

void SetAnimatedSkinMatricesHook(AnimatedSkinMatricesHook hook)
{
    gAnimatedSkinMatricesHook = hook;
}

AnimatedSkinMatricesHook GetAnimatedSkinMatricesHook()
{
    return gAnimatedSkinMatricesHook;
}
