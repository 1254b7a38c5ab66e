#pragma once

#include <string>
#include <vector>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/StackFrames.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// The text that the engine's log shows under a message: the current call
// stack, an exception with its inner exceptions, and the clean-up of raw
// stack traces. The engine calls SetProjectFolder, ExtractStackTrace,
// ExtractStringFromExceptionInternal and PostprocessStacktrace by name.
namespace DazazEngine
{
struct StackTraceUtility : System::Object
{
    // Cut from the start of file paths; empty until the engine sets it.
    static inline System::String* projectFolder = nullptr;

    static void SetProjectFolder(System::String* folder);
    // The current stack, without this call's own frame.
    static System::String* ExtractStackTrace();
    static void ExtractStringFromExceptionInternal(System::Object* exceptionObject, System::String*& message,
                                                   System::String*& stackTrace);
    static System::String* StackTraceUtilityExceptionToString(System::Object* exceptionObject);
    static System::String* PostprocessStacktrace(System::String* oldString, bool stripEngineInternalInformation);
    static bool StackTraceUtilityHasFramePrefix(System::Object* line);

    // One line per named frame.
    static std::string StackTraceUtilityFormatStackTrace(const std::vector<ro2ded::StackFrameInfo>& frames);
    static std::string ProjectFolder();

    static void DefineClass(ro2ded::ClassBuilder<StackTraceUtility>& c);
};
} // namespace DazazEngine
