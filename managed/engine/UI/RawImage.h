#pragma once

#include "managed/engine/UI/MaskableGraphic.h"

namespace DazazEngine::UI
{
// Draws any texture, or a rectangle of it, as one quad over its rect.
struct RawImage : MaskableGraphic
{
    Texture* m_Texture = nullptr;
    Rect m_UVRect{0.0f, 0.0f, 1.0f, 1.0f};

    RawImage();

    Texture* get_texture() { return m_Texture; }
    void set_texture(Texture* value);
    Rect get_uvRect() { return m_UVRect; }
    void set_uvRect(Rect value);

    Texture* get_mainTextureImpl();
    void SetNativeSizeImpl();
    void OnPopulateMeshHelperImpl(VertexHelper* vh);
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<RawImage>& c);
};
} // namespace DazazEngine::UI
