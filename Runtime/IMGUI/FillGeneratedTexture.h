#pragma once

#include "Runtime/core/Types.h"

class Texture2D;

// Writes one pixel of a generated GUI texture (x, y of width x height).
typedef void (*GUITextureGenerator)(Texture2D* texture, UInt8* pixel, int x, int y, int width, int height);

// Calls the generator for every pixel of the texture's first image, row by
// row, after making its pixel data the texture's own. Answers false (nothing
// written) when the texture has no pixel data of an uncompressed format that
// holds its whole size. The caller uploads afterwards.
bool FillGeneratedTexture(Texture2D& texture, GUITextureGenerator generator);
