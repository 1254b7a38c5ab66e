#include "managed/engine/Quaternion.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void Quaternion::DefineClass(ro2ded::ClassBuilder<Quaternion>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Quaternion")
        .Field("x", &Quaternion::x, ro2ded::kFieldPublic)
        .Field("y", &Quaternion::y, ro2ded::kFieldPublic)
        .Field("z", &Quaternion::z, ro2ded::kFieldPublic)
        .Field("w", &Quaternion::w, ro2ded::kFieldPublic);
}

} // namespace DazazEngine
