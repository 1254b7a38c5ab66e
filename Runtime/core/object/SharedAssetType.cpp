#include "Runtime/core/object/SharedAssetType.h"

#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/TypeRecord.h"

bool IsSharedAssetType(const TypeRecord* type)
{
    const TypeRecord* const shared[] = {ENGINE_CLASS_RECORD(Material), ENGINE_CLASS_RECORD(Sprite),
                                        ENGINE_CLASS_RECORD(AnimationClip), ENGINE_CLASS_RECORD(Texture),
                                        ENGINE_CLASS_RECORD(Mesh)};
    for (const TypeRecord* base : shared)
    {
        if (base->ContainsRuntimeTypeIndex(type->runtimeTypeIndex))
            return true;
    }
    return false;
}
