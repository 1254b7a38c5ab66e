/*
 * Declares the vertex store that is filled in local space, transformed, then written out, in that
 * order. Positions, uvs and colours run in parallel: index i in each describes the same vertex.
 */
#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/UIToolkit/GrowableList.h"

// A widget's own vertices in its local space, and the same vertices moved
// into its panel's space, ready to be appended to a draw call.
struct UIGeometry : System::Object
{
    GrowableList<DazazEngine::Vector3>* positions = ro2ded::New<GrowableList<DazazEngine::Vector3>>();
    GrowableList<DazazEngine::Vector2>* uvs = ro2ded::New<GrowableList<DazazEngine::Vector2>>();
    GrowableList<DazazEngine::Color>* colors = ro2ded::New<GrowableList<DazazEngine::Color>>();
    GrowableList<DazazEngine::Vector3>* panelPositions = ro2ded::New<GrowableList<DazazEngine::Vector3>>();
    DazazEngine::Vector3 panelNormal{};
    DazazEngine::Vector4 panelTangent{};

    bool get_hasVertices() { return positions->size > 0; }
    // Compares counts only. With 4 positions and 4 panel positions it is true; adding 4 more
    // positions makes it false until the next ApplyTransform. A vertex moved in place goes
    // unnoticed, so the transform must then be applied again.
    bool get_hasTransformed() { return panelPositions->size > 0 && panelPositions->size == positions->size; }
    void Clear();
    void ApplyTransform(DazazEngine::Matrix4x4 widgetToPanel, bool generateNormals);
    void WriteToBuffers(GrowableList<DazazEngine::Vector3>* outPositions, GrowableList<DazazEngine::Vector2>* outUvs,
                        GrowableList<DazazEngine::Color>* outColors, GrowableList<DazazEngine::Vector3>* outNormals,
                        GrowableList<DazazEngine::Vector4>* outTangents);

    static void DefineClass(ro2ded::ClassBuilder<UIGeometry>& c);
};
