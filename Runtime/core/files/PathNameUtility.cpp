/*
 * Joins, splits, trims and rebases paths purely as text, without resolving '.' or '..' or asking
 * whether anything exists. Most functions return a new string; the pointer versions return a
 * position inside the caller's text, which must outlive the result. RebasePath builds on the
 * others: it converts backslashes on copies, tests for the base at a component boundary and
 * rejoins the rest with AppendPathName.
 */
#include "Runtime/core/files/PathNameUtility.h"

#include <cstring>

core::string AppendPathName(const core::string& a, const core::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    core::string result(kMemString);
    result.reserve(a.size() + b.size() + 1);
    result.append(a);
    // Only the two characters at the seam count: 'a//' and '/b' give 'a//b', since the slashes
    // inside a part are kept.
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    if (aSlash && bSlash)
        result.append(b.c_str() + 1, b.size() - 1);
    else
    {
        if (!aSlash && !bSlash)
            result.push_back('/');
        result.append(b);
    }
    return result;
}

core::string AppendPathExtension(const core::string& path, const core::string& ext)
{
    if (ext.empty())
        return path;
    core::string result(path);
    result.push_back('.');
    result.append(ext);
    return result;
}

core::string GetPathExtension(const core::string& path)
{
    // i is one past the character examined, so substr(i) starts after the dot. 'x.tar.gz' gives
    // 'gz', and 'a.b/c' meets the '/' first and gives an empty string.
    for (size_t i = path.size(); i > 0; --i)
    {
        const char c = path[i - 1];
        if (c == '/')
            break;
        if (c == '.')
            return path.substr(i);
    }
    return core::string();
}

core::string RemovePathExtension(const core::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: in 'a.b/c' the dot is at 1 and the slash at
    // 3, so the path stays whole.
    if (dot == core::string::npos || (slash != core::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

const char* GetLastPathNameComponent(const char* path, size_t length)
{
    for (size_t i = length; i > 0; --i)
    {
        if (path[i - 1] == '/')
            return path + i;
    }
    return path;
}

core::string GetLastPathNameComponent(const core::string& path)
{
    const char* begin = path.c_str();
    return core::string(GetLastPathNameComponent(begin, path.size()));
}

core::string RemoveLastPathComponent(const core::string& path)
{
    const size_t p1 = path.find_last_not_of("/");
    if (p1 == core::string::npos)
        return core::string();
    const size_t p2 = path.rfind('/', p1);
    if (p2 == core::string::npos)
        return core::string();
    if (p2 == 0)
        return core::string("/");
    // A run of slashes before the last component goes as a whole: for 'a//b/' p1 is 3, p2 is 2 and
    // p3 is 0, leaving 'a'. For '//a' nothing but slashes precedes it, so the root is the answer.
    const size_t p3 = path.find_last_not_of("/", p2);
    if (p3 == core::string::npos)
        return core::string("/");
    return path.substr(0, p3 + 1);
}

core::string RemoveFirstPathComponent(const core::string& path)
{
    const size_t slash = path.find('/');
    if (slash == core::string::npos)
        return core::string();
    return path.substr(slash + 1);
}

core::string StripSingleLeadingSlash(const core::string& path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return path.substr(1);
    return path;
}

char* BackslashesToSlashes(char* text)
{
    for (; *text != '\0'; ++text)
    {
        if (*text == '\\')
            *text = '/';
    }
    return text;
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStartOnly)
{
    const char* at;
    if (atStartOnly)
    {
        // A path shorter than the prefix differs at its terminator, so the advance below cannot
        // run past the end of the text.
        if (strncmp(path, prefix, prefixLength) != 0)
            return path;
        at = path;
    }
    else
    {
        // strstr needs terminated text, while the prefix is given by length, hence the temporary
        // copy.
        at = prefixLength == 0 ? path : strstr(path, core::string(prefix, prefixLength).c_str());
        if (at == nullptr)
            return path;
    }
    at += prefixLength;
    while (*at == '/')
        ++at;
    return at;
}

namespace
{
core::string WithSlashes(const core::string& text)
{
    core::string copy(text);
    if (!copy.empty())
        BackslashesToSlashes(&copy[0]);
    return copy;
}
} // namespace

core::string RebasePath(const core::string& path, const core::string& oldBase, const core::string& newBase)
{
    const core::string from = WithSlashes(path);
    const core::string base = WithSlashes(oldBase);
    // Only a path under the old base is moved: it must start with the base
    // and continue at a component boundary.
    const bool under = from.size() >= base.size() && memcmp(from.c_str(), base.c_str(), base.size()) == 0 &&
                       (base.empty() || from.size() == base.size() || base.back() == '/' || from[base.size()] == '/');
    // The boundary test keeps '/a/bc' out of base '/a/b', because the character after the base is
    // 'c' and not a slash.
    if (!under)
        return from;
    // Moving '/a/b/c' from '/a/b' to '/x' leaves '/c' and gives '/x/c'; a path equal to the old
    // base gives the new base alone.
    return AppendPathName(WithSlashes(newBase), from.substr(base.size()));
}

dynamic_array<core::string> SplitByChar(const char* text, size_t length, char separator)
{
    dynamic_array<core::string> pieces(kMemString);
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        // The end of the text closes the last piece like a separator would, so 'a,,b' split at ','
        // gives 'a' and 'b'.
        if (i == length || text[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}
