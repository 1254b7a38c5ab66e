/*
 * Reads and writes a lens flare with its list of sprites, gives a reset flare its starting content
 * and repairs stored numbers that are not finite. The flare's transfer passes the sprite list on,
 * so each element goes through its own transfer inside it. The consistency check works on the
 * element array in place and changes neither its length nor its order.
 */
#include "Runtime/Lighting/Flare.h"

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(Flare, 121, 0);

template <class TransferFunction> void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
    // Four one-byte flags come just before this, so the stream is padded here to keep whatever
    // follows an element aligned.
    transfer.Align();
}

Flare::Flare(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Flare::~Flare() = default;

void Flare::Reset()
{
    Super::Reset();
    FlareElement element;
    element.m_Color.Set(1.0f, 1.0f, 1.0f, 0.0f);
    // Replaces the whole list, so earlier elements are dropped and exactly one remains.
    m_Elements.assign(1, element);
    m_TextureLayout = 0;
    m_UseFog = true;
}

void Flare::CheckConsistency()
{
    Super::CheckConsistency();
    // Each element's place, size and colour become vertices as stored: one
    // that is not a number takes the value of a reset element.
    const StoredValueSite site(*this);
    const FlareElement reset{};
    // Must match the colour set in Reset, alpha 0 included, because that colour is assigned there
    // and not by the element's own initialisers.
    const float resetColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    for (size_t i = 0; i < m_Elements.size(); ++i)
    {
        FlareElement& element = m_Elements[i];
        const core::string prefix = FormatString("m_Elements[%zu].", i);
        element.m_Position =
            StoredValueCheck::Finite(site, (prefix + "m_Position").c_str(), element.m_Position, reset.m_Position);
        element.m_Size = StoredValueCheck::Finite(site, (prefix + "m_Size").c_str(), element.m_Size, reset.m_Size);
        // Checks four floats starting at r, which relies on the colour's components lying next to
        // each other in memory.
        StoredValueCheck::CheckComponents(site, (prefix + "m_Color").c_str(), &element.m_Color.r, 4,
                                          StoredValueContract::Finite(), resetColor);
    }
}

template <class TransferFunction> void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture");
    transfer.Transfer(m_TextureLayout, "m_TextureLayout");
    transfer.Transfer(m_Elements, "m_Elements");
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Flare)
