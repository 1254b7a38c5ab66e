#include "platform/ro2ded/ClassRegistry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Runtime/core/log/LogMessage.h"
#include "platform/ro2ded/RuntimeInternal.h"

namespace ro2ded
{
struct Image
{
    const char* name;         // file name, "DazazEngine.dll"
    const char* assemblyName; // "DazazEngine"
    std::vector<void (*)()> defineFunctions;
    bool opened = false;
    // Top-level classes by namespace and name.
    std::unordered_map<std::string, RuntimeClass*> classes;
    std::vector<RuntimeClass*> all;
};

namespace
{
std::vector<Image*>& Images()
{
    static std::vector<Image*>* images = new std::vector<Image*>();
    return *images;
}

std::vector<Image*>& OpenedImages()
{
    static std::vector<Image*>* images = new std::vector<Image*>();
    return *images;
}

std::string ClassKey(std::string_view namespaze, std::string_view name)
{
    std::string key;
    key.reserve(namespaze.size() + name.size() + 1);
    key.append(namespaze);
    key.push_back('\x1f');
    key.append(name);
    return key;
}

std::string_view FileName(std::string_view path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view WithoutExtension(std::string_view name)
{
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && (name.substr(dot) == ".dll" || name.substr(dot) == ".exe"))
        return name.substr(0, dot);
    return name;
}

Image* FindImageLocked(std::string_view requested)
{
    std::string_view file = FileName(requested);
    std::string_view bare = WithoutExtension(file);
    for (Image* image : Images())
    {
        if (file == image->name || bare == image->assemblyName)
            return image;
    }
    return nullptr;
}

RuntimeClass* ClassFromNameLocked(const Image* image, std::string_view namespaze, std::string_view name)
{
    if (image == nullptr)
        return nullptr;
    size_t slash = name.find('/');
    auto found = image->classes.find(ClassKey(namespaze, name.substr(0, slash)));
    if (found == image->classes.end())
        return nullptr;
    RuntimeClass* klass = found->second;
    while (slash != std::string_view::npos && klass != nullptr)
    {
        name = name.substr(slash + 1);
        slash = name.find('/');
        std::string segment(name.substr(0, slash));
        klass = GetNestedClass(klass, segment.c_str());
    }
    return klass;
}

RuntimeClass* FindInOpenedLocked(std::string_view namespaze, std::string_view name)
{
    if (RuntimeClass* klass = ClassFromNameLocked(FindImageLocked("mscorlib.dll"), namespaze, name))
        return klass;
    for (Image* image : OpenedImages())
    {
        if (RuntimeClass* klass = ClassFromNameLocked(image, namespaze, name))
            return klass;
    }
    return nullptr;
}

// Reflection type names: Ns.Outer+Inner, generic arguments in brackets
// (plain or [[assembly qualified]]), array suffixes, ", Assembly" last.
class TypeNameParser
{
public:
    explicit TypeNameParser(std::string_view text) : m_Text(text) {}

    RuntimeClass* ParseTop()
    {
        RuntimeClass* klass = ParseType(true);
        SkipSpaces();
        return m_Failed || m_Pos != m_Text.size() ? nullptr : klass;
    }

private:
    void SkipSpaces()
    {
        while (m_Pos < m_Text.size() && m_Text[m_Pos] == ' ')
            ++m_Pos;
    }
    bool Peek(char c) const { return m_Pos < m_Text.size() && m_Text[m_Pos] == c; }

