#pragma once

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/object/PPtr.h"

class Texture;

// One sprite of a lens flare.
struct FlareElement
{
    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    UInt32 m_ImageIndex = 0;
    // 0 at the source, 1 at the screen centre, other values beyond.
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    SerializedColorRGBA m_Color;
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;
};

// The sprites of a lens flare and the texture atlas they come from.
class Flare : public NamedObject
{
    REGISTER_CLASS(Flare, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    Flare(MemoryLabel label, ObjectCreationMode mode);
    ~Flare() override;

    void Reset() override;
    void CheckConsistency() override;

    PPtr<Texture> GetTexture() const { return m_FlareTexture; }
    void SetTexture(PPtr<Texture> texture) { m_FlareTexture = texture; }
    // 0: one large and four small images; 1: one large, two medium and
    // eight small; n >= 2: a grid of (n - 1) x (n - 1) cells.
    int GetTextureLayout() const { return m_TextureLayout; }
    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    bool GetUseFog() const { return m_UseFog; }

private:
    PPtr<Texture> m_FlareTexture;
    SInt32 m_TextureLayout = 0;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog = true;
};
