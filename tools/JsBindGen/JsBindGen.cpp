// Generates the script binding from the ordered description of the bound API:
// one registration function per class slot with its member callbacks (C++,
// spread over several translation units that never include the script
// engine's headers), RegisterAllBindings, and the script glue through which
// scripts reach the members with CS.Call.
//
//   dazaz-jsbindgen <description> <output folder> <translation units>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/core/log/ValueContractText.h"
#include "game/JsRuntime/JsCallOp.h"

// glue.js as kGlueScript (EmbedScript.cmake).
#include "GlueScript.inc"

namespace js_bind_gen
{
struct Param
{
    // "", "ref", "out" or "fill": an array the callee fills, whose
    // elements are written back into the script's own array after the call.
    std::string mode;
    std::string type;
    std::string name;
    std::string defaultValue;
    // "[...]" after the parameter: what a script may pass (ValueContract.h).
    std::string contract;
};

struct Member
{
    std::string kind; // field, property, ctor, method
    std::string name;
    std::string type; // field/property type or method result
    bool isStatic = false;
    bool readOnly = false;
    std::vector<Param> params; // method/constructor parameters; a property's index parameters
    std::string cppName;
    std::string cppSetter; // a property's C++ setter when named
    int genericArity = 0;  // of a generic method ("Name`1")
    // A method served by a hand-written callback of the method-callback
    // shape, declared in handHeader: nothing is generated for it.
    std::string handWritten;
    std::string handHeader;
    // "[...]" on a field or property line: what a script may set.
    std::string contract;
    int line = 0;
};

struct ClassDesc
{
    int slot = 0;
    std::string fullName;
    std::string kind;
    int arity = 0;
    std::string cppType;
    std::string header;
    std::string parent; // managed full name of the base class, when described
    std::vector<Member> fields, properties, ctors, methods;
    int line = 0;
};

[[noreturn]] void Fail(int line, const std::string& text)
{
    std::cerr << "description line " << line << ": " << text << "\n";
    std::exit(1);
}

// The vectors cross as plain script objects holding their components, not
// as mapped boxes: a script builds one in the glue alone, so their
// constructors need no C++ type and register nothing. Null for other classes.
const std::vector<std::string>* ScriptVectorComponents(const std::string& fullName)
{
    static const std::vector<std::string> kVector2 = {"x", "y"};
    static const std::vector<std::string> kVector3 = {"x", "y", "z"};
    if (fullName == "DazazEngine.Vector2")
        return &kVector2;
    if (fullName == "DazazEngine.Vector3")
        return &kVector3;
    return nullptr;
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::vector<std::string> Words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Takes the contract group ("[finite]", "[range 0 1]", ...) out of a line or
// a parameter; an array type's "[]" is not one. Empty when there is none.
std::string TakeContract(std::string& text, int line)
{
    std::string group;
    for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at))
    {
        if (at + 1 < text.size() && text[at + 1] == ']')
        {
            at += 2;
            continue;
        }
        if (!group.empty())
            Fail(line, "one contract per member or parameter");
        const size_t close = text.find(']', at);
        if (close == std::string::npos)
            Fail(line, "a contract is closed with \"]\"");
        group = text.substr(at, close + 1 - at);
        ValueContractWords words;
        std::string error;
        if (!ParseValueContract(group, words, error))
            Fail(line, error);
        text = text.substr(0, at) + " " + text.substr(close + 1);
    }
    text = Trim(text);
    return group;
}

// The described classes by managed full name, for class-typed members.
std::map<std::string, const ClassDesc*>& ClassesByName()
{
    static std::map<std::string, const ClassDesc*> byName;
    return byName;
}

// A delegate type the game declares for its own callbacks: it takes no class
// slot, only gives members a parameter, field or result type that scripts
// pass their functions as.
struct DelegateDesc
{
    std::string fullName;
    std::string cppType;
    std::string header;
};

std::map<std::string, DelegateDesc>& DelegatesByName()
{
    static std::map<std::string, DelegateDesc> byName;
    return byName;
}

// An enumeration members name as a type: it takes no class slot; its values
// cross as numbers, and the glue gives scripts the named values listed.
struct EnumDesc
{
    std::string fullName;
    std::string cppType;
    std::string header;
    std::vector<std::pair<std::string, long long>> values;
};

std::map<std::string, EnumDesc>& EnumsByName()
{
    static std::map<std::string, EnumDesc> byName;
    return byName;
}

std::string CppType(const std::string& t);

// "Name<A,B>" split at its top-level commas; false when t is not of that form.
// A managed class that scripts only pass along (no slot, no members): its C++
// type gives members a parameter, field or result type.
struct PassedTypeDesc
{
    std::string cppType;
    std::string header;
};

std::map<std::string, PassedTypeDesc>& PassedTypesByName()
{
    static std::map<std::string, PassedTypeDesc> byName;
    return byName;
}

bool SplitGeneric(const std::string& t, std::string& name, std::vector<std::string>& args)
{
    const size_t open = t.find('<');
    if (open == std::string::npos || t.back() != '>')
        return false;
    name = t.substr(0, open);
    args.clear();
    int depth = 0;
    std::string current;
    for (size_t i = open + 1; i + 1 < t.size(); ++i)
    {
        const char ch = t[i];
        if (ch == ',' && depth == 0)
        {
            args.push_back(current);
            current.clear();
            continue;
        }
        depth += ch == '<' ? 1 : ch == '>' ? -1 : 0;
        current += ch;
    }
    args.push_back(current);
    return true;
}

// The C++ type of a description type: primitives, "T[]" arrays, the
// framework delegates "Action<..>", "Func<..>", "Predicate<..>",
// "Comparison<..>", declared delegates, described classes by managed full
// name (structs by value, classes by pointer) and "jsobject", a script value
// named by its id.
std::string CppType(const std::string& t)
{
    if (t.size() > 2 && t.compare(t.size() - 2, 2, "[]") == 0)
        return "System::ArrayOf<" + CppType(t.substr(0, t.size() - 2)) + ">*";
    // A passed type may be a closed generic class ("Name<A,B>"), named
    // before the framework delegates are.
    auto passed = PassedTypesByName().find(t);
    if (passed != PassedTypesByName().end())
        return passed->second.cppType + "*";
    std::string name;
    std::vector<std::string> args;
    if (SplitGeneric(t, name, args))
    {
        // The framework's list of one element type, which a member fills or
        // reads in place (scripts make one through its generic class).
        if (name == "List" && args.size() == 1)
            return "System::Collections::Generic::List<" + CppType(args[0]) + ">*";
        static const std::set<std::string> kDelegates = {"Action", "Func", "Predicate", "Comparison"};
        if (kDelegates.count(name) == 0)
            return t;
        std::string cpp = "System::" + name + "<";
        for (size_t i = 0; i < args.size(); ++i)
            cpp += (i ? ", " : "") + CppType(args[i]);
        return cpp + ">*";
    }
    auto described = ClassesByName().find(t);
    if (described != ClassesByName().end() && !described->second->cppType.empty())
        return described->second->kind == "struct" ? described->second->cppType : described->second->cppType + "*";
    auto declared = DelegatesByName().find(t);
    if (declared != DelegatesByName().end())
        return declared->second.cppType + "*";
    auto enumeration = EnumsByName().find(t);
    if (enumeration != EnumsByName().end())
        return enumeration->second.cppType;
    static const std::map<std::string, std::string> kPrimitive = {{"bool", "bool"},
                                                                  {"char", "char16_t"},
                                                                  {"sbyte", "int8_t"},
                                                                  {"byte", "uint8_t"},
                                                                  {"short", "int16_t"},
                                                                  {"ushort", "uint16_t"},
                                                                  {"int", "int32_t"},
                                                                  {"uint", "uint32_t"},
                                                                  {"long", "int64_t"},
                                                                  {"ulong", "uint64_t"},
                                                                  {"float", "float"},
                                                                  {"double", "double"},
                                                                  {"string", "System::String*"},
                                                                  {"object", "System::Object*"},
                                                                  {"IntPtr", "System::IntPtr"},
                                                                  {"void", "void"},
                                                                  {"Vector2", "DazazEngine::Vector2"},
                                                                  {"Vector3", "DazazEngine::Vector3"},
                                                                  {"jsobject", "JsObjectId"}};
    auto it = kPrimitive.find(t);
    return it == kPrimitive.end() ? t : it->second;
}

