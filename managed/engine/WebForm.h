/*
 * Declares the form builder and the escaper it relies on. A WebForm is filled through its add
 * methods and then asked for headers and data, while UrlTranscoder has static members only and
 * keeps its tables for the whole program.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

// Request bodies for the download request: named text fields and file parts
// rendered URL-encoded, or as multipart/form-data once a file part is there;
// and the byte-level escapers (URL "%"/"+" and the header "Q" encoding).
namespace DazazEngine
{
using ByteArray = System::ArrayOf<uint8_t>;
using StringMap = System::Collections::Generic::Dictionary<System::String*, System::String*>;

struct UrlTranscoder : System::Object
{
    // The tables and bytes below hold nothing useful until EnsureInitialized has run; code that
    // reads them has to call it first.
    static inline ByteArray* upperHexDigits = nullptr;
    static inline ByteArray* lowerHexDigits = nullptr;
    static inline uint8_t urlEscapeByte = 0;
    static inline uint8_t urlSpaceByte = 0;
    static inline ByteArray* urlEscapeSet = nullptr;
    static inline uint8_t qpEscapeByte = 0;
    static inline uint8_t qpSpaceByte = 0;
    static inline ByteArray* qpEscapeSet = nullptr;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;

    static void UrlTranscoderInitialize();
    // Cheap to repeat: the state object records whether the initializer has been run.
    static void EnsureInitialized() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &UrlTranscoderInitialize); }

    static System::String* UrlTranscoderUrlEncode(System::String* s, System::Text::Encoding* e);
    static ByteArray* UrlTranscoderUrlEncodeBytes(ByteArray* bytes);
    static System::String* UrlTranscoderQuotedPrintableEncode(System::String* s, System::Text::Encoding* e);
    static System::String* UrlTranscoderUrlDecode(System::String* s, System::Text::Encoding* e);
    // The shared worker behind both escapers, which differ only in the arguments they pass. The
    // escape set must include the escape and space bytes for the result to be reversible.
    static ByteArray* UrlTranscoderEncode(ByteArray* input, uint8_t escape, uint8_t space, ByteArray* escapeSet,
                                          bool upperCase);
    static ByteArray* UrlTranscoderDecode(ByteArray* input, uint8_t escape, uint8_t space);
    static uint8_t UrlTranscoderHexToByte(ByteArray* bytes, int32_t offset);
    static ByteArray* UrlTranscoderByteToHex(uint8_t value, ByteArray* digits);
    static bool UrlTranscoderContainsByte(ByteArray* set, uint8_t value);
    static bool UrlTranscoderIsSevenBitClean(ByteArray* bytes);
    static bool UrlTranscoderIsSevenBitClean(System::String* s, System::Text::Encoding* e);

    static void DefineClass(ro2ded::ClassBuilder<UrlTranscoder>& c);
};

struct WebForm : System::Object
{
    // Parallel lists: index i in each of the four describes the same part, so whatever adds to one
    // must add to all.
    System::Collections::Generic::List<ByteArray*>* partData = nullptr;
    System::Collections::Generic::List<System::String*>* partNames = nullptr;
    System::Collections::Generic::List<System::String*>* partFileNames = nullptr;
    System::Collections::Generic::List<System::String*>* partTypes = nullptr;
    // Chosen once in the constructor, because the header and the body must name the same boundary.
    ByteArray* boundary = nullptr;
    // Set by the first binary part and not cleared again; from then on the form is multipart,
    // including the text fields added earlier.
    bool hasFiles = false;

    WebForm();

    void WebFormAddField(System::String* name, System::String* value);
    void WebFormAddField(System::String* name, System::String* value, System::Text::Encoding* e);
    void WebFormAddField(System::String* name, int32_t value);
    // Leaving out the file name or type lets the method choose them from the contents.
    void WebFormAddBinaryData(System::String* name, ByteArray* contents, System::String* fileName = nullptr,
                              System::String* mimeType = nullptr);
    StringMap* WebFormHeaders();
    ByteArray* WebFormData();

    static void DefineClass(ro2ded::ClassBuilder<WebForm>& c);
};
} // namespace DazazEngine
