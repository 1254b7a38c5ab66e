/*
 * Lists the classes of two assemblies by handing their C++ types to DefineClasses. For an ordinary
 * type that call only notes its registration, while a type the runtime makes itself goes through
 * ClassOf at once. Both functions take and return nothing, the form RegisterAssembly expects, and
 * neither picks an image: each class goes where its own registration says.
 */
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/RuntimeInternal.h"
#include "platform/ro2ded/System/AppDomain.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Decimal.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/GC.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Math.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "platform/ro2ded/System/Security/Cryptography/HMACSHA1.h"
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "platform/ro2ded/System/Threading/EventWaitHandle.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "platform/ro2ded/System/Threading/Thread.h"
#include "platform/ro2ded/System/Type.h"

namespace ro2ded
{
// A type whose class slot is already filled is skipped, so a class that was used before this
// function runs is not listed on top of its existing record.
void DefineCorlibClasses()
{
    using namespace System;
    // The pack expands left to right, so the order written here is the listing order, which
    // GetImageClasses follows when it builds the remaining records. Managed primitives are listed
    // by their C++ types, for example char16_t for the managed char.
    DefineClasses<Object, ValueType, Enum, String, Array, Type, Attribute, FlagsAttribute, SerializableAttribute,
                  AttributeUsageAttribute, ObsoleteAttribute, IntPtr, bool, char16_t, int8_t, uint8_t, int16_t,
                  uint16_t, int32_t, uint32_t, int64_t, uint64_t, float, double, StringSplitOptions, Delegate,
                  MulticastDelegate, GC, WeakReference, Threading::Monitor, Threading::Interlocked,
                  Threading::EventWaitHandle, Threading::ManualResetEvent, Threading::AutoResetEvent,
                  Threading::ThreadStart, Threading::ParameterizedThreadStart, Threading::Thread, IDisposable,
                  Collections::IEnumerator, Collections::IEnumerable, Collections::ArrayList, Collections::Hashtable,
                  Text::StringBuilder, Text::Encoding, Math, DateTime, Decimal, AppDomain, UnhandledExceptionEventArgs,
                  UnhandledExceptionEventHandler>();
    // Comes after the list above in listing order. Each base exception stands before those derived
    // from it, such as ArgumentException before ArgumentNullException.
    DefineClasses<Exception, SystemException, ArgumentException, ArgumentNullException, ArgumentOutOfRangeException,
                  NullReferenceException, IndexOutOfRangeException, InvalidOperationException, InvalidCastException,
                  ObjectDisposedException, NotSupportedException, NotImplementedException, FormatException,
                  ArithmeticException, OverflowException, DivideByZeroException, MemberAccessException,
                  MissingMemberException, MissingMethodException, OutOfMemoryException,
                  Collections::Generic::KeyNotFoundException, Reflection::TargetInvocationException,
                  Threading::SynchronizationLockException, Runtime::InteropServices::MarshalDirectiveException>();
    // Which of the three calls names a class affects only its place in the order, so Convert and
    // UnauthorizedAccessException can stand among the IO types.
    DefineClasses<IO::Stream, IO::MemoryStream, IO::IOException, IO::EndOfStreamException, IO::FileNotFoundException,
                  IO::DirectoryNotFoundException, IO::FileLoadException, UnauthorizedAccessException,
                  Text::DecoderFallbackException, Convert, IO::FileStream, IO::File, IO::Directory, IO::Path,
                  IO::BinaryReader, IO::BinaryWriter, Security::Cryptography::MD5, Security::Cryptography::HMACSHA1>();
}

void DefineEngineAssemblyClasses()
{
    // Kept out of the core list so that this class is listed only when this assembly's own
    // function runs.
    DefineClasses<DazazEngine::DazazException>();
}
} // namespace ro2ded