std::vector<Param> ParseParams(const std::string& text, int line)
{
    std::vector<Param> out;
    std::string inner = Trim(text);
    if (inner.size() < 2 || inner.front() != '(' || inner.back() != ')')
        Fail(line, "parameters must be written in parentheses");
    inner = Trim(inner.substr(1, inner.size() - 2));
    if (inner.empty())
        return out;
    std::vector<std::string> pieces(1);
    int depth = 0;
    for (char ch : inner)
    {
        if (ch == ',' && depth == 0)
        {
            pieces.emplace_back();
            continue;
        }
        depth += ch == '<' ? 1 : ch == '>' ? -1 : 0;
        pieces.back() += ch;
    }
    for (std::string piece : pieces)
    {
        Param p;
        p.contract = TakeContract(piece, line);
        size_t eq = piece.find('=');
        if (eq != std::string::npos)
        {
            p.defaultValue = Trim(piece.substr(eq + 1));
            piece = piece.substr(0, eq);
        }
        auto w = Words(piece);
        if (!w.empty() && (w[0] == "ref" || w[0] == "out" || w[0] == "fill"))
        {
            p.mode = w[0];
            w.erase(w.begin());
        }
        // A variable argument list is an ordinary array parameter.
        else if (!w.empty() && w[0] == "params")
            w.erase(w.begin());
        if (w.size() != 2)
            Fail(line, "a parameter is \"[ref|out|fill|params] <type> <name>[=<default>]\"");
        p.type = w[0];
        p.name = w[1];
        if (p.mode == "fill" && (p.type.size() < 3 || p.type.compare(p.type.size() - 2, 2, "[]") != 0))
            Fail(line, "a fill parameter is an array");
        if (p.mode == "fill" && (!p.defaultValue.empty() || !p.contract.empty()))
            Fail(line, "a fill parameter takes no default and no contract");
        out.push_back(p);
    }
    bool optional = false;
    for (const Param& p : out)
    {
        if (!p.defaultValue.empty())
            optional = true;
        else if (optional)
            Fail(line, "a parameter without a default follows one with a default");
    }
    return out;
}

// The headers a class's callbacks need: its own and those of the described
// classes its members name.
void AddTypeHeaders(const std::string& type, std::set<std::string>& headers)
{
    if (type.size() > 2 && type.compare(type.size() - 2, 2, "[]") == 0)
        return AddTypeHeaders(type.substr(0, type.size() - 2), headers);
    std::string name;
    std::vector<std::string> args;
    auto passed = PassedTypesByName().find(type);
    if (passed != PassedTypesByName().end())
        headers.insert(passed->second.header);
    if (SplitGeneric(type, name, args))
    {
        if (name == "List")
            headers.insert("platform/ro2ded/System/Collections/Generic/List.h");
        for (const std::string& arg : args)
            AddTypeHeaders(arg, headers);
        return;
    }
    auto described = ClassesByName().find(type);
    if (described != ClassesByName().end() && !described->second->header.empty())
        headers.insert(described->second->header);
    auto declared = DelegatesByName().find(type);
    if (declared != DelegatesByName().end())
        headers.insert(declared->second.header);
    auto enumeration = EnumsByName().find(type);
    if (enumeration != EnumsByName().end())
        headers.insert(enumeration->second.header);
}

void AddHeaders(const ClassDesc& c, std::set<std::string>& headers)
{
    if (!c.header.empty())
        headers.insert(c.header);
    for (const auto* list : {&c.fields, &c.properties, &c.ctors, &c.methods})
        for (const Member& m : *list)
        {
            if (!m.handWritten.empty())
            {
                headers.insert(m.handHeader);
                continue;
            }
            AddTypeHeaders(m.type, headers);
            for (const Param& p : m.params)
                AddTypeHeaders(p.type, headers);
        }
}

// Members of generic classes and generic methods are invoked by reflection.
bool Reflected(const ClassDesc& c, const Member& m)
{
    return m.handWritten.empty() && (c.arity > 0 || m.genericArity > 0);
}

