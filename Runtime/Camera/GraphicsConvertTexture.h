#pragma once

class RenderTexture;
class Texture;

// Format conversions between textures: the source is drawn into a temporary
// render texture of the destination's format, which is then copied into the
// destination on the GPU. Failures are logged and return false.
namespace Graphics
{
// The drawn temporary (hand it back to the render-buffer pool), or null.
RenderTexture* ConvertToTemporary(Texture* source, int sourceElement, Texture* destination, int destinationElement);
bool ConvertTextureFull(Texture* source, Texture* destination);
bool ConvertTextureSlice(Texture* source, int sourceElement, Texture* destination, int destinationElement);
} // namespace Graphics
