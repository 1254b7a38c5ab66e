#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ro2ded/ClassOf.h"

// Assembly images and finding classes by name.
//
// An image is the set of classes of one managed assembly ("mscorlib.dll",
// "DazazEngine.dll"). Its classes register themselves into it when they are
// defined. An assembly is made openable with RegisterAssembly, whose
// function lists all its classes; opening it (as the scripting manager does
// with its assembly list) runs that function once and makes the image
// searchable by the loaded-assembly lookups. A listed class is only named
// until its first use builds its record.

namespace ro2ded
{
struct Image;

// The image of that file name ("X.dll"), created empty when new.
Image* GetOrCreateImage(const char* imageName);
// An image by file name, by path, or by assembly name; null when none.
Image* FindImage(const char* name);
Image* GetCorlib();
const char* GetImageName(const Image* image);
const char* GetImageAssemblyName(const Image* image);
// The classes of an image in definition order (nested ones included); builds
// the records of those listed for it and not used yet, in listing order.
std::vector<RuntimeClass*> GetImageClasses(const Image* image);
// A static field with storage: its type (resolved when called), its address
// and its size in bytes (0 when not known).
typedef void (*StaticFieldVisitor)(void* context, ClassGetter type, void* address, uint32_t size);
// Visits the static fields of an image's classes, those listed and not built
// yet included, without building them (their registration is read again).
void ForEachStaticField(const Image* image, StaticFieldVisitor visit, void* context);
// How many class records exist (tests: what start-up and a run built).
size_t GetDefinedClassCount();

void RegisterAssembly(const char* imageName, void (*defineClasses)());
// Opens a registered assembly (a path is reduced to its file name; the
// extension may be left out) and returns its image; null when no such
// assembly is registered.
Image* OpenAssembly(const char* name);
// The opened images in opening order.
std::vector<Image*> GetOpenedImages();

// A class of an image by namespace and name; "Outer/Inner" names a nested
// class (each further segment among the nested classes of the one before).
RuntimeClass* ClassFromName(const Image* image, const char* namespaze, const char* name);
// The first opened image (the core library first) that has the class.
RuntimeClass* FindClassInOpenedImages(const char* namespaze, const char* name);
// A class by its reflection name: "Ns.Name", "Ns.Outer+Inner", "Ns.Name,
// Assembly", "Ns.List`1[System.Int32]" (or with [[...]] around assembly
// qualified arguments) and "T[]" / "T[,]". A generic combination that was
// never instantiated gives null.
RuntimeClass* GetClassByTypeName(const char* typeName);

// The closed generic class of a definition with these arguments, when some
// C++ instantiation registered it; null otherwise.
RuntimeClass* MakeGenericClass(RuntimeClass* definition, RuntimeClass* const* arguments, int count);
// The same for a generic method definition.
const MethodInfo* MakeGenericMethod(const MethodInfo* definition, RuntimeClass* const* arguments, int count);
// The generic definition record of a name in an image ("List`1"), created on
// first request by the builder of its first instance.
RuntimeClass* GetOrCreateGenericDefinition(Image* image, const char* namespaze, const char* name, int arity);

namespace detail
{
template <typename T> void DeclareClassOf()
{
    // Array classes are made by the runtime, not registered by name.
    if constexpr (IsRuntimeMadeClass<T>)
        ClassOf<T>();
    else if (ClassSlot<T>::klass.load(std::memory_order_acquire) == nullptr)
        ListClass(ClassUseOf<T>::kUse);
}
} // namespace detail

// Lists each class in the image its registration names (the body of an
// assembly's define function). A record is built on first use, as a managed
// runtime loads a type: the first ClassOf, a lookup by name (a generic
// instance: closing its definition with its arguments), or GetImageClasses.
// A class nested in another is built with its outer class.
template <typename... T> void DefineClasses()
{
    (detail::DeclareClassOf<T>(), ...);
}

// Names for messages: "Namespace.Name" with nesting and generic arguments.
const char* GetClassFullName(const RuntimeClass* klass);
// The assembly-qualified form "Namespace.Name, Assembly".
std::string GetClassAssemblyQualifiedName(const RuntimeClass* klass);
} // namespace ro2ded