std::vector<ClassDesc> Parse(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        Fail(0, "cannot read " + path);
    std::vector<ClassDesc> classes;
    int lineNo = 0;
    // A delegate or enum line closes the class before it: members cannot
    // follow. Value lines follow an enum line.
    bool inClass = false;
    EnumDesc* inEnum = nullptr;
    for (std::string raw; std::getline(in, raw);)
    {
        ++lineNo;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        auto w = Words(line);
        if (w[0] == "value")
        {
            char* end = nullptr;
            const long long value = w.size() == 3 ? std::strtoll(w[2].c_str(), &end, 10) : 0;
            if (inEnum == nullptr || w.size() != 3 || end == w[2].c_str() || *end != '\0')
                Fail(lineNo, "value <name> <integer>, after an enum line");
            for (const auto& [name, number] : inEnum->values)
                if (name == w[1])
                    Fail(lineNo, "the value " + w[1] + " is listed twice");
            inEnum->values.push_back({w[1], value});
            continue;
        }
        inEnum = nullptr;
        if (w[0] == "enum")
        {
            if (w.size() != 4)
                Fail(lineNo, "enum <managed full name> <C++ type> <header>");
            if (EnumsByName().count(w[1]) != 0 || DelegatesByName().count(w[1]) != 0)
                Fail(lineNo, "the type " + w[1] + " is declared twice");
            inEnum = &(EnumsByName()[w[1]] = EnumDesc{w[1], w[2], w[3], {}});
            inClass = false;
            continue;
        }
        if (w[0] == "delegate")
        {
            if (w.size() != 4)
                Fail(lineNo, "delegate <managed full name> <C++ type> <header>");
            if (DelegatesByName().count(w[1]) != 0 || EnumsByName().count(w[1]) != 0)
                Fail(lineNo, "the delegate " + w[1] + " is declared twice");
            DelegatesByName()[w[1]] = DelegateDesc{w[1], w[2], w[3]};
            inClass = false;
            continue;
        }
        if (w[0] == "type")
        {
            if (w.size() != 4)
                Fail(lineNo, "type <managed full name> <C++ type> <header>");
            if (PassedTypesByName().count(w[1]) != 0)
                Fail(lineNo, "the type " + w[1] + " is declared twice");
            PassedTypesByName()[w[1]] = PassedTypeDesc{w[2], w[3]};
            inClass = false;
            continue;
        }
        if (w[0] == "class")
        {
            inClass = true;
            // An optional ": <parent>" after the arity names the base class.
            std::string parent;
            if (w.size() >= 7 && w[5] == ":")
            {
                parent = w[6];
                w.erase(w.begin() + 5, w.begin() + 7);
            }
            if (w.size() != 5 && w.size() != 7)
                Fail(lineNo, "class <slot> <name> <kind> <arity> [: <parent>] [<C++ type> <header>]");
            ClassDesc c;
            c.slot = std::atoi(w[1].c_str());
            if (c.slot != static_cast<int>(classes.size()))
                Fail(lineNo, "class slots must follow each other from 0");
            c.fullName = w[2];
            c.kind = w[3];
            if (c.kind != "class" && c.kind != "struct" && c.kind != "static")
                Fail(lineNo, "kind is class, struct or static");
            c.arity = std::atoi(w[4].c_str());
            c.parent = parent;
            if (!parent.empty() && c.kind != "class")
                Fail(lineNo, "only a class has a base class");
            if (w.size() == 7)
            {
                c.cppType = w[5];
                c.header = w[6];
            }
            c.line = lineNo;
            classes.push_back(c);
            continue;
        }
        if (classes.empty() || !inClass)
            Fail(lineNo, "a member outside a class");
        // A note is for the script reference alone.
        if (w[0] == "note")
            continue;
        ClassDesc& c = classes.back();
        // "hand-written <C++ callback> <header>" after a method's parameters:
        // the callback is written by hand; the class needs no C++ type for it.
        const size_t hand = line.rfind(" hand-written ");
        // Members of a generic class are reached by reflection on the closed
        // type; every other class needs its C++ type.
        const std::vector<std::string>* components = ScriptVectorComponents(c.fullName);
        if (c.cppType.empty() && c.arity == 0 && hand == std::string::npos && !(components && w[0] == "ctor"))
            Fail(lineNo, "members need the class's C++ type");
        Member m;
        m.kind = w[0];
        m.line = lineNo;
        if (m.kind == "field" || m.kind == "property")
        {
            // The contract follows the member's words, outside its index
            // parameters.
            const size_t after = line.rfind(')');
            std::string tail = after == std::string::npos ? line : line.substr(after + 1);
            m.contract = TakeContract(tail, lineNo);
            line = after == std::string::npos ? tail : Trim(line.substr(0, after + 1) + " " + tail);
            w = Words(line);
            // "-> <getter> [<setter>]" names a property's C++ accessors,
            // "-> <member> [<setter>]" the C++ member of a field scripts know
            // by another name (or by its own) and the C++ function a
            // script's write goes through, for a member whose writes others
            // must follow.
            const size_t arrow = line.find("->");
            if (arrow != std::string::npos)
            {
                const auto names = Words(line.substr(arrow + 2));
                if (names.empty() || names.size() > 2)
                    Fail(lineNo, "-> <getter> [<setter>]");
                m.cppName = names[0];
                m.cppSetter = names.size() == 2 ? names[1] : std::string();
                line = Trim(line.substr(0, arrow));
                w = Words(line);
            }
            // An indexed property lists its index parameters in parentheses.
            const size_t open = line.find('(');
            if (open != std::string::npos)
            {
                if (m.kind != "property")
                    Fail(lineNo, "only properties take index parameters");
                m.params = ParseParams(line.substr(open), lineNo);
                if (m.params.empty())
                    Fail(lineNo, "an indexed property has index parameters");
                w = Words(line.substr(0, open));
            }
            if (w.size() < 3)
                Fail(lineNo, m.kind + " <name> <type> ...");
            m.name = w[1];
            m.type = w[2];
            size_t from = 3;
            if (m.kind == "property")
            {
                if (w.size() < 4 || (w[3] != "get" && w[3] != "getset"))
                    Fail(lineNo, "property <name> <type> <get|getset> [static]");
                m.readOnly = w[3] == "get";
                from = 4;
            }
            for (size_t i = from; i < w.size(); ++i)
            {
                if (w[i] == "static")
                    m.isStatic = true;
                else if (w[i] == "readonly")
                    m.readOnly = true;
                else
                    Fail(lineNo, "unknown word " + w[i]);
            }
            if (c.arity > 0 && (m.kind == "field" || m.isStatic))
                Fail(lineNo, "a generic class binds instance properties, constructors and methods");
            if (m.kind == "field" && !m.cppSetter.empty() && (m.isStatic || m.readOnly))
                Fail(lineNo, "only a written instance field names a setter");
            (m.kind == "field" ? c.fields : c.properties).push_back(m);
            continue;
        }
        size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            Fail(lineNo, "parameters in parentheses");
        m.params = ParseParams(line.substr(open, close - open + 1), lineNo);
        std::string tail = Trim(line.substr(close + 1));
        if (tail.rfind("->", 0) == 0)
            m.cppName = Trim(tail.substr(2));
        if (tail.rfind("hand-written", 0) == 0)
        {
            const auto names = Words(tail.substr(12));
            if (m.kind != "method" || names.size() != 2)
                Fail(lineNo, "a method ends in \"hand-written <C++ callback> <header>\"");
            m.handWritten = names[0];
            m.handHeader = names[1];
        }
        else if (hand != std::string::npos)
            Fail(lineNo, "hand-written follows the parameters");
        auto head = Words(line.substr(0, open));
        if (m.kind == "ctor")
        {
            for (const Param& p : m.params)
                if (!p.contract.empty())
                    Fail(lineNo, "a constructor's parameters take no contracts: it has no value to keep");
            if (c.kind == "static")
                Fail(lineNo, "a static class has no constructor");
            if (c.arity > 0)
                for (const Param& p : m.params)
                    if (!p.defaultValue.empty())
                        Fail(lineNo, "members reached by reflection take no default values");
            // "-> <C++ member>" names the constructor's body, run on the
            // all-zero value: a struct built by a rule of its own (a
            // normalised ray direction, a box from centre and size).
            if (!m.cppName.empty() &&
                (c.kind != "struct" || c.cppType.empty() || c.arity > 0 || Words(m.cppName).size() != 1))
                Fail(lineNo, "only a struct's constructor names its C++ body, one member function");
            if (components && c.cppType.empty())
            {
                // Its parameters are the leading components, in order; the
                // others are 0. Overloads differ in count alone.
                if (m.params.size() > components->size())
                    Fail(lineNo, "a vector constructor takes at most its components");
                for (size_t i = 0; i < m.params.size(); ++i)
                {
                    const Param& p = m.params[i];
                    if (p.type != "float" || !p.mode.empty() || !p.defaultValue.empty() || p.name != (*components)[i])
                        Fail(lineNo, "a vector constructor takes its leading components as floats, in order, "
                                     "without default values");
                }
                for (const Member& other : c.ctors)
                    if (other.params.size() == m.params.size())
                        Fail(lineNo, "vector constructors are told apart by their argument count");
            }
            c.ctors.push_back(m);
            continue;
        }
        if (m.kind != "method" || head.size() < 3)
            Fail(lineNo, "method <name> <result> [static] (<parameters>)");
        m.name = head[1];
        m.type = head[2];
        m.isStatic = head.size() > 3 && head[3] == "static";
        // "Name`N": a generic method with N type parameters.
        const size_t tick = m.name.find('`');
        if (tick != std::string::npos)
        {
            m.genericArity = std::atoi(m.name.c_str() + tick + 1);
            m.name = m.name.substr(0, tick);
            if (m.genericArity < 1)
                Fail(lineNo, "a generic method has at least one type parameter");
        }
        if (c.arity > 0 && m.isStatic)
            Fail(lineNo, "a generic class binds instance properties, constructors and methods");
        if (Reflected(c, m))
            for (const Param& p : m.params)
                if (!p.defaultValue.empty())
                    Fail(lineNo, "members reached by reflection take no default values");
        if (m.genericArity > 0 && !m.handWritten.empty())
            Fail(lineNo, "a generic method is reached by reflection, not by hand-written code");
        if (m.cppName.empty())
            m.cppName = m.name;
        c.methods.push_back(m);
    }
    return classes;
}

// A base class must be a described class, and following the bases from any
// class must end: the glue chains the script prototypes along them.
void CheckParents(const std::vector<ClassDesc>& classes)
{
    for (const ClassDesc& c : classes)
    {
        size_t steps = 0;
        for (const ClassDesc* at = &c; !at->parent.empty(); ++steps)
        {
            auto parent = ClassesByName().find(at->parent);
            if (parent == ClassesByName().end())
                Fail(at->line, "the base class " + at->parent + " is not described");
            if (parent->second->kind != "class")
                Fail(at->line, "the base class " + at->parent + " is not a class");
            if (steps > classes.size())
                Fail(c.line, "the base classes of " + c.fullName + " form a loop");
            at = parent->second;
        }
    }
}

std::string Ident(const ClassDesc& c)
{
    return "JsBind_" + std::to_string(c.slot);
}

// A wrong-typed argument (or script code that threw while it was read)
// stops the call with an exception naming the member and the argument.
void EmitCheckArgument(std::ostream& o, const std::string& member, const std::string& argument,
                       const std::string& indent = "    ")
{
    o << indent << "js_bind_support::CheckArgument(\"" << member << "\", \"" << argument << "\");\n";
}

// Reads the parameters into locals p0.. as many as argc passes; ref values
// come from "Value", out arguments are stepped over.
void EmitContractCheck(std::ostream& o, const std::string& contract, const std::string& type, const std::string& where,
                       const std::string& value, const std::string& refuse, const std::string& indent, int line);

