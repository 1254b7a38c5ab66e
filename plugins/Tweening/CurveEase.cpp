/*
 * Samples an animation curve as an ease, stretching the tween's duration over the curve's key
 * times.
 */
#include "plugins/Tweening/CurveEase.h"

#include "platform/ro2ded/ClassBuilder.h"

namespace Tweening
{
float CurveEase::Evaluate(float time, float duration, float, float)
{
    DazazEngine::AnimationCurve* c = ro2ded::NullCheck(curve);
    // The curve needs at least one key. With the last key at 2, half the duration samples time 1.
    const float lastKeyTime = c->get_Item(c->get_length() - 1).m_Time;
    return c->Evaluate(time / duration * lastKeyTime);
}

void CurveEase::DefineClass(ro2ded::ClassBuilder<CurveEase>& c)
{
    c.Name(kAssembly, kNamespace, "CurveEase")
        .Field("curve", &CurveEase::curve)
        .Constructor<DazazEngine::AnimationCurve*>()
        .Method("Evaluate", &CurveEase::Evaluate);
}
} // namespace Tweening
