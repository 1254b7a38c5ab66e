/*
 * Registers two attributes and one interface with the runtime, all under the engine's assembly and
 * namespace. The attributes hold no fields and have only a constructor without arguments.
 */
#include "managed/engine/SerializationAttributes.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void SerializeField::DefineClass(ro2ded::ClassBuilder<SerializeField>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "SerializeField").Parent<System::Attribute>().Constructor<>();
}

void SerializePrivateVariables::DefineClass(ro2ded::ClassBuilder<SerializePrivateVariables>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "SerializePrivateVariables").Parent<System::Attribute>().Constructor<>();
}

void ISerializationCallbackReceiver::DefineClass(ro2ded::ClassBuilder<ISerializationCallbackReceiver>& c)
{
    // Both methods are abstract, so each name is tied to a virtual slot and not to a function
    // body.
    c.Name(kEngineAssembly, kEngineNamespace, "ISerializationCallbackReceiver")
        .Interface()
        .AbstractMethod("OnBeforeSerialize", OnBeforeSerializeSlot)
        .AbstractMethod("OnAfterDeserialize", OnAfterDeserializeSlot);
}
} // namespace DazazEngine