// A parameter's contract is checked once it is read (refuse keeps what the
// member had); warnings name it as "<Class>.<member>(<parameter>)".
void EmitReadParams(std::ostream& o, const std::vector<Param>& params, const std::string& argc,
                    const std::string& member, const std::string& where = std::string(),
                    const std::string& refuse = std::string(), int line = 0)
{
    for (size_t i = 0; i < params.size(); ++i)
    {
        const Param& p = params[i];
        const std::string t = CppType(p.type);
        const std::string v = std::string(1, 'p').append(std::to_string(i));
        // Scripts' null and undefined read as an empty text: a string that
        // must not be null is looked at before it is read.
        const bool absentTest = p.type == "string" && p.mode.empty() && !p.contract.empty();
        if (absentTest)
            o << "    const bool absent" << i << " = "
              << (p.defaultValue.empty() ? "" : argc + " > " + std::to_string(i) + " && ")
              << "(JsNativeApi::GetValueType(0) & 3) != 0;\n";
        // The glue passes a fill parameter's array in a holder, as a ref
        // one, and copies the holder's elements back into the array.
        if (p.mode == "ref" || p.mode == "fill")
            o << "    const int32_t at" << i << " = JsNativeApi::GetArgIndex();\n    " << t << " " << v << " = ReadArg<"
              << t << ">(1);\n";
        else if (p.mode == "out")
            o << "    const int32_t at" << i << " = JsNativeApi::IncArgIndex();\n    " << t << " " << v << "{};\n";
        else if (!p.defaultValue.empty())
            o << "    " << t << " " << v << " = " << argc << " > " << i << " ? ReadArg<" << t << ">(0) : " << t << "("
              << p.defaultValue << ");\n";
        else
            o << "    " << t << " " << v << " = ReadArg<" << t << ">(0);\n";
        if (p.mode != "out")
            EmitCheckArgument(o, member, p.name);
        if (p.mode == "out" && !p.contract.empty())
            Fail(line, "an out parameter takes no contract");
        EmitContractCheck(o, p.contract, p.type, where + "(" + p.name + ")",
                          absentTest ? "(absent" + std::to_string(i) + " ? nullptr : " + v + ")" : v, refuse, "    ",
                          line);
    }
}

void EmitWriteBack(std::ostream& o, const std::vector<Param>& params)
{
    for (size_t i = 0; i < params.size(); ++i)
        if (!params[i].mode.empty())
            o << "    JsNativeApi::SetArgIndex(at" << i << ");\n    WriteResult<" << CppType(params[i].type) << ">(1, p"
              << i << ");\n";
}

std::string ArgList(const std::vector<Param>& params)
{
    std::string s;
    for (size_t i = 0; i < params.size(); ++i)
        s += (i ? ", p" : "p") + std::to_string(i);
    return s;
}

// Refuses an argument count the member does not accept: a silent success hid
// script faults.
void EmitArgcCheck(std::ostream& o, const std::vector<Param>& params, const std::string& name, int extra)
{
    size_t required = 0;
    for (const Param& p : params)
        if (p.defaultValue.empty())
            ++required;
    o << "    if (argc < " << required + extra << " || argc > " << params.size() + extra << ")\n"
      << "        js_bind_support::WrongArgumentCount(\"" << name << "\", argc);\n";
}

void EmitReceiver(std::ostream& o, const ClassDesc& c)
{
    if (c.kind == "struct")
        o << "    " << c.cppType << " self = ro2ded::Unbox<" << c.cppType << ">(context.Receiver(ro2ded::ClassOf<"
          << c.cppType << ">()));\n";
    else
        o << "    auto* self = static_cast<" << c.cppType << "*>(context.Receiver(ro2ded::ClassOf<" << c.cppType
          << ">()));\n";
}

std::string SelfAccess(const ClassDesc& c)
{
    return c.kind == "struct" ? "self." : "self->";
}

void EmitStructWriteBack(std::ostream& o, const ClassDesc& c)
{
    if (c.kind == "struct")
        o << "    JsRuntime::ReplaceValueObject(context.thisObjectId, ro2ded::Box(self));\n";
}

// The signature record of a member reached by reflection: kept in the
// generated unit's statics, with the lookup's last find.
void EmitSignature(std::ostream& o, const ClassDesc& c, const Member& m, const std::string& id, const std::string& name)
{
    o << "const char* const k" << id << "Parameters[] = {";
    for (size_t i = 0; i < m.params.size(); ++i)
        o << (i ? ", " : "") << "\"" << (m.params[i].mode.empty() ? "" : m.params[i].mode + " ") << m.params[i].type
          << "\"";
    // A property's type follows its index parameters.
    if (m.kind == "property")
        o << (m.params.empty() ? "" : ", ") << "\"" << m.type << "\"";
    else if (m.params.empty())
        o << "nullptr";
    o << "};\nJsMemberSignature k" << id << "Signature{\"" << name << "\", \"" << c.fullName << "\", k" << id
      << "Parameters, " << m.params.size() << ", " << m.genericArity << ", " << (m.isStatic ? "true" : "false")
      << "};\n";
}

// A float or vector field takes no NaN or infinity from a script: the value
// is refused with a warning naming the field.
void EmitCheckFiniteField(std::ostream& o, const std::string& member, const std::string& type)
{
    if (type == "float" || type == "double" || type == "Vector2" || type == "Vector3")
        o << "        if (!js_bind_support::IsFiniteField(\"" << member << "\", value))\n            return;\n";
}

// The class as warnings name it: without its namespace, a nested class after
// its outer one ("ParticleSystem.MainModule").
std::string ShortClassName(const ClassDesc& c)
{
    const size_t dot = c.fullName.rfind('.', c.fullName.find('/'));
    std::string name = dot == std::string::npos ? c.fullName : c.fullName.substr(dot + 1);
    for (char& ch : name)
        if (ch == '/')
            ch = '.';
    return name.substr(0, name.find('`'));
}

std::string ContractBound(double bound)
{
    if (bound == std::numeric_limits<double>::infinity())
        return "std::numeric_limits<double>::infinity()";
    if (bound == -std::numeric_limits<double>::infinity())
        return "-std::numeric_limits<double>::infinity()";
    char text[40];
    std::snprintf(text, sizeof(text), "%.17g", bound);
    return text;
}

// Emits, in a block of its own, the check of a value a script gives against
// the member's contract: one out-of-line call that warns and answers false,
// then refuse (the statement that keeps what the member had). The contract
// must fit the type: numbers and enumerations take the numeric kinds and
// [enum], vectors and other bound structs of floats the numeric kinds, each
// component, references [notnull].
void EmitContractCheck(std::ostream& o, const std::string& contract, const std::string& type, const std::string& where,
                       const std::string& value, const std::string& refuse, const std::string& indent, int line)
{
    if (contract.empty())
        return;
    ValueContractWords words;
    std::string error;
    if (!ParseValueContract(contract, words, error))
        Fail(line, error);
    if (!words.name.empty())
        Fail(line, "a member's or parameter's contract takes no name: " + contract);
    if (words.contract.kind == ValueContract::kNone)
        Fail(line, "[any] checks nothing: leave the contract out");
    static const std::set<std::string> kNumbers = {"sbyte", "byte", "short", "ushort", "int",
                                                   "uint",  "long", "ulong", "float",  "double"};
    static const std::set<std::string> kWhole = {"sbyte", "byte", "short", "ushort", "int", "uint", "long", "ulong"};
    const bool isEnum = EnumsByName().count(type) != 0;
    auto described = ClassesByName().find(type);
    const bool isStruct = type == "Vector2" || type == "Vector3" ||
                          (described != ClassesByName().end() && described->second->kind == "struct");
    const bool isNumber = kNumbers.count(type) != 0 || isEnum;
    const bool isReference = !isNumber && !isStruct && type != "bool" && type != "char" && type != "jsobject";
    const ValueContract::Kind kind = words.contract.kind;
    std::string test;
    std::string values;
    if (kind == ValueContract::kNotNull)
    {
        if (!isReference)
            Fail(line, "[notnull] is for references and strings, not " + type);
        test = "KeepsReferenceContract(\"" + where + "\", " + value + ", kContract, \"" +
               (type == "string" ? "a string" : "an object") + "\")";
    }
    else if (kind == ValueContract::kEnum)
    {
        auto enumeration = EnumsByName().find(words.enumName);
        if (enumeration == EnumsByName().end())
            Fail(line, "[enum " + words.enumName + "] names no declared enum");
        if (!(isEnum || kWhole.count(type) != 0))
            Fail(line, "[enum] is for whole numbers and enumerations, not " + type);
        for (const auto& listed : enumeration->second.values)
            values += (values.empty() ? "" : ", ") + std::to_string(listed.second) + "LL";
        if (values.empty())
            Fail(line, "the enum " + words.enumName + " lists no values");
        test = "KeepsContract(\"" + where + "\", double(int64_t(" + value + ")), kContract)";
    }
    else if (isNumber)
        test = "KeepsContract(\"" + where + "\", " + (type == "float" ? "float(" : "double(") + value + "), kContract)";
    else if (isStruct)
        test = "js_bind_support::KeepsComponents(\"" + where + "\", " + value + ", kContract)";
    else
        Fail(line, contract + " is for numbers and vectors, not " + type);
    o << indent << "{\n";
    static const char* const kKinds[] = {"kNone", "kFinite", "kRange", "kNotNull", "kEnum", "kNotNaN"};
    if (!values.empty())
        o << indent << "    static constexpr int64_t kValues[] = {" << values << "};\n";
    std::string enumName = words.enumName.substr(words.enumName.find_last_of("./") + 1);
    o << indent << "    static constexpr ValueContract kContract{ValueContract::" << kKinds[kind] << ", "
      << ContractBound(words.contract.low) << ", " << ContractBound(words.contract.high) << ", "
      << (values.empty() ? "nullptr, nullptr, 0" : "\"" + enumName + "\", kValues, int(std::size(kValues))") << "};\n"
      << indent << "    if (!" << test << ")\n"
      << indent << "        " << refuse << "\n"
      << indent << "}\n";
}

