#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/serialize/ObjectSerialize.h"

// A box of precomputed-occlusion input kept with its game object; at run
// time it is only stored, read and written.
class OcclusionArea : public Dazaz::Component
{
    REGISTER_CLASS(OcclusionArea, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    OcclusionArea(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size) { m_Size = size; }
    bool GetIsViewVolume() const { return m_IsViewVolume; }

private:
    Vector3f m_Size;
    Vector3f m_Center;
    bool m_IsViewVolume;
};
