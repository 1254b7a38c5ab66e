#pragma once

#include <cstdint>

#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "plugins/UIToolkit/UITweener.h"

// Moves, turns and scales its object from one transform's placement (or
// where it stood at its first update) to another's.
struct TweenTransform : UITweener
{
    DazazEngine::Transform* from = nullptr;
    DazazEngine::Transform* to = nullptr;
    bool reparentOnFinish = false;
    DazazEngine::Transform* cachedTransform = nullptr;
    DazazEngine::Vector3 startPosition{};
    DazazEngine::Quaternion startRotation{0.0f, 0.0f, 0.0f, 1.0f};
    DazazEngine::Vector3 startScale{1.0f, 1.0f, 1.0f};

    void TweenOnUpdate(float f, bool isFinished);
    static TweenTransform* Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Transform* to);
    static TweenTransform* Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Transform* from,
                                 DazazEngine::Transform* to);
    static void DefineClass(ro2ded::ClassBuilder<TweenTransform>& c);
};