bool HasFillParameter(const Member& m)
{
    return std::any_of(m.params.begin(), m.params.end(), [](const Param& p) { return p.mode == "fill"; });
}

void EmitClass(std::ostream& o, const ClassDesc& c)
{
    const std::string id = Ident(c);
    // The write-back of a fill parameter is the generated method's: a
    // reflected or hand-written member would never see the holder.
    for (const auto* list : {&c.properties, &c.ctors, &c.methods})
        for (const Member& m : *list)
            if (HasFillParameter(m) && (m.kind != "method" || !m.handWritten.empty() || Reflected(c, m)))
                Fail(m.line, "a fill parameter is for generated methods only");
    o << "namespace " << id << "\n{\n";
    for (size_t i = 0; i < c.fields.size(); ++i)
    {
        const Member& m = c.fields[i];
        const std::string t = CppType(m.type);
        o << "void Field" << i << "(JsCallContext& context)\n{\n";
        const std::string member = m.cppName.empty() ? m.name : m.cppName;
        std::string target = m.isStatic ? c.cppType + "::" + member : SelfAccess(c) + member;
        if (!m.isStatic && !m.readOnly)
        {
            const bool absentTest = m.type == "string" && !m.contract.empty();
            o << "    if (!context.isGet)\n    {\n"
              << (absentTest ? "        const bool absent = (JsNativeApi::GetValueType(0) & 3) != 0;\n" : "")
              << "        " << t << " value = ReadArg<" << t << ">(0);\n";
            EmitCheckArgument(o, c.fullName + "." + m.name, "value", "        ");
            EmitContractCheck(o, m.contract, m.type, ShortClassName(c) + "." + m.name,
                              absentTest ? "(absent ? nullptr : value)" : "value", "return;", "        ", m.line);
            if (m.contract.empty())
                EmitCheckFiniteField(o, c.fullName + "." + m.name, m.type);
            o << "    ";
            EmitReceiver(o, c);
            if (m.cppSetter.empty())
                o << "        " << target << " = value;\n    ";
            else
                o << "        " << SelfAccess(c) << m.cppSetter << "(value);\n    ";
            EmitStructWriteBack(o, c);
            o << "        return;\n    }\n";
        }
        else if (m.isStatic && !m.readOnly)
        {
            o << "    if (!context.isGet)\n    {\n        " << t << " value = ReadArg<" << t << ">(0);\n";
            EmitCheckArgument(o, c.fullName + "." + m.name, "value", "        ");
            EmitContractCheck(o, m.contract, m.type, ShortClassName(c) + "." + m.name, "value", "return;", "        ",
                              m.line);
            if (m.contract.empty())
                EmitCheckFiniteField(o, c.fullName + "." + m.name, m.type);
            o << "        " << target << " = value;\n        return;\n    }\n";
        }
        if (m.readOnly && !m.contract.empty())
            Fail(m.line, "a read-only field takes no contract");
        if (!m.isStatic)
            EmitReceiver(o, c);
        o << "    WriteResult<" << t << ">(0, " << target << ");\n}\n";
    }
    for (size_t i = 0; i < c.properties.size(); ++i)
    {
        const Member& m = c.properties[i];
        if (c.arity > 0 || m.readOnly)
            for (const std::string& contract :
                 [&m]
                 {
                     std::vector<std::string> all{m.contract};
                     for (const Param& p : m.params)
                         all.push_back(p.contract);
                     return all;
                 }())
                if (!contract.empty())
                    Fail(m.line, c.arity > 0 ? "members reached by reflection take no contracts"
                                             : "a read-only property takes no contract");
        if (c.arity > 0)
        {
            EmitSignature(o, c, m, "Property" + std::to_string(i), m.name);
            o << "void Property" << i
              << "(JsCallContext& context)\n{\n    JsRuntime::AccessReflectedProperty(context, kProperty" << i
              << "Signature, " << (m.readOnly ? "false" : "true") << ");\n}\n";
            continue;
        }
        const std::string t = CppType(m.type);
        const std::string owner = m.isStatic ? c.cppType + "::" : SelfAccess(c);
        // Index arguments come first, then the new value.
        const std::string index = ArgList(m.params);
        o << "void Property" << i << "(JsCallContext& context)\n{\n";
        EmitReadParams(o, m.params, "0", c.fullName + "." + m.name, ShortClassName(c) + "." + m.name, "return;",
                       m.line);
        if (!m.readOnly)
        {
            o << "    if (!context.isGet)\n    {\n        " << t << " value = ReadArg<" << t << ">(0);\n";
            EmitCheckArgument(o, c.fullName + "." + m.name, "value", "        ");
            EmitContractCheck(o, m.contract, m.type, ShortClassName(c) + "." + m.name, "value", "return;", "        ",
                              m.line);
            if (!m.isStatic)
                EmitReceiver(o, c);
            o << "        " << owner << (m.cppSetter.empty() ? "set_" + m.name : m.cppSetter) << "(" << index
              << (index.empty() ? "" : ", ") << "value);\n";
            if (!m.isStatic)
                EmitStructWriteBack(o, c);
            o << "        return;\n    }\n";
        }
        if (!m.isStatic)
            EmitReceiver(o, c);
        o << "    WriteResult<" << t << ">(0, " << owner << (m.cppName.empty() ? "get_" + m.name : m.cppName) << "("
          << index << "));\n}\n";
    }
    for (size_t i = 0; i < c.ctors.size(); ++i)
    {
        const Member& m = c.ctors[i];
        if (c.cppType.empty() && ScriptVectorComponents(c.fullName))
            break;
        if (c.arity > 0)
        {
            EmitSignature(o, c, m, "Ctor" + std::to_string(i), ".ctor");
            o << "bool Ctor" << i << "(JsCallContext&, int32_t argc)\n{\n    return JsRuntime::ConstructReflected(kCtor"
              << i << "Signature, argc);\n}\n";
            continue;
        }
        o << "bool Ctor" << i << "(JsCallContext&, int32_t argc)\n{\n"
          << "    const int32_t id = JsNativeApi::GetObjectId(0);\n    JsNativeApi::AttachFinalizer(id);\n";
        EmitArgcCheck(o, m.params, c.fullName + " constructor", 1);
        EmitReadParams(o, m.params, "(argc - 1)", c.fullName + " constructor");
        if (c.kind == "struct" && !m.cppName.empty())
            o << "    " << c.cppType << " value{};\n    value." << m.cppName << "(" << ArgList(m.params)
              << ");\n    JsRuntime::AddObjectMapping(id, ro2ded::Box(value), false);\n";
        else if (c.kind == "struct")
            o << "    JsRuntime::AddObjectMapping(id, ro2ded::Box(" << c.cppType << "{" << ArgList(m.params)
              << "}), false);\n";
        else
            o << "    JsRuntime::AddObjectMapping(id, ro2ded::New<" << c.cppType << ">(" << ArgList(m.params)
              << "), false);\n";
        o << "    return true;\n}\n";
    }
    for (size_t i = 0; i < c.methods.size(); ++i)
    {
        const Member& m = c.methods[i];
        for (const Param& p : m.params)
            if (!p.contract.empty() && (!m.handWritten.empty() || Reflected(c, m)))
                Fail(m.line, "hand-written members and members reached by reflection take no contracts");
        if (!m.handWritten.empty())
            continue;
        if (Reflected(c, m))
        {
            EmitSignature(o, c, m, "Method" + std::to_string(i), m.name);
            o << "bool Method" << i
              << "(JsCallContext& context, int32_t argc)\n{\n    return JsRuntime::CallReflectedMethod(context, kMethod"
              << i << "Signature, argc);\n}\n";
            continue;
        }
        o << "bool Method" << i << "(JsCallContext& context, int32_t argc)\n{\n    (void)context;\n";
        EmitArgcCheck(o, m.params, c.fullName + "." + m.name, 0);
        // A refused argument leaves the call undone; a result is its type's
        // default.
        const std::string refuse =
            m.type == "void" ? "return true;" : "{ WriteResult<" + CppType(m.type) + ">(0, {}); return true; }";
        EmitReadParams(o, m.params, "argc", c.fullName + "." + m.name, ShortClassName(c) + "." + m.name, refuse,
                       m.line);
        if (!m.isStatic)
            EmitReceiver(o, c);
        std::string call = (m.isStatic ? c.cppType + "::" : SelfAccess(c)) + m.cppName + "(" + ArgList(m.params) + ")";
        if (m.type == "void")
            o << "    " << call << ";\n";
        else
            o << "    " << CppType(m.type) << " result = " << call << ";\n";
        if (!m.isStatic)
            EmitStructWriteBack(o, c);
        if (m.type != "void")
            o << "    WriteResult<" << CppType(m.type) << ">(0, result);\n";
        EmitWriteBack(o, m.params);
        o << "    return true;\n}\n";
    }
    o << "} // namespace " << id << "\n\n";
}

