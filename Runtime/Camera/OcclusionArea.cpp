/*
 * Gives an occlusion box its default values and its stored form; Reset and Transfer cover the same
 * three fields, so a new field belongs in both.
 */
#include "Runtime/Camera/OcclusionArea.h"

#include "Runtime/Misc/SettingsValueTransfers.h"

IMPLEMENT_REGISTER_CLASS(OcclusionArea, 192, kClassFlagNone);

OcclusionArea::OcclusionArea(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode)
{
    Reset();
}

void OcclusionArea::Reset()
{
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
    m_IsViewVolume = true;
}

template <class TransferFunction> void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(AsSerialized(m_Size), "m_Size", kVectorBodyMetaFlag);
    transfer.Transfer(AsSerialized(m_Center), "m_Center", kVectorBodyMetaFlag);
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
    // Pads after the single bool so that whatever is stored next starts aligned.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)
