#include "Runtime/Lighting/LensFlare.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/HaloFlareManagers.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/StoredBitField.h"

IMPLEMENT_REGISTER_CLASS(LensFlare, 123, 0);

LensFlare::LensFlare(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_Color.Set(1.0f, 1.0f, 1.0f, 0.0f);
}

LensFlare::~LensFlare() = default;

void LensFlare::InitializeClass()
{
    RegisterMessageHandler<&LensFlare::OnTransformChanged>(kOnTransformChanged);
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Color.Set(1.0f, 1.0f, 1.0f, 0.0f);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    m_IgnoreLayers = 6;
    m_Directional = false;
}

template <class TransferFunction> void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    StoredBitField<> ignore{m_IgnoreLayers};
    transfer.Transfer(ignore, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LensFlare)

void LensFlare::CheckConsistency()
{
    Super::CheckConsistency();
    // The colour, brightness and fade speed reach the flare's faded
    // intensity and its vertex colours: a value that is not a number takes
    // Reset's.
    const StoredValueSite site(*this);
    const float resetColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    StoredValueCheck::CheckComponents(site, "m_Color", &m_Color.r, 4, StoredValueContract::Finite(), resetColor);
    m_Brightness = StoredValueCheck::Finite(site, "m_Brightness", m_Brightness, 1.0f);
    m_FadeSpeed = StoredValueCheck::Finite(site, "m_FadeSpeed", m_FadeSpeed, 3.0f);
}

void LensFlare::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((int(mode) & 1) == 0 && m_Handle != -1)
        UpdateFlare();
}

void LensFlare::AddToManager()
{
    m_Handle = GetFlareManager().AddFlare();
    UpdateFlare();
}

void LensFlare::RemoveFromManager()
{
    if (m_Handle != -1)
        GetFlareManager().DeleteFlare(m_Handle);
    m_Handle = -1;
}

void LensFlare::OnTransformChanged(int)
{
    if (m_Handle != -1)
        UpdateFlare();
}

void LensFlare::UpdateFlare()
{
    if (m_Handle == -1 || GetGameObjectPtr() == nullptr)
        return;
    const Transform* transform = GetGameObject().GetTransform();
    Vector3f where(0, 0, 0);
    if (transform != nullptr)
        where = m_Directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    const Flare* flare = m_Flare.Get();
    GetFlareManager().UpdateFlare(m_Handle, flare != nullptr ? flare->GetInstanceID() : kInstanceIDNone, where,
                                  m_Directional, m_Color, GetGameObject().GetLayerMask(), m_IgnoreLayers, m_Brightness,
                                  m_FadeSpeed);
}

void LensFlare::SetFlare(InstanceID flare)
{
    m_Flare = PPtr<Flare>::FromInstanceID(flare);
    UpdateFlare();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    UpdateFlare();
}

void LensFlare::SetFadeSpeed(float speed)
{
    m_FadeSpeed = speed;
    UpdateFlare();
}

void LensFlare::SetColor(const ColorRGBA& color)
{
    static_cast<ColorRGBA&>(m_Color) = color;
    UpdateFlare();
}
