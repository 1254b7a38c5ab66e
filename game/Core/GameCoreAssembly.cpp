/*
 * Hooks a group of game classes into the class registry: a static registration object carries a
 * callback, which in turn hands the registry the function that defines the classes under
 * Assembly-CSharp.dll.
 */
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ByteBuffer.h"
#include "game/Core/NetMessageHeader.h"
#include "game/Core/XxteaCipher.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace game_core
{
void DefineGameCoreClasses()
{
    ro2ded::DefineClasses<ByteArrayHolder, BigEndianReader, BigEndianWriter, ByteBuffer, ByteBufferConverter,
                          NetMessageHeader, XxteaCipher>();
}

void RegisterGameCoreClasses(void*)
{
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameCoreClasses);
}

const InitCleanupRegistration kRegistration(&RegisterGameCoreClasses, nullptr, 0);
} // namespace game_core
