#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/UI/IndexedSet.h"
#include "managed/engine/UI/ObjectPool.h"
#include "managed/engine/UI/TweenRunner.h"
#include "managed/engine/UI/Tweens.h"
#include "managed/engine/UIVertex.h"
#include "managed/engine/ValueTypes.h"

// The UI library's closed generic types, made the one way: an alias per
// closed type and a line in the X-macro list, whose class records the UI
// assembly builds when it opens. Instances over UI classes that do not
// exist yet are listed by the module that creates those classes.
namespace DazazEngine::UI::Instances
{
// The lists the mesh building and component searches borrow.
typedef ListPool<Vector3> Vector3ListPool;
typedef ListPool<Color32> Color32ListPool;
typedef ListPool<Vector2> Vector2ListPool;
typedef ListPool<Vector4> Vector4ListPool;
typedef ListPool<int32_t> IntListPool;
typedef ListPool<UIVertex> UIVertexListPool;
typedef ListPool<Component*> ComponentListPool;
typedef ObjectPool<ListPool<Component*>::ListType> ComponentListObjectPool;
// The graphics' colour fades and the dropdown's list fade.
typedef TweenRunner<ColorTween> ColorTweenRunner;
typedef TweenRunner<FloatTween> FloatTweenRunner;
typedef TweenCoroutine<ColorTween> ColorTweenCoroutine;
typedef TweenCoroutine<FloatTween> FloatTweenCoroutine;
} // namespace DazazEngine::UI::Instances

#define DAZAZ_UI_GENERIC_INSTANCES(X)                                                                                  \
    X(Vector3ListPool)                                                                                                 \
    X(Color32ListPool)                                                                                                 \
    X(Vector2ListPool)                                                                                                 \
    X(Vector4ListPool)                                                                                                 \
    X(IntListPool)                                                                                                     \
    X(UIVertexListPool)                                                                                                \
    X(ComponentListPool)                                                                                               \
    X(ComponentListObjectPool)                                                                                         \
    X(ColorTweenRunner)                                                                                                \
    X(FloatTweenRunner)                                                                                                \
    X(ColorTweenCoroutine)                                                                                             \
    X(FloatTweenCoroutine)

namespace DazazEngine::UI
{
void DefineGenericInstances();
} // namespace DazazEngine::UI
