// Runs the game's JSON readers over arbitrary text: the pull reader to the
// end of input (its straight paths compared step by step with the general
// ones), the lenient codec (whose result is written back), a tree of
// what the reader reports, and the mapper reading into nodes and into a
// dictionary (each result written back). A refusal is a managed exception;
// anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzConsole.h"
#include "game/JsonCodec/CompactJson.h"
#include "game/JsonCodec/JsonObjectMapper.h"
#include "game/JsonCodec/JsonTokenReader.h"
#include "game/JsonCodec/JsonValue.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    System::String* text = System::String::New(reinterpret_cast<const char*>(data), size);
    try
    {
        // Every token goes into a flat array node, so the tree and its text
        // are exercised too.
        JsonTokenReader* reader = ro2ded::New<JsonTokenReader>(text);
        JsonValue* tokens = ro2ded::New<JsonValue>();
        while (reader->Next())
        {
            System::Object* value = reader->get_LastValue();
            if (value != nullptr)
                tokens->Append(value);
        }
        tokens->ToText();
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    // The reader's straight paths against its table-driven grammar and the
    // scanner's state machine: the same tokens, values, positions, stacks
    // and errors.
    {
        JsonTokenReader* straight = ro2ded::New<JsonTokenReader>(text);
        JsonTokenReader* general = ro2ded::New<JsonTokenReader>(text);
        general->UseStraightPaths(false);
        auto step = [](JsonTokenReader* reader, std::string& error)
        {
            try
            {
                return reader->Next();
            }
            catch (const ro2ded::ManagedException& e)
            {
                error = e.what();
                return false;
            }
        };
        auto same = [](JsonTokenReader* a, JsonTokenReader* b)
        {
            auto* sa = a->expectStack;
            auto* sb = b->expectStack;
            System::Object* va = a->get_LastValue();
            System::Object* vb = b->get_LastValue();
            return a->get_LastToken() == b->get_LastToken() && a->get_AtEndOfDocument() == b->get_AtEndOfDocument() &&
                   a->get_AtEndOfInput() == b->get_AtEndOfInput() && sa->_size == sb->_size &&
                   sa->_version == sb->_version && a->scanner->state == b->scanner->state &&
                   a->scanner->pushedBack == b->scanner->pushedBack &&
                   (a->scanner->source != nullptr ? a->scanner->source->position : -1) ==
                       (b->scanner->source != nullptr ? b->scanner->source->position : -1) &&
                   (va == nullptr) == (vb == nullptr) &&
                   (va == nullptr || (va->klass == vb->klass && System::Object::Equals(va, vb)));
        };
        while (true)
        {
            std::string straightError, generalError;
            const bool a = step(straight, straightError);
            const bool b = step(general, generalError);
            if (a != b || straightError != generalError || !same(straight, general))
                __builtin_trap();
            if (!a)
                break;
        }
    }
    try
    {
        System::Object* parsed = CompactJson::ParseText(text);
        CompactJson::LastErrorExcerpt();
        CompactJson::Stringify(parsed);
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    try
    {
        JsonObjectMapper::Serialize(JsonObjectMapper::Deserialize<JsonValue*>(text));
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    try
    {
        JsonObjectMapper::Serialize(JsonObjectMapper::Deserialize<System::Collections::Hashtable*>(text));
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
