#pragma once

#include <rapidjson/document.h>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/serialize/json/JsonTempAllocator.h"

// The RapidJSON types of the JSON transfers, over the engine allocator.
typedef rapidjson::GenericDocument<rapidjson::UTF8<>, JsonPoolAllocator, JsonTempAllocator> JsonDocument;
typedef rapidjson::GenericValue<rapidjson::UTF8<>, JsonPoolAllocator> JsonValue;

// Deeper nesting than this is refused before parsing, so no text can make the
// parser's descent exhaust the thread's stack.
constexpr int kMaxJsonNestingDepth = 512;

// Parses text (NUL-terminated) into document. In place: the text buffer is
// modified and string values point into it. NaN and the infinities, which the
// writer prints, are accepted. Returns RapidJSON's error code (0: success);
// a text nested deeper than kMaxJsonNestingDepth gives the handler-error code.
int ParseJsonDocument(JsonDocument& document, char* text, bool inPlace);

// The English message of a parse error code ("Unknown error." above 17).
const char* GetJsonParseErrorMessage(int code);
