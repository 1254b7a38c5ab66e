#include "managed/engine/RectOffset.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace RectOffsetCalls
{
ro2ded::InternalCall<void(RectOffset*)> init("DazazEngine.RectOffset::Init()");
} // namespace RectOffsetCalls

RectOffset::RectOffset()
{
    RectOffsetCalls::init(this);
}

void RectOffset::DefineClass(ro2ded::ClassBuilder<RectOffset>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "RectOffset").Field("m_Ptr", &RectOffset::m_Ptr, ro2ded::kFieldPrivate);
}
} // namespace DazazEngine
