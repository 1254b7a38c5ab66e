/*
 * Turns assembly, namespace and member names into managed classes and methods. Lookups that name
 * an assembly go through FindClassInLoadedAssemblies, while method searches end in
 * FindScriptingMethodFiltered, which tests candidates with Accepts and climbs the parent chain.
 * The Require functions add a logged error to the same searches. Nothing is cached here, so each
 * call repeats the string comparisons.
 */
#include "Runtime/scripting/ScriptingLookup.h"

#include <cstring>
#include <string>
#include <string_view>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace
{
// "Data/Managed/Game.Core.dll" gives "Game.Core": only the last extension is cut. The view points
// into imageName and is valid only as long as that string.
std::string_view ImageBaseName(const char* imageName)
{
    std::string_view name(imageName);
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // Searched after the directories are removed, so a dot in a folder name does not count:
    // "v2.0/Game" gives "Game".
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    return name;
}

bool ImageMatches(ScriptingImagePtr image, const char* assembly)
{
    const char* imageName = ro2ded::GetImageName(image);
    // The extension is dropped from the image name only, not from the requested one. An image
    // named "Managed/Game.dll" is matched by that full string or by "Game", but not by "Game.dll".
    // Case matters.
    return strcmp(imageName, assembly) == 0 || ImageBaseName(imageName) == assembly;
}

// The conditions add up, so contradictory requests match nothing: instance-only with static-only,
// or kMethodFilterNoArguments with an argCount of 2.
bool Accepts(const ro2ded::MethodInfo* method, const char* name, int argCount, int flags)
{
    if (method->IsGenericDefinition() || strcmp(method->name, name) != 0)
        return false;
    if (argCount != -1 && method->parameterCount != argCount)
        return false;
    if ((flags & kMethodFilterInstanceOnly) != 0 && method->IsStatic())
        return false;
    if ((flags & kMethodFilterStaticOnly) != 0 && !method->IsStatic())
        return false;
    if ((flags & kMethodFilterNoArguments) != 0 && method->parameterCount != 0)
        return false;
    return true;
}

ScriptingMethodPtr FindInClass(const char* assembly, const char* namespaze, const char* className,
                               const char* methodName)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, namespaze, className);
    // The count is left open, so overloads are not told apart: the first method of that name wins,
    // and parent classes are searched as well.
    return klass != nullptr ? FindScriptingMethodByName(klass, methodName, -1) : ScriptingMethodPtr();
}
} // namespace

ScriptingClassPtr FindClassInLoadedAssemblies(const char* assembly, const char* namespaze, const char* name)
{
    if (assembly == nullptr || name == nullptr)
        return nullptr;
    // Answered without the scripting manager, so core library classes can be found before it
    // exists. Only this exact spelling takes the shortcut; "mscorlib" goes through image matching
    // below.
    if (strcmp(assembly, "mscorlib.dll") == 0)
        return ro2ded::ClassFromName(ro2ded::GetCorlib(), namespaze, name);
    ScriptingManager* manager = GetScriptingManager();
    if (manager != nullptr)
    {
        for (int i = 0; i < manager->GetAssemblyCount(); ++i)
        {
            ScriptingImagePtr image = manager->GetAssemblyImage(i);
            if (image == nullptr || !ImageMatches(image, assembly))
                continue;
            // A matching image without the class does not end the search; a later image may match
            // the same name.
            if (ScriptingClassPtr klass = ro2ded::ClassFromName(image, namespaze, name))
                return klass;
        }
        // Once a manager is installed its assembly list is final: the runtime's other open images
        // are not tried.
        return nullptr;
    }
    // Before the scripting manager loaded its assemblies: the runtime's open ones.
    for (ro2ded::Image* image : ro2ded::GetOpenedImages())
    {
        if (!ImageMatches(image, assembly))
            continue;
        if (ScriptingClassPtr klass = ro2ded::ClassFromName(image, namespaze, name))
            return klass;
    }
    return nullptr;
}

ScriptingClassPtr FindScriptingClass(const char* assembly, const char* namespaze, const char* name)
{
    return FindClassInLoadedAssemblies(assembly, namespaze, name);
}

ScriptingClassPtr RequireScriptingClass(const char* assembly, const char* namespaze, const char* name)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, namespaze, name);
    if (klass == nullptr)
    {
        std::string text = std::string("Unable to find type [") + assembly + "]" + namespaze + "." + name;
        ErrorString(text.c_str());
    }
    return klass;
}

