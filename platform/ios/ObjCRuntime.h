#pragma once

#include <map>
#include <string>

// The object runtime's method tables, as far as the shell needs them: named
// classes with a superclass, each with its own instance and class methods
// (selector name -> implementation and type encoding). A message goes to the
// first class up the superclass chain that has a method for the selector.
// Classes are never freed; they live for the process. Main thread.

// An implementation is stored untyped; the sender calls it through the type
// it was installed with (the self object first, then the message's
// arguments).
typedef void (*IMP)();

template <class F> IMP ObjCImp(F* function)
{
    return reinterpret_cast<IMP>(function);
}

struct ObjCMethod
{
    IMP implementation = nullptr;
    std::string types;
};

class ObjCClass
{
public:
    ObjCClass(std::string name, ObjCClass* superclass) : m_Name(std::move(name)), m_Superclass(superclass) {}
    ObjCClass(const ObjCClass&) = delete;
    ObjCClass& operator=(const ObjCClass&) = delete;

    const std::string& name() const { return m_Name; }

    // The method the class answers a message with: its own or an inherited
    // one; null when it does not answer.
    const ObjCMethod* instanceMethod(const std::string& selector) const;
    const ObjCMethod* classMethod(const std::string& selector) const;
    // The class's own method only.
    const ObjCMethod* ownInstanceMethod(const std::string& selector) const;
    const ObjCMethod* ownClassMethod(const std::string& selector) const;

    // Adds an own method; false (and nothing changed) when the class has its
    // own method for the selector already. Inherited methods do not count.
    bool addInstanceMethod(const std::string& selector, IMP implementation, const std::string& types);
    bool addClassMethod(const std::string& selector, IMP implementation, const std::string& types);
    // Replaces the implementation of an own method, keeping its type
    // encoding; answers the one it had (null when the class has no own
    // method, and then nothing changes).
    IMP setInstanceMethodImplementation(const std::string& selector, IMP implementation);
    IMP setClassMethodImplementation(const std::string& selector, IMP implementation);

private:
    typedef std::map<std::string, ObjCMethod> MethodTable;
    static const ObjCMethod* Find(const MethodTable& table, const std::string& selector);
    static bool Add(MethodTable& table, const std::string& selector, IMP implementation, const std::string& types);
    static IMP Set(MethodTable& table, const std::string& selector, IMP implementation);

    std::string m_Name;
    ObjCClass* m_Superclass;
    MethodTable m_InstanceMethods;
    MethodTable m_ClassMethods;
};

// Registers a class under its name; the class already registered under the
// name is answered as it is (its superclass unchanged). imagePath is the
// bundle the class is loaded from (empty: the application itself).
ObjCClass* ObjCRegisterClass(const std::string& name, ObjCClass* superclass, const std::string& imagePath = "");
// The class registered under the name; null when there is none.
ObjCClass* ObjCGetClass(const std::string& name);
// The class of that name loaded from the bundle at bundlePath; null when
// the bundle has no such class.
ObjCClass* ObjCBundleClassNamed(const std::string& bundlePath, const std::string& name);

// Sends a message: the implementation the class answers with is called with
// self and the arguments; answers R() when the class does not answer.
template <class R, class Self, class... Args>
R ObjCSend(const ObjCClass* cls, const char* selector, Self self, Args... args)
{
    const ObjCMethod* method = cls != nullptr ? cls->instanceMethod(selector) : nullptr;
    if (method == nullptr || method->implementation == nullptr)
        return R();
    return reinterpret_cast<R (*)(Self, Args...)>(method->implementation)(self, args...);
}

// The same for a class method; the class itself is self.
template <class R, class... Args> R ObjCSendClass(ObjCClass* cls, const char* selector, Args... args)
{
    const ObjCMethod* method = cls != nullptr ? cls->classMethod(selector) : nullptr;
    if (method == nullptr || method->implementation == nullptr)
        return R();
    return reinterpret_cast<R (*)(ObjCClass*, Args...)>(method->implementation)(cls, args...);
}
