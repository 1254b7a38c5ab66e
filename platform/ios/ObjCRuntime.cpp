/*
 * Keeps a process-wide table of classes by name, each with its method tables and the path of the
 * image it came from. Registration and lookup by name go through ObjCClassRegistry, which adds the
 * platform's classes on first use. Method lookups climb the superclass chain, while adding and
 * replacing touch only the class they are called on.
 */
#include "platform/ios/ObjCRuntime.h"

#include <memory>

namespace
{
struct ObjCRegisteredClass
{
    std::unique_ptr<ObjCClass> cls;
    std::string imagePath;
};

// Built on first call, so it is ready even when other static initialisers register classes.
std::map<std::string, ObjCRegisteredClass>& ObjCClassStore()
{
    static std::map<std::string, ObjCRegisteredClass> classes;
    return classes;
}

// The platform's layer classes the shell's views choose between, loaded from
// their framework as on the device.
void ObjCRegisterPlatformClasses(std::map<std::string, ObjCRegisteredClass>& classes)
{
    const char* quartzCore = "/System/Library/Frameworks/QuartzCore.framework";
    auto add = [&classes, quartzCore](const char* name, const char* superclass)
    {
        // The superclass must have been added earlier: indexing an unknown name would create an
        // entry with a null class. Hence CALayer comes first below.
        ObjCClass* super = superclass != nullptr ? classes[superclass].cls.get() : nullptr;
        classes[name] = ObjCRegisteredClass{std::make_unique<ObjCClass>(name, super), quartzCore};
    };
    add("CALayer", nullptr);
    add("CAEAGLLayer", "CALayer");
    add("CAMetalLayer", "CALayer");
}

std::map<std::string, ObjCRegisteredClass>& ObjCClassRegistry()
{
    std::map<std::string, ObjCRegisteredClass>& classes = ObjCClassStore();
    // The static's initialiser runs once, so the platform's classes go in before any caller sees
    // the table. It is handed the map directly, since calling ObjCClassRegistry from inside it
    // would re-enter the unfinished initialisation.
    static const bool registered = (ObjCRegisterPlatformClasses(classes), true);
    (void)registered;
    return classes;
}
} // namespace

const ObjCMethod* ObjCClass::Find(const MethodTable& table, const std::string& selector)
{
    auto found = table.find(selector);
    return found != table.end() ? &found->second : nullptr;
}

// emplace leaves an existing entry alone, so adding a selector twice returns false and keeps the
// first implementation.
bool ObjCClass::Add(MethodTable& table, const std::string& selector, IMP implementation, const std::string& types)
{
    return table.emplace(selector, ObjCMethod{implementation, types}).second;
}

// Returns the replaced implementation so that the caller can still call it. Null means the table
// has no such selector, and nothing is added then; the type text stays unchanged.
IMP ObjCClass::Set(MethodTable& table, const std::string& selector, IMP implementation)
{
    auto found = table.find(selector);
    if (found == table.end())
        return nullptr;
    IMP previous = found->second.implementation;
    found->second.implementation = implementation;
    return previous;
}

// The nearest class wins, so a subclass's method hides its superclass's one of the same selector.
const ObjCMethod* ObjCClass::instanceMethod(const std::string& selector) const
{
    for (const ObjCClass* cls = this; cls != nullptr; cls = cls->m_Superclass)
        if (const ObjCMethod* method = Find(cls->m_InstanceMethods, selector))
            return method;
    return nullptr;
}

const ObjCMethod* ObjCClass::classMethod(const std::string& selector) const
{
    for (const ObjCClass* cls = this; cls != nullptr; cls = cls->m_Superclass)
        if (const ObjCMethod* method = Find(cls->m_ClassMethods, selector))
            return method;
    return nullptr;
}

const ObjCMethod* ObjCClass::ownInstanceMethod(const std::string& selector) const
{
    return Find(m_InstanceMethods, selector);
}

const ObjCMethod* ObjCClass::ownClassMethod(const std::string& selector) const
{
    return Find(m_ClassMethods, selector);
}

bool ObjCClass::addInstanceMethod(const std::string& selector, IMP implementation, const std::string& types)
{
    return Add(m_InstanceMethods, selector, implementation, types);
}

bool ObjCClass::addClassMethod(const std::string& selector, IMP implementation, const std::string& types)
{
    return Add(m_ClassMethods, selector, implementation, types);
}

// An inherited method is not found here, so it must first be added to this class to be replaced
// for it alone.
IMP ObjCClass::setInstanceMethodImplementation(const std::string& selector, IMP implementation)
{
    return Set(m_InstanceMethods, selector, implementation);
}

IMP ObjCClass::setClassMethodImplementation(const std::string& selector, IMP implementation)
{
    return Set(m_ClassMethods, selector, implementation);
}

ObjCClass* ObjCRegisterClass(const std::string& name, ObjCClass* superclass, const std::string& imagePath)
{
    std::map<std::string, ObjCRegisteredClass>& classes = ObjCClassRegistry();
    // Indexing creates an empty entry for a new name, which the null cls below reveals. For a
    // known name the first registration stands, and the superclass and path passed now are
    // ignored.
    ObjCRegisteredClass& entry = classes[name];
    if (!entry.cls)
    {
        entry.cls = std::make_unique<ObjCClass>(name, superclass);
        entry.imagePath = imagePath;
    }
    return entry.cls.get();
}

ObjCClass* ObjCGetClass(const std::string& name)
{
    std::map<std::string, ObjCRegisteredClass>& classes = ObjCClassRegistry();
    auto found = classes.find(name);
    return found != classes.end() ? found->second.cls.get() : nullptr;
}

ObjCClass* ObjCBundleClassNamed(const std::string& bundlePath, const std::string& name)
{
    std::map<std::string, ObjCRegisteredClass>& classes = ObjCClassRegistry();
    auto found = classes.find(name);
    // The path must match exactly: "CALayer" is found only under the QuartzCore path it was
    // registered with.
    if (found == classes.end() || found->second.imagePath != bundlePath)
        return nullptr;
    return found->second.cls.get();
}