ScriptingClassPtr RequireCorlibClass(const char* namespaze, const char* name)
{
    ScriptingClassPtr klass = ro2ded::ClassFromName(ro2ded::GetCorlib(), namespaze, name);
    if (klass == nullptr)
    {
        std::string text = std::string("Unable to find corlib type ") + namespaze + "." + name;
        ErrorString(text.c_str());
    }
    return klass;
}

ScriptingClassPtr ClassForNativeTypeName(const char* name)
{
    // The order decides when a name exists in more than one namespace: the first hit is returned.
    // A name found in none of them costs eight full lookups before the null.
    static const char* const kNamespaces[] = {
        "DazazEngine",           "DazazEngine.Audio",     "DazazEngine.Experimental.Director",
        "DazazEngine.AI",        "DazazEngine.Profiling", "DazazEngine.VR",
        "DazazEngine.Rendering", "DazazEngine.Video"};
    for (const char* namespaze : kNamespaces)
    {
        if (ScriptingClassPtr klass = FindScriptingClass("DazazEngine.dll", namespaze, name))
            return klass;
    }
    return nullptr;
}

ScriptingMethodPtr FindScriptingMethod(const char* assembly, const char* namespaze, const char* className,
                                       const char* methodName)
{
    return FindInClass(assembly, namespaze, className, methodName);
}

ScriptingMethodPtr RequireScriptingMethod(const char* assembly, const char* namespaze, const char* className,
                                          const char* methodName)
{
    ScriptingMethodPtr method = FindInClass(assembly, namespaze, className, methodName);
    if (method.IsNull())
    {
        std::string text =
            std::string("Unable to find method ") + methodName + " in [" + assembly + "]" + namespaze + "." + className;
        ErrorString(text.c_str());
    }
    return method;
}

ScriptingMethodPtr RequireCorlibMethod(const char* namespaze, const char* className, const char* methodName)
{
    // Using the "mscorlib.dll" name sends the class lookup down the core library shortcut, so this
    // works without a scripting manager.
    ScriptingMethodPtr method = FindInClass("mscorlib.dll", namespaze, className, methodName);
    if (method.IsNull())
    {
        std::string text =
            std::string("Unable to find method ") + methodName + " in corlib " + namespaze + "." + className;
        ErrorString(text.c_str());
    }
    return method;
}

ScriptingMethodPtr FindScriptingMethodInAssembly(const char* assembly, const char* namespaze, const char* className,
                                                 const char* methodName)
{
    return FindInClass(assembly, namespaze, className, methodName);
}

ScriptingMethodPtr FindScriptingMethodByName(ScriptingClassPtr klass, const char* name, int argCount)
{
    return FindScriptingMethodFiltered(klass, name, argCount, kMethodFilterNone);
}

ScriptingMethodPtr FindScriptingMethodFiltered(ScriptingClassPtr klass, const char* name, int argCount, int flags)
{
    // Derived classes come first, so an override hides its parent's method. A rejected candidate
    // does not stop the climb: asked for Foo with 1 argument, a class with only Foo(a, b) yields
    // its parent's Foo(a). A null class skips the loop and gives a null method.
    for (; klass != nullptr; klass = klass->parent)
    {
        for (const ro2ded::MethodInfo* method : klass->methods)
        {
            if (Accepts(method, name, argCount, flags))
                return ScriptingMethodPtr(method);
        }
        if ((flags & kMethodFilterNoParentSearch) != 0)
            break;
    }
    return ScriptingMethodPtr();
}

ScriptingMethodPtr FindScriptingMethodWithFlags(ScriptingClassPtr klass, const char* name, int flags)
{
    if (klass == nullptr)
        return ScriptingMethodPtr();
    return FindScriptingMethodFiltered(klass, name, -1, flags);
}

ScriptingMethodPtr FindScriptingMethodBelow(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    for (; klass != nullptr && klass != stopClass; klass = klass->parent)
    {
        // Parent search must be off here: otherwise the inner call would climb past stopClass and
        // return methods the caller asked to exclude. If stopClass is null or not an ancestor, the
        // whole chain is searched.
        ScriptingMethodPtr method = FindScriptingMethodFiltered(klass, name, -1, kMethodFilterNoParentSearch);
        if (!method.IsNull())
            return method;
    }
    return ScriptingMethodPtr();
}

ScriptingClassPtr FirstNonGenericClass(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    // The result can be null when the chain ends without reaching stopClass or a non-generic
    // class.
    while (klass != nullptr && klass != stopClass && (klass->IsGenericInstance() || klass->IsGenericDefinition()))
        klass = klass->parent;
    return klass;
}
