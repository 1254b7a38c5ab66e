#include "platform/ro2ded/StackFrames.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <cstdlib>

namespace ro2ded
{
namespace StackFramesDetail
{
// Splits text at separator where no bracket of any kind is open.
std::vector<std::string> SplitTopLevel(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '(' || c == '<' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == '>' || c == ']' || c == '}')
            --depth;
        else if (depth == 0 && text.compare(i, separator.size(), separator) == 0)
        {
            parts.push_back(text.substr(start, i - start));
            i += separator.size() - 1;
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// C++ scope separators become managed dots.
std::string Dotted(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text.compare(i, 2, "::") == 0)
        {
            result += '.';
            ++i;
        }
        else
            result += text[i];
    }
    return result;
}
} // namespace StackFramesDetail

StackFrameInfo ParseFunctionName(const std::string& demangled)
{
    using namespace StackFramesDetail;
    StackFrameInfo frame;
    // The parameter list is the last top-level parenthesis; qualifiers
    // ("const", "&") may follow it.
    size_t close = demangled.rfind(')');
    if (close == std::string::npos)
    {
        frame.method = demangled;
        return frame;
    }
    int depth = 0;
    size_t open = std::string::npos;
    for (size_t i = close + 1; i-- > 0;)
    {
        if (demangled[i] == ')')
            ++depth;
        else if (demangled[i] == '(' && --depth == 0)
        {
            open = i;
            break;
        }
    }
    if (open == std::string::npos)
    {
        frame.method = demangled;
        return frame;
    }
    const std::string parameters = demangled.substr(open + 1, close - open - 1);
    if (!Trimmed(parameters).empty() && Trimmed(parameters) != "void")
    {
        for (const std::string& parameter : SplitTopLevel(parameters, ","))
            frame.parameterTypes.push_back(Dotted(Trimmed(parameter)));
    }
    std::vector<std::string> scopes = SplitTopLevel(demangled.substr(0, open), "::");
    frame.method = Trimmed(scopes.back());
    scopes.pop_back();
    if (!scopes.empty())
    {
        frame.className = Trimmed(scopes.back());
        scopes.pop_back();
    }
    for (const std::string& scope : scopes)
        frame.namespaze += (frame.namespaze.empty() ? "" : ".") + Trimmed(scope);
    return frame;
}

std::vector<StackFrameInfo> CaptureStackFrames(int skipFrames)
{
    constexpr int kMaxFrames = 64;
    void* addresses[kMaxFrames];
    const int count = backtrace(addresses, kMaxFrames);
    std::vector<StackFrameInfo> frames;
    // This function and its caller are not part of the trace, nor what lies
    // above this function's own frame (a sanitizer's wrapper of backtrace).
    int self = 0;
    for (int i = 0; i < count && i < 4; ++i)
    {
        Dl_info info{};
        if (dladdr(addresses[i], &info) != 0 && info.dli_saddr == reinterpret_cast<void*>(&CaptureStackFrames))
        {
            self = i;
            break;
        }
    }
    for (int i = self + 2 + (skipFrames > 0 ? skipFrames : 0); i < count; ++i)
    {
        Dl_info info{};
        void* entry = nullptr;
        // A return address may sit just past its function's end.
        char* inside = static_cast<char*>(addresses[i]) - 1;
        // dladdr names the nearest exported symbol below the address; a
        // function of its own that is not exported lies outside that
        // symbol's extent and stays unnamed.
        const bool named =
            dladdr1(inside, &info, &entry, RTLD_DL_SYMENT) != 0 && info.dli_sname != nullptr && entry != nullptr;
        if (!named || inside >= static_cast<char*>(info.dli_saddr) + static_cast<const ElfW(Sym)*>(entry)->st_size)
        {
            frames.emplace_back();
            continue;
        }
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        frames.push_back(ParseFunctionName(status == 0 && demangled != nullptr ? demangled : info.dli_sname));
        std::free(demangled);
    }
    return frames;
}
} // namespace ro2ded
