#include "platform/ro2ded/System/Nullable.h"

#include <cstring>

namespace ro2ded
{
RuntimeClass* NullableUnderlyingClass(const RuntimeClass* klass)
{
    if (klass == nullptr || klass->genericDefinition == nullptr || klass->genericArguments.size() != 1)
        return nullptr;
    const RuntimeClass* definition = klass->genericDefinition;
    if (strcmp(definition->name, "Nullable`1") != 0 || strcmp(definition->namespaze, "System") != 0)
        return nullptr;
    return klass->genericArguments[0];
}
} // namespace ro2ded