void EmitRegistration(std::ostream& o, const ClassDesc& c)
{
    const std::string id = Ident(c);
    o << "void " << id << "_Register()\n{\n    JsClassCallbacks record;\n";
    if (!c.cppType.empty())
        o << "    record.typeOf = js_bind_support::TypeOf<" << c.cppType << ">();\n";
    o << "    record.typeName = \"" << c.fullName << "\";\n";
    // A list a member takes is closed here: a script makes one through the
    // generic class only once its closed class exists.
    std::set<std::string> lists;
    for (const auto* list : {&c.fields, &c.properties, &c.ctors, &c.methods})
        for (const Member& m : *list)
        {
            if (!m.handWritten.empty())
                continue;
            std::vector<std::string> types{m.type};
            for (const Param& p : m.params)
                types.push_back(p.type);
            for (const std::string& t : types)
                if (t.compare(0, 5, "List<") == 0)
                    lists.insert(CppType(t));
        }
    for (const std::string& t : lists)
        o << "    (void)ro2ded::ClassOf<std::remove_pointer_t<" << t << ">>();\n";
    // Each list sized once to its members: grown push by push, a list would
    // keep up to half again its room and leave its outgrown blocks behind.
    const size_t ctorCount = c.cppType.empty() && ScriptVectorComponents(c.fullName) ? 0 : c.ctors.size();
    const std::pair<const char*, size_t> counts[] = {
        {"fields", c.fields.size()},
        {"properties", c.properties.size()},
        {"constructors", ctorCount},
        {"methods", c.methods.size()},
    };
    for (const auto& [list, count] : counts)
        if (count > 1)
            o << "    record." << list << ".reserve(" << count << ");\n";
    for (size_t i = 0; i < c.fields.size(); ++i)
        o << "    record.fields.push_back(&" << id << "::Field" << i << ");\n";
    for (size_t i = 0; i < c.properties.size(); ++i)
        o << "    record.properties.push_back(&" << id << "::Property" << i << ");\n";
    for (size_t i = 0; i < ctorCount; ++i)
        o << "    record.constructors.push_back({&" << id << "::Ctor" << i << ", \".ctor\"});\n";
    for (size_t i = 0; i < c.methods.size(); ++i)
        o << "    record.methods.push_back({&"
          << (c.methods[i].handWritten.empty() ? id + "::Method" + std::to_string(i) : c.methods[i].handWritten)
          << ", \"" << c.methods[i].name << "\"});\n";
    o << "    JsRuntime::registeredClasses().push_back(std::move(record));\n}\n\n";
}

// The argument counts a member accepts; a generic method's type names come
// first and count too.
std::pair<size_t, size_t> Counts(const Member& m, size_t typeNames)
{
    size_t required = 0;
    for (const Param& p : m.params)
        if (p.defaultValue.empty())
            ++required;
    return {required + typeNames + m.genericArity, m.params.size() + typeNames + m.genericArity};
}

std::string ParameterClass(const std::string& type);

// A script test that an argument can stand for a parameter of that type.
std::string ArgumentTest(const std::string& type, const std::string& v)
{
    static const std::set<std::string> kWhole = {"sbyte", "byte", "short", "ushort", "int", "uint", "long", "ulong"};
    if (kWhole.count(type))
        return "(typeof " + v + " === 'number' && " + v + " % 1 === 0)";
    if (type == "float" || type == "double")
        return "typeof " + v + " === 'number'";
    if (type == "bool")
        return "typeof " + v + " === 'boolean'";
    if (type == "string")
        return "(" + v + " === null || typeof " + v + " === 'string')";
    if (type == "object")
        return "true";
    if (type.size() > 2 && type.compare(type.size() - 2, 2, "[]") == 0)
    {
        // Arrays of numbers, texts or flags are told apart by their elements
        // (an int[] overload beside a float[] one takes whole numbers only).
        const std::string element = type.substr(0, type.size() - 2);
        std::string each;
        if (kWhole.count(element))
            each = "typeof e === 'number' && e % 1 === 0";
        else if (element == "float" || element == "double")
            each = "typeof e === 'number'";
        else if (element == "string")
            each = "e === null || typeof e === 'string'";
        else if (element == "bool")
            each = "typeof e === 'boolean'";
        if (each.empty())
            return "(" + v + " === null || Array.isArray(" + v + "))";
        return "(" + v + " === null || (Array.isArray(" + v + ") && " + v + ".every(function (e) { return " + each +
               "; })))";
    }
    // A type crosses as the bound class itself, whose own prototype names
    // its managed class, so a Type overload beside a string one (a class
    // beside a name) is told apart.
    if (type == "System.Type")
        return "(" + v + " === null || (typeof " + v + " === 'function' && typeof " + v +
               ".prototype === 'object' && Object.prototype.hasOwnProperty.call(" + v + ".prototype, '_fullname')))";
    // A list's mirror names its element type: overloads over lists of
    // different elements (colours beside 32-bit colours) are told apart.
    {
        std::string name;
        std::vector<std::string> args;
        if (SplitGeneric(type, name, args) && name == "List" && args.size() == 1)
        {
            const std::string element = ParameterClass(args[0]);
            if (!element.empty())
                return "(" + v + " === null || (typeof " + v + " === 'object' && " + v + "._elementtype === '" +
                       element + "'))";
        }
    }
    // Vectors are plain objects with numbers: they are told apart from the
    // bound structs (a Ray, a hit record's holder) that share a count.
    if (type == "Vector2" || type == "Vector3")
        return "(" + v + " !== null && typeof " + v + " === 'object' && typeof " + v + ".x === 'number')";
    // A delegate is a script function, or the mirror of a managed one; the
    // mirror of a described class is not, so an overload taking that class
    // (an event record beside a callback) is reached by its objects.
    std::string name;
    std::vector<std::string> args;
    static const std::set<std::string> kDelegates = {"Action", "Func", "Predicate", "Comparison"};
    if (DelegatesByName().count(type) != 0 || (SplitGeneric(type, name, args) && kDelegates.count(name) != 0))
        return "(" + v + " === null || typeof " + v + " === 'function' || (typeof " + v + " === 'object' && typeof " +
               v + "._fullname !== 'string'))";
    // An enumeration takes only its listed values, so a member taking a
    // number of the same count (an angle beside a space) tells them apart.
    auto enumeration = EnumsByName().find(type);
    if (enumeration != EnumsByName().end())
    {
        std::string listed;
        for (const auto& value : enumeration->second.values)
            listed += (listed.empty() ? "" : " || ") + v + " === " + std::to_string(value.second);
        return "(typeof " + v + " === 'number' && (" + (listed.empty() ? "false" : listed) + "))";
    }
    // A bound class takes its own objects (a vector is a plain object).
    auto described = ClassesByName().find(type);
    if (described != ClassesByName().end() && described->second->kind == "class" && !described->second->cppType.empty())
        return "(" + v + " === null || " + v + " instanceof slot(" + std::to_string(described->second->slot) + "))";
    return "(" + v + " === null || (typeof " + v + " === 'object' && !Array.isArray(" + v + ")))";
}

