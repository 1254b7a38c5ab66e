#pragma once

#include <dlfcn.h>

#include <string>

// A system library opened by name when a feature first needs it, instead of
// being linked: a linked library, and every library it needs, is mapped and
// relocated before main in every run, used or not. Functions are looked up
// into slots of their own types, so a call is exactly the library's own. The
// library is usable only when it opened and every slot was found; the caller
// says what that means for its feature, once, in its own words.
class RuntimeLibrary
{
public:
    explicit RuntimeLibrary(const char* soname) : m_Name(soname), m_Handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
    {
        if (m_Handle == nullptr)
        {
            const char* reason = dlerror();
            m_OpenFailure = reason != nullptr ? reason : "";
        }
    }
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

    template <typename Function> void Resolve(Function& slot, const char* name)
    {
        if (m_Handle == nullptr)
            return;
        slot = reinterpret_cast<Function>(dlsym(m_Handle, name));
        if (slot == nullptr && m_Missing == nullptr)
            m_Missing = name;
    }

    bool Opened() const { return m_Handle != nullptr; }
    bool Ready() const { return m_Handle != nullptr && m_Missing == nullptr; }
    const char* Name() const { return m_Name; }
    // Why the library did not open, in the loader's words ("" when it did).
    const char* OpenFailure() const { return m_OpenFailure.c_str(); }
    // The first function that was not found, or null.
    const char* Missing() const { return m_Missing; }
    // Why the library is not usable, for a caller's message: the loader's
    // words when it did not open, else the first missing function ("f is
    // missing"); "" when it is ready.
    std::string Reason() const
    {
        if (m_Handle == nullptr)
            return m_OpenFailure;
        return m_Missing != nullptr ? std::string(m_Missing) + " is missing" : std::string();
    }
    // Gives the library back, for a caller that will not use it. A ready
    // library stays open for the life of the process: its functions are held
    // in slots.
    void Close()
    {
        if (m_Handle != nullptr)
            dlclose(m_Handle);
        m_Handle = nullptr;
    }

private:
    const char* m_Name;
    void* m_Handle;
    std::string m_OpenFailure;
    const char* m_Missing = nullptr;
};
