#pragma once

class Texture;

// GPU texture-to-texture copies as scripts and command buffers ask for them:
// whole textures, one element with all its mips, one element and mip, or a
// region. Arguments are checked first (failures are logged, false returned);
// textures that keep readable CPU pixels get the same copy on the CPU, then
// the device copies on the GPU.
namespace Graphics
{
// False (and logged) when either texture is null.
bool ValidateCopyTextureTargets(const Texture* source, const Texture* destination);
// The null check, then mips and elements in range on both sides, and not one
// and the same element and mip of one GPU texture.
bool ValidateCopyTextureElements(const Texture* source, int sourceElement, int sourceMip, const Texture* destination,
                                 int destinationElement, int destinationMip);

bool CopyTextureFull(Texture* source, Texture* destination);
bool CopyTextureSliceAllMips(Texture* source, int sourceElement, Texture* destination, int destinationElement);
bool CopyTextureSlice(Texture* source, int sourceElement, int sourceMip, Texture* destination, int destinationElement,
                      int destinationMip);
bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int sourceWidth,
                       int sourceHeight, Texture* destination, int destinationElement, int destinationMip,
                       int destinationX, int destinationY);
} // namespace Graphics
