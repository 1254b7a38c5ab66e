/*
 * Keeps a widget's vertices and carries them in two steps to a draw call's lists. ApplyTransform
 * derives the panel-space positions, and on request one normal and one tangent, from the local
 * ones; WriteToBuffers then appends that result together with the uvs and colours. The second step
 * counts panel positions, so without a transform first it writes nothing.
 */
#include "plugins/UIToolkit/UIGeometry.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

namespace ui_geometry
{
// Room for n more elements, grown as single appends would grow it; the
// caller writes them and the size already counts them.
template <typename T> T* AppendSpace(GrowableList<T>* list, int32_t n)
{
    // Growth may replace the buffer, so the write pointer is taken only after the loop. It stays
    // good until the list grows again.
    ro2ded::NullCheck(list);
    while (list->buffer == nullptr || list->buffer->get_Length() - list->size < n)
        list->Grow();
    T* out = list->buffer->Data() + list->size;
    list->size += n;
    return out;
}
} // namespace ui_geometry

void UIGeometry::Clear()
{
    positions->Clear();
    uvs->Clear();
    colors->Clear();
    panelPositions->Clear();
}

// Rebuilds the panel positions from scratch, so repeated calls don't pile up. With no vertices the
// list is left empty, and the normal and tangent keep their former values.
void UIGeometry::ApplyTransform(DazazEngine::Matrix4x4 widgetToPanel, bool generateNormals)
{
    const int32_t count = positions->size;
    panelPositions->Clear();
    if (count == 0)
        return;
    const DazazEngine::Vector3* source = positions->buffer->Data();
    DazazEngine::Vector3* out = ui_geometry::AppendSpace(panelPositions, count);
    for (int32_t i = 0; i < count; ++i)
        out[i] = widgetToPanel.Matrix4x4MultiplyPoint3x4(source[i]);
    if (generateNormals)
    {
        // The widget is flat, so one normal, facing local -z, and one tangent along local +x serve
        // all its vertices. They go through the direction transform because the matrix's
        // translation must not affect them.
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
    // The check on list lengths comes before any append, so a raise there leaves the output lists
    // as they were.
    const int32_t count = panelPositions->size;
    if (count == 0)
        return;
    // The writers keep uvs and colours as long as the positions; shorter
    // lists are a caller's fault and raise rather than reading past them.
    if (uvs->size < count || colors->size < count)
        ro2ded::RaiseIndexOutOfRangeException();
    // These source pointers are read after the outputs have grown, so an output list must not be
    // one of this object's own lists.
    const DazazEngine::Vector3* sourcePositions = panelPositions->buffer->Data();
    const DazazEngine::Vector2* sourceUvs = uvs->buffer->Data();
    const DazazEngine::Color* sourceColors = colors->buffer->Data();
    DazazEngine::Vector3* toPositions = ui_geometry::AppendSpace(outPositions, count);
    DazazEngine::Vector2* toUvs = ui_geometry::AppendSpace(outUvs, count);
    DazazEngine::Color* toColors = ui_geometry::AppendSpace(outColors, count);
    for (int32_t i = 0; i < count; ++i)
    {
        toPositions[i] = sourcePositions[i];
        toUvs[i] = sourceUvs[i];
        toColors[i] = sourceColors[i];
    }
    // Only outNormals is tested, so outTangents has to be passed along with it. The values are
    // those of the last ApplyTransform that generated normals, or zero if none did.
    if (outNormals != nullptr)
    {
        DazazEngine::Vector3* toNormals = ui_geometry::AppendSpace(outNormals, count);
        DazazEngine::Vector4* toTangents = ui_geometry::AppendSpace(outTangents, count);
        for (int32_t i = 0; i < count; ++i)
        {
            toNormals[i] = panelNormal;
            toTangents[i] = panelTangent;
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
