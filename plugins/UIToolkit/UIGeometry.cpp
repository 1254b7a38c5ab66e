#include "plugins/UIToolkit/UIGeometry.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

void UIGeometry::Clear()
{
    positions->Clear();
    uvs->Clear();
    colors->Clear();
    panelPositions->Clear();
}

void UIGeometry::ApplyTransform(DazazEngine::Matrix4x4 widgetToPanel, bool generateNormals)
{
    const int32_t count = positions->size;
    panelPositions->Clear();
    if (count == 0)
        return;
    const DazazEngine::Vector3* source = positions->buffer->Data();
    for (int32_t i = 0; i < count; ++i)
        panelPositions->Add(widgetToPanel.Matrix4x4MultiplyPoint3x4(source[i]));
    if (generateNormals)
    {
        panelNormal = DazazEngine::Vector3::Vector3NormalizeOf(
            widgetToPanel.Matrix4x4MultiplyDirection(DazazEngine::Vector3{0.0f, 0.0f, -1.0f}));
        const DazazEngine::Vector3 tangent = DazazEngine::Vector3::Vector3NormalizeOf(
            widgetToPanel.Matrix4x4MultiplyDirection(DazazEngine::Vector3{1.0f, 0.0f, 0.0f}));
        panelTangent = DazazEngine::Vector4{tangent.x, tangent.y, tangent.z, -1.0f};
    }
}

void UIGeometry::WriteToBuffers(GrowableList<DazazEngine::Vector3>* outPositions,
                                GrowableList<DazazEngine::Vector2>* outUvs, GrowableList<DazazEngine::Color>* outColors,
                                GrowableList<DazazEngine::Vector3>* outNormals,
                                GrowableList<DazazEngine::Vector4>* outTangents)
{
    const int32_t count = panelPositions->size;
    if (count == 0)
        return;
    // The writers keep uvs and colours as long as the positions; a shorter
    // list is a caller's fault and raises rather than reading past it.
    for (int32_t i = 0; i < count; ++i)
    {
        ro2ded::NullCheck(outPositions)->Add(panelPositions->buffer->Data()[i]);
        ro2ded::NullCheck(outUvs)->Add(uvs->Get(i));
        ro2ded::NullCheck(outColors)->Add(colors->Get(i));
    }
    if (outNormals != nullptr)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            outNormals->Add(panelNormal);
            ro2ded::NullCheck(outTangents)->Add(panelTangent);
        }
    }
}

void UIGeometry::DefineClass(ro2ded::ClassBuilder<UIGeometry>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIGeometry")
        .Parent<System::Object>()
        .Field("positions", &UIGeometry::positions)
        .Field("uvs", &UIGeometry::uvs)
        .Field("colors", &UIGeometry::colors)
        .Field("panelPositions", &UIGeometry::panelPositions)
        .Field("panelNormal", &UIGeometry::panelNormal)
        .Field("panelTangent", &UIGeometry::panelTangent)
        .Constructor<>()
        .Method("get_hasVertices", &UIGeometry::get_hasVertices)
        .Method("get_hasTransformed", &UIGeometry::get_hasTransformed)
        .Method("Clear", &UIGeometry::Clear)
        .Method("ApplyTransform", &UIGeometry::ApplyTransform)
        .Method("WriteToBuffers", &UIGeometry::WriteToBuffers);
}
