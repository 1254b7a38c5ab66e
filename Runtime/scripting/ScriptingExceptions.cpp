/*
 * Raises managed exceptions from native code. The printf-style functions format their text into a
 * stack buffer, name an exception class in corlib or the engine assembly, and pass both to ro2ded.
 * The null checks hand a valid argument back unchanged, so they can wrap an expression where it is
 * used.
 */
#include "Runtime/scripting/ScriptingExceptions.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/scripting/ScriptingManager.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"

namespace
{
// Counts the terminating zero, so at most 5119 characters of a message survive.
constexpr size_t kExceptionMessageBufferSize = 5120;

// The message of a raise: formatted into the fixed buffer (cut when longer).
#define RO2DED_FORMAT_MESSAGE(message, format)                                                                         \
    char message[kExceptionMessageBufferSize];                                                                         \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        vsnprintf(message, sizeof(message), format, args);                                                             \
        va_end(args);                                                                                                  \
    }
} // namespace

// The class is looked up in corlib only. As in the other variadic functions here, format is a
// printf format: text that may hold a percent sign has to be passed as an argument to "%s".
void RaiseManagedExceptionByName(const char* namespaze, const char* className, const char* format, ...)
{
    // The formatting is a macro because va_start must run in the variadic function itself, with
    // that function's last named parameter. It declares message in the enclosing scope for the
    // call below.
    RO2DED_FORMAT_MESSAGE(message, format)
    ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), namespaze, className, message);
}

void RaiseNullException(const char* format, ...)
{
    RO2DED_FORMAT_MESSAGE(message, format)
    ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "NullReferenceException", message);
}

void RaiseArgumentException(const char* format, ...)
{
    RO2DED_FORMAT_MESSAGE(message, format)
    ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "ArgumentException", message);
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    RO2DED_FORMAT_MESSAGE(message, format)
    ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "IndexOutOfRangeException", message);
}

void RaiseInvalidOperationException(const char* format, ...)
{
    RO2DED_FORMAT_MESSAGE(message, format)
    ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "InvalidOperationException", message);
}

void RaiseDazazException(const char* format, ...)
{
    RO2DED_FORMAT_MESSAGE(message, format)
    ScriptingManager* manager = GetScriptingManager();
    // Index 0 is taken to be the engine assembly, so the order of the assembly names matters here.
    // Without a manager, before the assemblies are opened, or when that slot is null, the assembly
    // is opened by its file name instead.
    ro2ded::Image* engine = manager != nullptr ? manager->GetAssemblyImage(0) : nullptr;
    if (engine == nullptr)
        engine = ro2ded::OpenAssembly("DazazEngine.dll");
    ro2ded::RaiseExceptionByName(engine, "DazazEngine", "DazazException", message);
}

void RaiseArgumentNullException(const char* parameterName)
{
    // The name is passed on as it is, not as a format, so a percent sign in it has no special
    // meaning.
    ro2ded::RaiseArgumentNullException(parameterName);
}

void RaiseNullReferenceException(ScriptingObjectPtr)
{
    ro2ded::RaiseNullReferenceException("");
}

ScriptingArrayPtr ScriptingNullCheck(ScriptingArrayPtr array)
{
    // The test stands before any use of the array, so native code gets a managed exception to
    // raise instead of reading through null.
    if (array == nullptr)
        ro2ded::RaiseNullReferenceException("(null)");
    return array;
}

// The overload follows the static type of the argument, which lets the result keep that type
// without a cast.
ScriptingObjectPtr ScriptingNullCheck(ScriptingObjectPtr object)
{
    if (object == nullptr)
        ro2ded::RaiseNullReferenceException("(null)");
    return object;
}

ScriptingClassPtr ScriptingNullCheck(ScriptingClassPtr type)
{
    // Covers class handles, for example one from a lookup that found nothing.
    if (type == nullptr)
        ro2ded::RaiseNullReferenceException("(null)");
    return type;
}
