/*
 * Hands the runtime a callback, through a registration object built during static initialisation,
 * that defines the codec's classes in one batch. The chain runs from kCodecRegistration to
 * RegisterCodecClasses to DefineCodecClasses, under the assembly name that the codec's own
 * DefineClass methods use too.
 */
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/JsonCodec/CompactJson.h"
#include "game/JsonCodec/EngineValueExporters.h"
#include "game/JsonCodec/JsonEmitter.h"
#include "game/JsonCodec/JsonMappingError.h"
#include "game/JsonCodec/JsonObjectMapper.h"
#include "game/JsonCodec/JsonScanner.h"
#include "game/JsonCodec/JsonTokenReader.h"
#include "game/JsonCodec/JsonValue.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace json_codec
{
void DefineCodecClasses()
{
    // A new codec class has to join this list as well as have its own DefineClass.
    ro2ded::DefineClasses<JsonMappingError, JsonTextSource, JsonScanContext, JsonScanner, JsonReadToken,
                          JsonTypeResolver, JsonTokenReader, EmitterFrame, EmitterMove, JsonTypeIdMapper, JsonEmitter,
                          CompactJson, JsonMapInclude, JsonMapSkip, JsonMapAlias, JsonImportFn, JsonExportFn,
                          JsonInstanceFactory, JsonValueFactory, JsonObjectMapper, EngineValueExporters, JsonValueKind,
                          JsonValueAccess, JsonValue, JsonValueSink>();
}

void RegisterCodecClasses(void*)
{
    ro2ded::RegisterAssembly(kAssembly, &DefineCodecClasses);
}

const InitCleanupRegistration kCodecRegistration(&RegisterCodecClasses, nullptr, 0);
} // namespace json_codec
