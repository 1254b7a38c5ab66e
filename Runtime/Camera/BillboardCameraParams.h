#pragma once

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

struct BuiltinShaderParamValues;

// The shader values billboards face the camera by: the keyword
// "BILLBOARD_FACE_CAMERA_POS" for the face-camera mode, and the built-in
// vectors "dazaz_BillboardTangent" (the camera's horizontal, kept level),
// "dazaz_BillboardNormal" and "dazaz_BillboardCameraParams" (camera position
// and the tangent's angle about y, 0 to 2 pi).
void SetBillboardCameraParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                              const Matrix4x4f& view, const Vector3f& cameraPosition);

// Shadow rendering sets its own light's values for a while: the keyword bit
// and the three vectors as they were come back when an override that was set
// goes.
class BillboardCameraParamsOverride
{
public:
    BillboardCameraParamsOverride(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values);
    ~BillboardCameraParamsOverride();
    BillboardCameraParamsOverride(const BillboardCameraParamsOverride&) = delete;
    BillboardCameraParamsOverride& operator=(const BillboardCameraParamsOverride&) = delete;

    void Set(bool faceCameraPosition, const Matrix4x4f& view, const Vector3f& cameraPosition);

private:
    ShaderKeywordSet& m_Keywords;
    BuiltinShaderParamValues& m_Values;
    bool m_KeywordWasSet;
    Vector4f m_Saved[3];
    bool m_Active = false;
};