// The class a parameter of that type takes, as script objects name theirs
// in "_fullname"; empty for numbers, texts, arrays, delegates, enumerations
// and object, which carry no class.
std::string ParameterClass(const std::string& type)
{
    if (type == "Vector2" || type == "Vector3")
        return "DazazEngine." + type;
    if (DelegatesByName().count(type) != 0 || EnumsByName().count(type) != 0)
        return {};
    if (ClassesByName().count(type) != 0 || PassedTypesByName().count(type) != 0)
        return type;
    return {};
}

// Overloads are told apart by the number of arguments the script passes;
// several of one count by the types of those arguments, the first that fits
// in declaration order (the last of them takes whatever is left). An argument
// that names its class (a value object's or a mirror's "_fullname") passes
// over an overload whose parameter is of another class for one whose is
// that class; when no overload takes every argument's class, the choice
// stays the first that fits.
// The call of one overload with the argument list args: a member with fill
// parameters goes through the glue's fillCall, which hands those arrays over
// in holders and copies what the callee wrote back into them.
std::string CallOf(const std::string& callHead, size_t index, const std::string& callTail, const Member& m,
                   const std::string& args, size_t typeNames)
{
    const std::string head = callHead + std::to_string(index) + callTail;
    std::string at;
    const size_t first = typeNames + static_cast<size_t>(m.genericArity);
    for (size_t p = 0; p < m.params.size(); ++p)
        if (m.params[p].mode == "fill")
            at += (at.empty() ? "" : ", ") + std::to_string(first + p);
    if (at.empty())
        return "CS.Call.apply(CS, " + head + ".concat(" + args + "))";
    return "fillCall(" + head + ", " + args + ", [" + at + "])";
}

// Whether the script passes the argument itself (not a holder).
bool PassedAsIs(const Param& p)
{
    return p.mode.empty() || p.mode == "fill";
}

void EmitOverloadSwitch(std::ostream& o, const std::vector<std::pair<size_t, const Member*>>& entries,
                        const std::string& callHead, const std::string& callTail, size_t typeNames = 0)
{
    // One overload takes every count: nothing to tell apart.
    if (entries.size() == 1)
    {
        o << "function () { return "
          << CallOf(callHead, entries.front().first, callTail, *entries.front().second,
                    "Array.prototype.slice.call(arguments)", typeNames)
          << "; }";
        return;
    }
    o << "function () {\n    var a = Array.prototype.slice.call(arguments);\n    switch (a.length) {\n";
    std::map<size_t, std::vector<std::pair<size_t, const Member*>>> byCount;
    for (const auto& [index, m] : entries)
    {
        auto [lo, hi] = Counts(*m, typeNames);
        for (size_t n = lo; n <= hi; ++n)
            byCount[n].push_back({index, m});
    }
    for (const auto& [n, candidates] : byCount)
    {
        o << "    case " << n << ":\n";
        // The loose test of one overload: each argument could be of its
        // parameter's type.
        const size_t count = n;
        auto looseTest = [&](const Member* m)
        {
            std::string test;
            const size_t first = typeNames + static_cast<size_t>(m->genericArity);
            for (size_t p = 0; p < m->params.size() && first + p < count; ++p)
            {
                const std::string v = "a[" + std::to_string(first + p) + "]";
                // A ref or out argument is a holder object ("Value").
                test += (test.empty() ? "" : " && ") + (PassedAsIs(m->params[p])
                                                            ? ArgumentTest(m->params[p].type, v)
                                                            : "(" + v + " !== null && typeof " + v + " === 'object')");
            }
            return test;
        };
        // First the overloads whose parameter classes the arguments' own
        // classes match.
        std::vector<std::string> classTests;
        bool anyClass = false;
        for (const auto& [index, m] : candidates)
        {
            std::string test;
            const size_t first = typeNames + static_cast<size_t>(m->genericArity);
            for (size_t p = 0; p < m->params.size() && first + p < n; ++p)
            {
                const std::string klass = PassedAsIs(m->params[p]) ? ParameterClass(m->params[p].type) : "";
                if (!klass.empty())
                    test += (test.empty() ? "" : " && ") + std::string("isA(a[") + std::to_string(first + p) + "], '" +
                            klass + "')";
            }
            anyClass = anyClass || !test.empty();
            classTests.push_back(test);
        }
        for (size_t k = 0; anyClass && candidates.size() > 1 && k < candidates.size(); ++k)
        {
            const auto& [index, m] = candidates[k];
            std::string test = classTests[k];
            if (k + 1 < candidates.size())
            {
                const std::string loose = looseTest(m);
                test += (test.empty() || loose.empty() ? "" : " && ") + loose;
            }
            if (test.empty())
                break;
            o << "        if (" << test << ") return " << CallOf(callHead, index, callTail, *m, "a", typeNames)
              << ";\n";
        }
        for (size_t k = 0; k < candidates.size(); ++k)
        {
            const auto& [index, m] = candidates[k];
            const std::string test = k + 1 < candidates.size() ? looseTest(m) : std::string();
            o << "        " << (test.empty() ? "" : "if (" + test + ") ") << "return "
              << CallOf(callHead, index, callTail, *m, "a", typeNames) << ";\n";
            if (test.empty())
                break;
        }
    }
    o << "    default: return "
      << CallOf(callHead, entries.front().first, callTail, *entries.front().second, "a", typeNames) << ";\n    }\n}";
}

// The marker line of glue.js that the bound classes are written in place of.
constexpr std::string_view kGlueMarker = "/* The bound classes, written by the generator. */\n";

// Script class names as the runtime makes them: nesting by '.', generic
// arity after '$'.
std::string ScriptPath(const std::string& fullName)
{
    std::string path = fullName;
    for (char& ch : path)
        if (ch == '/')
            ch = '.';
        else if (ch == '`')
            ch = '$';
    return path;
}

void EmitMirrorsGlue(std::ostream& o)
{
    // The mirrors of managed enumerators and of delegates not made over a
    // script function (the runtime's JsRuntime::kEnumeratorClass and
    // kDelegateClass): members hand them out, scripts hand them back.
    for (const char* mirror : {"JsEnumerator", "JsDelegate"})
        o << "(function () { var C = function () {}; C.prototype._fullname = '" << mirror << "'; C.ctor = C; global['"
          << mirror << "'] = C; })();\n";
}

void EmitDelegatesGlue(std::ostream& o)
{
    // A declared delegate is made from a script function, which is what
    // crosses to the managed side as that delegate.
    for (const auto& [name, d] : DelegatesByName())
        o << "(function () { var at = ns('" << name << "'); at.owner[at.name] = function (f) { return f; }; })();\n";
}

void EmitEnumsGlue(std::ostream& o)
{
    for (const auto& [name, e] : EnumsByName())
    {
        // An enumeration nested in a class sits on that class's script name.
        std::string path = name;
        for (char& ch : path)
            if (ch == '/')
                ch = '.';
        o << "(function () { var at = ns('" << path << "'); at.owner[at.name] = Object.freeze({";
        for (size_t i = 0; i < e.values.size(); ++i)
            o << (i ? ", " : "") << e.values[i].first << ": " << e.values[i].second;
        o << "}); })();\n";
    }
}

// The body of a class's script constructor.
void EmitConstructorGlue(std::ostream& o, const ClassDesc& c, const std::string& s)
{
    const std::vector<std::string>* components = ScriptVectorComponents(c.fullName);
    if (!c.ctors.empty() && components && c.cppType.empty())
    {
        // As the binding makes a vector: its components own numbers; a
        // count no constructor takes leaves them unset, as a bound
        // constructor does nothing then.
        o << "  switch (arguments.length) {\n";
        for (const Member& m : c.ctors)
        {
            o << "  case " << m.params.size() << ":";
            for (size_t k = 0; k < components->size(); ++k)
                o << " this." << (*components)[k] << " = "
                  << (k < m.params.size() ? "arguments[" + std::to_string(k) + "]" : std::string("0")) << ";";
            o << " break;\n";
        }
        o << "  }\n";
    }
    else if (!c.ctors.empty())
    {
        o << "  var ctor = ";
        std::vector<std::pair<size_t, const Member*>> entries;
        for (size_t i = 0; i < c.ctors.size(); ++i)
            entries.push_back({i, &c.ctors[i]});
        EmitOverloadSwitch(o, entries, "[" + std::to_string(JsCallOp::Construct) + ", " + s + ", ", ", true, this]",
                           static_cast<size_t>(c.arity));
        o << ";\n  ctor.apply(this, arguments);\n";
    }
}

