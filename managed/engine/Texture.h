#pragma once

#include "managed/engine/Object.h"

// Texture assets as scripts see them. Their members come with the scripting
// side of the texture module; downloads already hand textures out.
namespace DazazEngine
{
struct Texture : Object
{
    static void DefineClass(ro2ded::ClassBuilder<Texture>& c);
};

struct Texture2D : Texture
{
    static void DefineClass(ro2ded::ClassBuilder<Texture2D>& c);
};
} // namespace DazazEngine
