#pragma once

#include <atomic>
#include <string>

namespace mtl
{
// Root of every stand-in object: an intrusive reference count that starts at
// one for the creator ("new..." and "alloc/init" hand out owned objects).
class Object
{
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Object* retain()
    {
        m_References.fetch_add(1, std::memory_order_relaxed);
        return this;
    }
    void release()
    {
        if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }

protected:
    virtual ~Object() {}

private:
    std::atomic<int> m_References{1};
    std::string m_Label;
};

// Retains 'object' (may be null) and answers it.
template <typename T> T* Retain(T* object)
{
    if (object != nullptr)
        object->retain();
    return object;
}
// Releases 'object' (may be null).
inline void Release(Object* object)
{
    if (object != nullptr)
        object->release();
}
// Stores 'value' retained into 'slot', releasing what was there.
template <typename T> void Assign(T*& slot, T* value)
{
    Retain(value);
    Release(slot);
    slot = value;
}

// An owning reference for code of our own (tests, the stand-in's inside).
template <typename T> class Ref
{
public:
    Ref() = default;
    // Takes over one reference the caller owns.
    static Ref Adopt(T* object)
    {
        Ref r;
        r.m_Object = object;
        return r;
    }
    Ref(const Ref& o) : m_Object(Retain(o.m_Object)) {}
    Ref& operator=(const Ref& o)
    {
        Assign(m_Object, o.m_Object);
        return *this;
    }
    ~Ref() { Release(m_Object); }
    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

private:
    T* m_Object = nullptr;
};

// The platform's autorelease pool: the stand-in hands out owned objects
// only, so a pool has nothing to drain and is a scope marker.
struct AutoreleasePool
{
    AutoreleasePool() {}
    ~AutoreleasePool() {}
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;
};

// The platform's string object, for labels and error texts.
class String : public Object
{
public:
    explicit String(std::string text) : m_Text(std::move(text)) {}
    const std::string& text() const { return m_Text; }
    const char* UTF8String() const { return m_Text.c_str(); }

private:
    std::string m_Text;
};

// An error object: description and failure reason, either may be empty
// (absent).
class Error : public Object
{
public:
    Error(std::string description, std::string reason)
        : m_Description(std::move(description)), m_Reason(std::move(reason))
    {
    }
    const std::string& localizedDescription() const { return m_Description; }
    const std::string& localizedFailureReason() const { return m_Reason; }

private:
    std::string m_Description, m_Reason;
};
} // namespace mtl