// A class's fields and properties, each an accessor that calls across.
void EmitFieldsAndPropertiesGlue(std::ostream& o, const ClassDesc& c, const std::string& s)
{
    for (size_t i = 0; i < c.fields.size(); ++i)
    {
        const Member& m = c.fields[i];
        const std::string target = m.isStatic ? "C" : "C.prototype";
        const std::string recv = m.isStatic ? "true" : "false, this";
        o << "Object.defineProperty(" << target << ", '" << m.name << "', { get: function () { return CS.Call("
          << JsCallOp::GetField << ", " << s << ", " << i << ", " << recv << "); }, set: function (v) { CS.Call("
          << JsCallOp::SetField << ", " << s << ", " << i << ", " << recv << ", v); } });\n";
    }
    for (size_t i = 0; i < c.properties.size(); ++i)
    {
        const Member& m = c.properties[i];
        const std::string target = m.isStatic ? "C" : "C.prototype";
        const std::string recv = m.isStatic ? "true" : "false, this";
        if (!m.params.empty())
        {
            // An indexed property is read and written through functions
            // taking the index arguments (then the new value).
            for (int op : {JsCallOp::GetProperty, JsCallOp::SetProperty})
                o << target << "." << (op == JsCallOp::GetProperty ? "get_" : "set_") << m.name
                  << " = function () { return CS.Call.apply(CS, [" << op << ", " << s << ", " << i << ", " << recv
                  << "].concat(Array.prototype.slice.call(arguments))); };\n";
            continue;
        }
        o << "Object.defineProperty(" << target << ", '" << m.name << "', { get: function () { return CS.Call("
          << JsCallOp::GetProperty << ", " << s << ", " << i << ", " << recv << "); }, set: function (v) { CS.Call("
          << JsCallOp::SetProperty << ", " << s << ", " << i << ", " << recv << ", v); } });\n";
    }
}

// A class's methods, each name one function choosing among its overloads.
void EmitMethodsGlue(std::ostream& o, const ClassDesc& c, const std::string& s)
{
    std::map<std::pair<std::string, bool>, std::vector<std::pair<size_t, const Member*>>> byName;
    for (size_t i = 0; i < c.methods.size(); ++i)
        byName[{c.methods[i].name, c.methods[i].isStatic}].push_back({i, &c.methods[i]});
    for (const auto& [key, entries] : byName)
    {
        o << (key.second ? "C." : "C.prototype.") << key.first << " = ";
        EmitOverloadSwitch(o, entries, "[" + std::to_string(JsCallOp::CallMethod) + ", " + s + ", ",
                           key.second ? ", true]" : ", false, this]");
        o << ";\n";
    }
}

// A class, made on first use at its owner and name.
void EmitClassGlue(std::ostream& o, const ClassDesc& c, const std::string& owner, const std::string& name)
{
    const std::string s = std::to_string(c.slot);
    const int parent = c.parent.empty() ? -1 : ClassesByName().at(c.parent)->slot;
    o << "lazy(" << s << ", " << owner << ", '" << name << "', " << parent
      << ", function () {\nvar C = function () {\n";
    EmitConstructorGlue(o, c, s);
    o << "};\nC.prototype._fullname = '" << c.fullName << "';\n";
    EmitFieldsAndPropertiesGlue(o, c, s);
    EmitMethodsGlue(o, c, s);
    // Vectors are plain data: no end of chain for them.
    o << "C.ctor = C;\nreturn C;\n}" << (ScriptVectorComponents(c.fullName) ? "" : ", true") << ");\n";
}

// Every class at its owner: a plain namespace's object looked up once, where
// its first class needs it.
void EmitClassesGlue(std::ostream& o, const std::vector<ClassDesc>& classes)
{
    // A namespace is plain when nothing described sits at it or at a name it
    // lies in: its object is looked up once, where its first class needs it.
    std::set<std::string> named;
    for (const auto& [name, d] : DelegatesByName())
        named.insert(ScriptPath(name));
    for (const auto& [name, e] : EnumsByName())
        named.insert(ScriptPath(name));
    for (const ClassDesc& c : classes)
        named.insert(ScriptPath(c.fullName));
    std::map<std::string, std::string> spaces;
    for (const ClassDesc& c : classes)
    {
        const std::string path = ScriptPath(c.fullName);
        const size_t dot = path.rfind('.');
        const std::string space = dot == std::string::npos ? std::string() : path.substr(0, dot);
        bool plain = true;
        for (size_t at = 0; plain && at != std::string::npos && !space.empty();)
        {
            at = space.find('.', at + 1);
            plain = named.count(space.substr(0, at)) == 0;
        }
        std::string owner = "null";
        std::string name = path;
        if (plain)
        {
            auto known = spaces.find(space);
            if (known == spaces.end())
            {
                known = spaces.emplace(space, "space" + std::to_string(spaces.size())).first;
                o << "var " << known->second << " = " << (space.empty() ? "global" : "space('" + space + "')") << ";\n";
            }
            owner = known->second;
            name = path.substr(dot == std::string::npos ? 0 : dot + 1);
        }
        EmitClassGlue(o, c, owner, name);
    }
}

// The glue: glue.js's text, with the mirrors, delegates, enumerations and
// classes in place of its marker line.
void EmitGlue(std::ostream& o, const std::vector<ClassDesc>& classes)
{
    const std::string_view script(kGlueScript);
    const size_t marker = script.find(kGlueMarker);
    if (marker == std::string_view::npos)
        Fail(0, "the embedded glue.js has no marker line for the bound classes");
    o << "// Generated from tools/JsBindGen/glue.js and the bound-API description; do not edit.\n"
      << script.substr(0, marker);
    EmitMirrorsGlue(o);
    EmitDelegatesGlue(o);
    EmitEnumsGlue(o);
    EmitClassesGlue(o, classes);
    o << script.substr(marker + kGlueMarker.size());
}
} // namespace js_bind_gen

int main(int argc, char** argv)
{
    using namespace js_bind_gen;
    if (argc != 4)
    {
        std::cerr << "usage: dazaz-jsbindgen <description> <output folder> <translation units>\n";
        return 2;
    }
    const std::vector<ClassDesc> classes = Parse(argv[1]);
    for (const ClassDesc& c : classes)
    {
        ClassesByName()[c.fullName] = &c;
        if (DelegatesByName().count(c.fullName) != 0)
            Fail(c.line, c.fullName + " is declared as a delegate and described as a class");
        if (EnumsByName().count(c.fullName) != 0)
            Fail(c.line, c.fullName + " is declared as an enum and described as a class");
    }
    CheckParents(classes);
    const std::string out = argv[2];
    const int units = std::max(1, std::atoi(argv[3]));
    const size_t per = (classes.size() + units - 1) / units;
    for (int u = 0; u < units; ++u)
    {
        std::ofstream o(out + "/JsBindings_" + std::to_string(u) + ".cpp");
        o << "// Generated from the bound-API description; do not edit.\n"
             "#include <utility>\n\n#include \"game/JsRuntime/JsBindSupport.h\"\n";
        std::set<std::string> headers;
        for (size_t i = u * per; i < std::min(classes.size(), (u + 1) * per); ++i)
            AddHeaders(classes[i], headers);
        for (const std::string& h : headers)
            o << "#include \"" << h << "\"\n";
        // Scripts still reach the deprecated members the description lists.
        o << "\n#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored \"-Wdeprecated-declarations\"\n\n";
        for (size_t i = u * per; i < std::min(classes.size(), (u + 1) * per); ++i)
        {
            EmitClass(o, classes[i]);
            EmitRegistration(o, classes[i]);
        }
        o << "#pragma GCC diagnostic pop\n";
    }
    {
        std::ofstream o(out + "/JsBindingsAll.cpp");
        o << "// Generated from the bound-API description; do not edit.\n"
             "#include \"game/JsRuntime/JsBindSupport.h\"\n\n";
        for (const ClassDesc& c : classes)
            o << "void " << Ident(c) << "_Register();\n";
        o << "\nvoid RegisterAllBindings()\n{\n    js_bind_support::WarnIfRegistered();\n"
          << "    JsRuntime::registeredClasses().reserve(JsRuntime::registeredClasses().size() + " << classes.size()
          << ");\n";
        for (const ClassDesc& c : classes)
            o << "    " << Ident(c) << "_Register();\n";
        o << "}\n";
    }
    {
        std::ofstream o(out + "/JsBindings.js");
        EmitGlue(o, classes);
    }
    return 0;
}
