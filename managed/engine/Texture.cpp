#include "managed/engine/Texture.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void Texture::DefineClass(ro2ded::ClassBuilder<Texture>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Texture").Parent<Object>();
}

void Texture2D::DefineClass(ro2ded::ClassBuilder<Texture2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Texture2D").Parent<Texture>();
}
} // namespace DazazEngine
