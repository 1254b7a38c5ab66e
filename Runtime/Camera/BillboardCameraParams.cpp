/*
 * Derives a level tangent and normal and an angle from a view matrix, writes them with the camera
 * position into three built-in shader vectors, and switches a keyword to match the facing mode.
 * The override reads keyword and vectors when constructed, lets Set change them through the same
 * function, and writes the old state back in its destructor.
 */
#include "Runtime/Camera/BillboardCameraParams.h"

#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace BillboardCameraParams_cpp
{
const char* const kVectorNames[3] = {"dazaz_BillboardTangent", "dazaz_BillboardNormal", "dazaz_BillboardCameraParams"};

ShaderKeyword FaceCameraKeyword()
{
    static ShaderKeyword keyword = kInvalidShaderKeyword;
    // A failed lookup is not kept, so the next call asks again; a valid index is looked up once.
    if (!IsValidShaderKeyword(keyword))
        keyword = GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");
    return keyword;
}

float* VectorSlot(BuiltinShaderParamValues& values, int which)
{
    int index = -1;
    return FindBuiltinVector(kVectorNames[which], index) ? values.vectors[index] : nullptr;
}

void Store(BuiltinShaderParamValues& values, int which, const Vector4f& v)
{
    if (float* slot = VectorSlot(values, which))
        std::memcpy(slot, &v, sizeof(float) * 4);
}

Vector3f Normalized(const Vector3f& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? v / length : v;
}
} // namespace BillboardCameraParams_cpp

void SetBillboardCameraParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                              const Matrix4x4f& view, const Vector3f& cameraPosition)
{
    using namespace BillboardCameraParams_cpp;
    if (faceCameraPosition)
        keywords.Enable(FaceCameraKeyword());
    else
        keywords.Disable(FaceCameraKeyword());
    const float* m = view.m_Data;
    // The third row of the view's rotation, its z axis in world space; the row lies at steps of
    // four because the matrix is stored by columns.
    const Vector3f forward(m[2], m[6], m[10]);
    const Vector3f up(0, 1, 0);
    Vector3f tangent = Cross(forward, up);
    // Looking straight up or down: the view's own horizontal.
    if (tangent.x * tangent.x + tangent.y * tangent.y + tangent.z * tangent.z <= 1e-6f)
        tangent = Vector3f(m[0], m[4], m[8]);
    else
        tangent = Normalized(tangent);
    const Vector3f normal = Normalized(Cross(up, tangent));
    float angle = std::atan2(-tangent.x, tangent.z);
    // atan2 gives -pi to pi. An identity view has tangent (-1, 0, 0) and angle pi/2; a tangent of
    // (1, 0, 0) gives -pi/2, raised here to 3 pi/2.
    if (angle < 0.0f)
        angle += 6.2831855f;
    Store(values, 0, Vector4f(tangent.x, tangent.y, tangent.z, 0));
    Store(values, 1, Vector4f(normal.x, normal.y, normal.z, 0));
    Store(values, 2, Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angle));
}

BillboardCameraParamsOverride::BillboardCameraParamsOverride(ShaderKeywordSet& keywords,
                                                             BuiltinShaderParamValues& values)
    : m_Keywords(keywords), m_Values(values),
      m_KeywordWasSet(keywords.IsEnabled(BillboardCameraParams_cpp::FaceCameraKeyword()))
{
    for (int i = 0; i < 3; ++i)
    {
        const float* slot = BillboardCameraParams_cpp::VectorSlot(values, i);
        m_Saved[i] = slot != nullptr ? Vector4f(slot) : Vector4f(0, 0, 0, 0);
    }
}

BillboardCameraParamsOverride::~BillboardCameraParamsOverride()
{
    // Without a Set nothing was changed here, so values others wrote meanwhile are left alone.
    if (!m_Active)
        return;
    if (m_KeywordWasSet)
        m_Keywords.Enable(BillboardCameraParams_cpp::FaceCameraKeyword());
    else
        m_Keywords.Disable(BillboardCameraParams_cpp::FaceCameraKeyword());
    for (int i = 0; i < 3; ++i)
        BillboardCameraParams_cpp::Store(m_Values, i, m_Saved[i]);
}

void BillboardCameraParamsOverride::Set(bool faceCameraPosition, const Matrix4x4f& view, const Vector3f& cameraPosition)
{
    // The saved state is not taken again, so after several calls the destructor still restores
    // what stood at construction.
    SetBillboardCameraParams(m_Keywords, m_Values, faceCameraPosition, view, cameraPosition);
    m_Active = true;
}
