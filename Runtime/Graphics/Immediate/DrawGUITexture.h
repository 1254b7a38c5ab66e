#pragma once

#include "Runtime/core/Types.h"

class Material;
class Texture;
struct ColorRGBA32;
struct Rectf;

// Draws a texture as a screen-space quad, or as a nine-slice grid when any
// border is given, in the coordinates of the current matrices (pixels under
// a pixel projection). The source rectangle is in normalised texture
// coordinates; borders are in pixels and are not stretched. material may be
// null for the shared GUI texture material; pass -1 draws every pass.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, float borderScale, Material* material,
                    int pass);
// Source (0, 0, 1, 1), border scale 1.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material, int pass);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material, int pass);

// The scaling that makes a texture the device padded to power-of-two sizes
// sample only its data: (1, 1) when there is none.
void GetGUITextureScale(const Texture& texture, float scale[2]);