    RuntimeClass* ParseType(bool allowAssembly)
    {
        SkipSpaces();
        size_t start = m_Pos;
        while (m_Pos < m_Text.size() && strchr("[],", m_Text[m_Pos]) == nullptr)
            ++m_Pos;
        std::string_view name = m_Text.substr(start, m_Pos - start);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name.empty())
        {
            m_Failed = true;
            return nullptr;
        }
        std::vector<RuntimeClass*> arguments;
        bool generic = false;
        if (Peek('[') && m_Pos + 1 < m_Text.size() && m_Text[m_Pos + 1] != ']' && m_Text[m_Pos + 1] != ',')
        {
            generic = true;
            ++m_Pos;
            for (;;)
            {
                SkipSpaces();
                if (Peek('['))
                {
                    ++m_Pos;
                    arguments.push_back(ParseType(true));
                    if (!Peek(']'))
                        m_Failed = true;
                    ++m_Pos;
                }
                else
                    arguments.push_back(ParseType(false));
                SkipSpaces();
                if (Peek(','))
                {
                    ++m_Pos;
                    continue;
                }
                if (Peek(']'))
                {
                    ++m_Pos;
                    break;
                }
                m_Failed = true;
                return nullptr;
            }
        }
        std::vector<int> ranks;
        while (Peek('['))
        {
            size_t close = m_Text.find(']', m_Pos);
            if (close == std::string_view::npos)
            {
                m_Failed = true;
                return nullptr;
            }
            std::string_view inside = m_Text.substr(m_Pos + 1, close - m_Pos - 1);
            if (inside.empty())
                ranks.push_back(1);
            else if (inside == ",")
                ranks.push_back(2);
            else
            {
                m_Failed = true;
                return nullptr;
            }
            m_Pos = close + 1;
        }
        const Image* assembly = nullptr;
        SkipSpaces();
        if (allowAssembly && Peek(','))
        {
            ++m_Pos;
            SkipSpaces();
            size_t assemblyStart = m_Pos;
            while (m_Pos < m_Text.size() && strchr(",]", m_Text[m_Pos]) == nullptr)
                ++m_Pos;
            std::string_view assemblyName = m_Text.substr(assemblyStart, m_Pos - assemblyStart);
            while (!assemblyName.empty() && assemblyName.back() == ' ')
                assemblyName.remove_suffix(1);
            assembly = FindImageLocked(assemblyName);
            if (assembly == nullptr)
                m_Failed = true;
            // Version, culture and key parts are accepted and ignored.
            while (Peek(','))
            {
                ++m_Pos;
                while (m_Pos < m_Text.size() && strchr(",]", m_Text[m_Pos]) == nullptr)
                    ++m_Pos;
            }
        }
        if (m_Failed)
            return nullptr;

        RuntimeClass* klass = Resolve(name, assembly);
        if (klass != nullptr && generic)
        {
            for (RuntimeClass* argument : arguments)
            {
                if (argument == nullptr)
                    return nullptr;
            }
            klass = MakeGenericClass(klass, arguments.data(), static_cast<int>(arguments.size()));
        }
        for (int rank : ranks)
        {
            if (klass != nullptr)
                klass = GetArrayClass(klass, rank);
        }
        return klass;
    }

    static RuntimeClass* Resolve(std::string_view name, const Image* assembly)
    {
        size_t plus = name.find('+');
        std::string_view outer = name.substr(0, plus);
        size_t dot = outer.rfind('.');
        std::string_view namespaze = dot == std::string_view::npos ? std::string_view() : outer.substr(0, dot);
        std::string_view className = dot == std::string_view::npos ? outer : outer.substr(dot + 1);
        RuntimeClass* klass = assembly != nullptr ? ClassFromNameLocked(assembly, namespaze, className)
                                                  : FindInOpenedLocked(namespaze, className);
        while (plus != std::string_view::npos && klass != nullptr)
        {
            name = name.substr(plus + 1);
            plus = name.find('+');
            std::string nested(name.substr(0, plus));
            klass = GetNestedClass(klass, nested.c_str());
        }
        return klass;
    }

    std::string_view m_Text;
    size_t m_Pos = 0;
    bool m_Failed = false;
};
} // namespace

Image* GetOrCreateImage(const char* imageName)
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    std::string_view file = FileName(imageName != nullptr ? imageName : "");
    for (Image* image : Images())
    {
        if (file == image->name)
            return image;
    }
    Image* image = new Image();
    std::string name(file);
    if (WithoutExtension(name) == name)
        name += ".dll";
    image->name = InternName(name.c_str());
    image->assemblyName = InternName(std::string(WithoutExtension(name)).c_str());
    Images().push_back(image);
    return image;
}

Image* FindImage(const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    return FindImageLocked(name);
}

Image* GetCorlib()
{
    return GetOrCreateImage("mscorlib.dll");
}

const char* GetImageName(const Image* image)
{
    return image != nullptr ? image->name : "";
}

const char* GetImageAssemblyName(const Image* image)
{
    return image != nullptr ? image->assemblyName : "";
}

std::vector<RuntimeClass*> GetImageClasses(const Image* image)
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    return image != nullptr ? image->all : std::vector<RuntimeClass*>();
}

void RegisterAssembly(const char* imageName, void (*defineClasses)())
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    Image* image = GetOrCreateImage(imageName);
    for (void (*existing)() : image->defineFunctions)
    {
        if (existing == defineClasses)
            return;
    }
    image->defineFunctions.push_back(defineClasses);
    if (image->opened && defineClasses != nullptr)
        defineClasses();
}

