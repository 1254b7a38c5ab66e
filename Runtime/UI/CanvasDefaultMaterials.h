#pragma once

class Material;

namespace UI
{
// The materials UI elements draw with when they name none: made on first
// request from the shader "UI/Default" (respectively "UI/DefaultETC1", for
// textures with a separate alpha texture), or the error shader when the
// build has no such shader, and kept from then on (made again only when the
// kept one was destroyed, as happens when a world is torn down).
Material* GetDefaultCanvasMaterial();
Material* GetETC1SupportedCanvasMaterial();
} // namespace UI
