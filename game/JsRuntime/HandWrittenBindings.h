#pragma once

#include <cstdint>

#include "game/JsRuntime/JsRuntime.h"

// Member callbacks the binding generator cannot write: engine-object
// operators that take any script value, vector math with by-reference
// arguments, and a collection's count whatever its element type. They read
// and write the binding's argument stream as the generated callbacks do and
// take whatever argument count the glue chose.
struct HandWrittenBindings
{
    // Engine objects: an argument that is not one counts as null, and a
    // destroyed object equals null.
    static bool ObjectEquality(JsCallContext& context, int32_t argc);
    static bool ObjectInequality(JsCallContext& context, int32_t argc);
    static bool ObjectTruth(JsCallContext& context, int32_t argc);
    static bool ObjectDestroy(JsCallContext& context, int32_t argc);
    static bool ObjectDestroyAfter(JsCallContext& context, int32_t argc);
    static bool ObjectDestroyImmediate(JsCallContext& context, int32_t argc);
    static bool ObjectDestroyImmediateAssets(JsCallContext& context, int32_t argc);

    // Vectors; the hash codes hash the call's own vector.
    static bool Vector2HashCode(JsCallContext& context, int32_t argc);
    static bool Vector2MoveTowards(JsCallContext& context, int32_t argc);
    static bool Vector3HashCode(JsCallContext& context, int32_t argc);
    static bool Vector3MoveTowards(JsCallContext& context, int32_t argc);
    static bool Vector3OrthoNormalize3(JsCallContext& context, int32_t argc);
    static bool Vector3OrthoNormalize2(JsCallContext& context, int32_t argc);
    static bool Vector3Project(JsCallContext& context, int32_t argc);
    static bool Vector3ProjectOnPlane(JsCallContext& context, int32_t argc);
    static bool Vector3Reflect(JsCallContext& context, int32_t argc);
    static bool Vector3RotateTowards(JsCallContext& context, int32_t argc);
    static bool Vector3Slerp(JsCallContext& context, int32_t argc);
    static bool Vector3SmoothDamp(JsCallContext& context, int32_t argc);
    static bool Vector3SmoothDampFrame(JsCallContext& context, int32_t argc);
    static bool Vector3SmoothDampUnlimited(JsCallContext& context, int32_t argc);

    // Component.GetComponent(name), the engine's query by name, which warns
    // once when the name is no component class it can find.
    static bool ComponentGetComponentNamed(JsCallContext& context, int32_t argc);

    // The call object's element count when it is a collection, else 0.
    static bool CollectionCount(JsCallContext& context, int32_t argc);
};