Image* OpenAssembly(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    Image* image = FindImageLocked(name);
    if (image == nullptr || image->defineFunctions.empty())
        return nullptr;
    if (!image->opened)
    {
        image->opened = true;
        OpenedImages().push_back(image);
        for (size_t i = 0; i < image->defineFunctions.size(); ++i)
        {
            if (image->defineFunctions[i] != nullptr)
                image->defineFunctions[i]();
        }
    }
    return image;
}

std::vector<Image*> GetOpenedImages()
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    return OpenedImages();
}

RuntimeClass* ClassFromName(const Image* image, const char* namespaze, const char* name)
{
    if (image == nullptr || name == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    return ClassFromNameLocked(image, namespaze != nullptr ? namespaze : "", name);
}

RuntimeClass* FindClassInOpenedImages(const char* namespaze, const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    return FindInOpenedLocked(namespaze != nullptr ? namespaze : "", name);
}

RuntimeClass* GetClassByTypeName(const char* typeName)
{
    if (typeName == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    return TypeNameParser(typeName).ParseTop();
}

RuntimeClass* MakeGenericClass(RuntimeClass* definition, RuntimeClass* const* arguments, int count)
{
    if (definition == nullptr || !definition->IsGenericDefinition() || definition->genericArity != count)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    for (RuntimeClass* instance : definition->genericInstances)
    {
        if (std::equal(instance->genericArguments.begin(), instance->genericArguments.end(), arguments,
                       arguments + count))
            return instance;
    }
    return nullptr;
}

const MethodInfo* MakeGenericMethod(const MethodInfo* definition, RuntimeClass* const* arguments, int count)
{
    if (definition == nullptr || !definition->IsGenericDefinition() || definition->genericArity != count)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    for (const MethodInfo* instance : definition->genericInstances)
    {
        bool same = true;
        for (int i = 0; i < count && same; ++i)
            same = instance->genericArguments[i]() == arguments[i];
        if (same)
            return instance;
    }
    return nullptr;
}

RuntimeClass* GetOrCreateGenericDefinition(Image* image, const char* namespaze, const char* name, int arity)
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    std::string key = ClassKey(namespaze, name);
    auto found = image->classes.find(key);
    if (found != image->classes.end())
        return found->second->IsGenericDefinition() ? found->second : nullptr;
    RuntimeClass* definition = NewClassRecord();
    definition->name = InternName(name);
    definition->namespaze = InternName(namespaze);
    definition->image = image;
    definition->flags = kClassGenericDefinition | kClassAbstract;
    definition->genericArity = static_cast<uint8_t>(arity);
    definition->hierarchy.push_back(definition);
    std::string fullName = namespaze[0] != '\0' ? std::string(namespaze) + "." + name : std::string(name);
    definition->fullName = InternName(fullName.c_str());
    image->classes.emplace(key, definition);
    image->all.push_back(definition);
    return definition;
}

void RegisterDefinedClass(RuntimeClass* klass)
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    if (klass->name == nullptr || klass->image == nullptr)
    {
        ErrorString("RO2DED: a class was defined without a name");
        klass->name = "<unnamed>";
        klass->namespaze = "";
        klass->image = GetCorlib();
    }
    Image* image = klass->image;
    image->all.push_back(klass);
    if (klass->IsGenericInstance())
    {
        if (klass->genericDefinition != nullptr)
            klass->genericDefinition->genericInstances.push_back(klass);
        return;
    }
    if (klass->declaringClass != nullptr)
    {
        klass->declaringClass->nestedClasses.push_back(klass);
        return;
    }
    if ((klass->flags & kClassAnonymous) != 0)
        return;
    auto inserted = image->classes.emplace(ClassKey(klass->namespaze, klass->name), klass);
    if (!inserted.second)
    {
        std::string text = std::string("RO2DED: two classes are named ") + klass->fullName + " in " + image->name;
        ErrorString(text.c_str());
    }
}

const char* GetClassFullName(const RuntimeClass* klass)
{
    if (klass == nullptr)
        return "";
    return klass->fullName != nullptr ? klass->fullName : klass->name;
}

std::string GetClassAssemblyQualifiedName(const RuntimeClass* klass)
{
    if (klass == nullptr)
        return std::string();
    return std::string(GetClassFullName(klass)) + ", " + GetImageAssemblyName(klass->image);
}
} // namespace ro2ded
