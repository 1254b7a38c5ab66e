/*
 * Turns call stacks and exceptions into readable trace text and tidies raw traces for display.
 * Captured frames go through one formatter, which also serves the stack appended to an exception's
 * trace; raw text is instead split into lines, filtered and rewritten by PostprocessStacktrace.
 * Both paths shorten file names with the shared projectFolder, so SetProjectFolder has to run
 * before traces are made for paths to come out relative. The folder and the paths are brought to
 * forward slashes before they are compared.
 */
#include "managed/engine/StackTraceUtility.h"

#include <string>
#include <string_view>
#include <utility>

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"

namespace DazazEngine
{
namespace StackTraceUtilityDetail
{
// The frame line: "Namespace.Class:Method(A, B)", then " (at file:line)".
constexpr const char* kNamespaceSeparator = ".";
// Used twice in a line: between class and method, and between file and line number.
constexpr const char* kMemberSeparator = ":";
constexpr const char* kListOpen = "(";
constexpr const char* kParameterSeparator = ", ";
constexpr const char* kListClose = ")";
constexpr const char* kLocationOpen = " (at ";
// Paths use forward slashes.
constexpr const char* kPathFrom = "\\";
constexpr const char* kPathTo = "/";
constexpr const char* kMessageSeparator = ": ";
// Heads the trace of an outer exception, below the trace of the exception it wraps.
constexpr const char* kInnerExceptionPrefix = "Rethrow as ";

// Frames of the logging machinery whose location says nothing.
struct HiddenFrame
{
    const char* namespaze;
    const char* className;
    const char* method; // null: every method of the class
};
// Matched by exact names in IsHiddenLocation. Such a frame keeps its line in the formatted trace
// and loses only the file and line part.
constexpr HiddenFrame kHiddenLocations[] = {
    {"DazazEngine", "Debug", nullptr},           {"DazazEngine", "EngineLogger", nullptr},
    {"DazazEngine", "DebugLogHandler", nullptr}, {"DazazEngine", "StackTraceUtility", nullptr},
    {"DazazEngine", "MonoBehaviour", "print"},
};

// Lines of the logging machinery itself.
constexpr const char* kFramePrefixes[] = {
    "DazazEngine.Debug:",
    "DazazEngine.EngineLogger:",
    "DazazEngine.DebugLogHandler:",
    "DazazEngine.StackTraceUtility:",
    "DazazEngine.MonoBehaviour:print",
    "DazazEngine.Application:CallLogCallback",
};

// Raw trace markers.
constexpr const char* kFirstSkipMarker = "(wrapper managed-to-native)";
// While stripping, a line that starts with this ends the output, and the rest of the trace is
// dropped.
constexpr const char* kStopMarker = "DazazEngine.SetupCoroutine:";
constexpr const char* kLocationMarker = " (at ";
// Searched for anywhere in a line and dropped whether or not stripping is on.
constexpr const char* kSkipMarkers[] = {"(wrapper delegate-invoke)", "(wrapper remoting-invoke-with-check)",
                                        "DazazEngine.DebugLogHandler:Internal_Log"};
constexpr const char* kBracketOpen = "[";
constexpr const char* kBracketClose = "]";
// PostprocessStacktrace cuts this with a literal length of 3, so changing the text means changing
// that number as well.
constexpr const char* kFramePrefix = "at ";
constexpr const char* kOffsetOpen = "[0x";
// What is left between a frame and its file once the offset is gone.
constexpr const char* kFileMarker = "  in ";

// Views, and replacement in place: a logged message's trace runs through
// these for each of its lines, and every temporary text was an allocation.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of a short text, so a text shorter than the prefix compares unequal
    // instead of reading past its end.
    return text.substr(0, prefix.size()) == prefix;
}
bool EndsWith(std::string_view text, std::string_view suffix)
{
    // The size test must come first, because the subtraction would wrap around for a suffix longer
    // than the text.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty search text would match at every position without moving forward. Callers lean on
    // this return when no project folder is set.
    if (from.empty())
        return;
    // Built into a new text rather than replaced in place, which gcc 12
    // warns of at -O2 as an overlapping copy.
    std::string result;
    size_t start = 0;
    // The search resumes behind the match in the source, so inserted text is never scanned again:
    // "a\b\c" becomes "a/b/c" in two steps.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start))
    {
        result.append(text, start, at - start);
        result += to;
        start = at + from.size();
    }
    // After a match start is at least the length of from, so zero means nothing was found and the
    // text stays untouched.
    if (start == 0)
        return;
    result.append(text, start, std::string::npos);
    text = std::move(result);
}
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
std::string_view Trim(std::string_view text)
{
    // Narrows a window from both ends; a text of nothing but white space ends with first equal to
    // last and gives an empty view. The result points into the caller's text and must not outlive
    // it.
    size_t first = 0, last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}
bool IsHiddenLocation(const ro2ded::StackFrameInfo& frame)
{
    for (const HiddenFrame& hidden : kHiddenLocations)
    {
        if (frame.namespaze == hidden.namespaze && frame.className == hidden.className &&
            (hidden.method == nullptr || frame.method == hidden.method))
            return true;
    }
    return false;
}
bool HasFramePrefix(std::string_view line)
{
    for (const char* prefix : kFramePrefixes)
        if (StartsWith(line, prefix))
            return true;
    return false;
}
std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}
// The current stack as frame lines, leaving out the caller of this function.
[[gnu::noinline]] std::string CurrentStack()
{
    // Kept out of line because the fixed count of 1 depends on the depth of the calls, which
    // inlining could change.
    return StackTraceUtility::StackTraceUtilityFormatStackTrace(ro2ded::CaptureStackFrames(1));
}
} // namespace StackTraceUtilityDetail

std::string StackTraceUtility::ProjectFolder()
{
    // A null field reads as an empty text, which both users treat as having no folder to cut.
    return StackTraceUtilityDetail::Text(projectFolder);
}

void StackTraceUtility::SetProjectFolder(System::String* folder)
{
    using namespace StackTraceUtilityDetail;
    std::string text = Text(ro2ded::NullCheck(folder));
    // Stored with forward slashes because the formatter converts file names the same way before
    // testing for this prefix. No closing slash is added: with "C:/proj" a path is shown as
    // "/Assets/P.cs", with "C:/proj/" as "Assets/P.cs".
    ReplaceAll(text, kPathFrom, kPathTo);
    projectFolder = System::String::New(text);
}

// Writes one line per frame. With folder "C:/proj/", a frame Game, Player, Hit with parameters
// Int32 and String in "C:\proj\Assets\P.cs" at 12 becomes "Game.Player:Hit(Int32, String) (at
// Assets/P.cs:12)".
std::string StackTraceUtility::StackTraceUtilityFormatStackTrace(const std::vector<ro2ded::StackFrameInfo>& frames)
{
    using namespace StackTraceUtilityDetail;
    std::string text;
    text.reserve(255);
    const std::string folder = ProjectFolder();
    for (const ro2ded::StackFrameInfo& frame : frames)
    {
        // A frame without a method or class name cannot form a line and is left out; a missing
        // namespace only drops the part before the class.
        if (frame.method.empty() || frame.className.empty())
            continue;
        if (!frame.namespaze.empty())
            text.append(frame.namespaze).append(kNamespaceSeparator);
        text.append(frame.className).append(kMemberSeparator).append(frame.method).append(kListOpen);
        for (size_t i = 0; i < frame.parameterTypes.size(); ++i)
            text.append(i == 0 ? "" : kParameterSeparator).append(frame.parameterTypes[i]);
        text += kListClose;
        if (!frame.fileName.empty() && !IsHiddenLocation(frame))
        {
            std::string file = frame.fileName;
            ReplaceAll(file, kPathFrom, kPathTo);
            // A view lets the folder be cut by moving its start. It points into file, which must
            // stay unchanged until the append below.
            std::string_view shown = file;
            if (!folder.empty() && StartsWith(shown, folder))
                shown.remove_prefix(folder.size());
            text.append(kLocationOpen).append(shown).append(kMemberSeparator).append(std::to_string(frame.line));
            text += kListClose;
        }
        text += '\n';
    }
    return text;
}

System::String* StackTraceUtility::ExtractStackTrace()
{
    return System::String::New(StackTraceUtilityDetail::CurrentStack());
}

bool StackTraceUtility::StackTraceUtilityHasFramePrefix(System::Object* line)
{
    auto* text = ro2ded::NullCheck(line);
    // Takes a general object, so the class is compared before the cast below treats the object as
    // a string; another class raises an invalid cast.
    if (ro2ded::GetObjectClass(text) != ro2ded::ClassOf<System::String>())
        ro2ded::RaiseInvalidCastException(ro2ded::GetObjectClass(text), ro2ded::ClassOf<System::String>());
    return StackTraceUtilityDetail::HasFramePrefix(static_cast<System::String*>(text)->ToUtf8());
}

// Walks from the given exception to its innermost cause, putting deeper traces in front. For A
// with message x and trace a, wrapping B with message y and trace b, message is "B: y" and
// stackTrace starts "b", "Rethrow as A: x", "a" on separate lines, followed by the current stack.
// The outputs are assigned only at the end, so an exception raised earlier leaves them as they
// were.
void StackTraceUtility::ExtractStringFromExceptionInternal(System::Object* exceptionObject, System::String*& message,
                                                           System::String*& stackTrace)
{
    using namespace StackTraceUtilityDetail;
    if (exceptionObject == nullptr)
        ro2ded::RaiseArgumentException("ExtractStringFromExceptionInternal called with null exception");
    auto* exception = ro2ded::As<System::Exception>(exceptionObject);
    if (exception == nullptr)
        ro2ded::RaiseArgumentException("ExtractStringFromExceptionInternal called with an exception that was not of "
                                       "type System.Exception");
    const std::string ownTrace = Text(exception->get_StackTrace());
    std::string builder;
    builder.reserve(ownTrace.empty() ? 512 : ownTrace.size() * 2);

    std::string lastMessage, trace;
    for (System::Exception* current = exception; current != nullptr; current = current->get_InnerException())
    {
        const std::string currentTrace = Text(current->get_StackTrace());
        trace = trace.empty() ? currentTrace : currentTrace + "\n" + trace;
        std::string text = ro2ded::GetObjectClass(current)->name;
        const std::string currentMessage = Text(current->get_Message());
        // A message of only white space is treated as absent, leaving the class name without a
        // separator.
        if (!Trim(currentMessage).empty())
            text += kMessageSeparator + currentMessage;
        // Overwritten on each turn, so the innermost exception provides the message.
        lastMessage = text;
        // The heading is added only when another exception follows, since the innermost one is
        // reported through message instead.
        if (current->get_InnerException() != nullptr)
            trace = kInnerExceptionPrefix + text + "\n" + trace;
    }
    builder += trace + "\n";
    builder += CurrentStack();
    message = System::String::New(lastMessage);
    stackTrace = System::String::New(builder);
}

System::String* StackTraceUtility::StackTraceUtilityExceptionToString(System::Object* exceptionObject)
{
    System::String* message = nullptr;
    System::String* stackTrace = nullptr;
    // Null or non-exception objects raise in this call, before the two locals are read.
    ExtractStringFromExceptionInternal(exceptionObject, message, stackTrace);
    return System::String::New(StackTraceUtilityDetail::Text(message) + "\n" +
                               StackTraceUtilityDetail::Text(stackTrace));
}

// Cleans a raw trace line by line. With folder "C:/proj/", "at Game.Player.Hit () [0x00012] in
// C:\proj\P.cs:7" becomes "Game.Player.Hit () (at P.cs:7)". The steps depend on their order:
// removing the offset leaves the two spaces that the file marker looks for, and slashes are
// converted before the folder is cut.
System::String* StackTraceUtility::PostprocessStacktrace(System::String* oldString, bool stripEngineInternalInformation)
{
    using namespace StackTraceUtilityDetail;
    if (oldString == nullptr)
        return System::String::New("");
    const std::string raw = oldString->ToUtf8();
    // Views into raw, which outlives them.
    std::vector<std::string_view> lines;
    const std::string_view rawView = raw;
    for (size_t start = 0;;)
    {
        const size_t end = rawView.find('\n', start);
        // The last piece has no line break behind it and runs to the end of the text. Trimming
        // also removes the carriage return of a Windows line ending.
        lines.push_back(Trim(rawView.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::string folder = ProjectFolder();
    std::string builder;
    builder.reserve(raw.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string_view view = lines[i];
        if (view.empty() || view[0] == '\n' || StartsWith(view, kFirstSkipMarker))
            continue;
        // The edits below need an owned copy; lines itself stays unmodified, so the look at the
        // following line sees its trimmed original.
        std::string line(view);
        if (stripEngineInternalInformation)
        {
            if (StartsWith(line, kStopMarker))
                break;
            // In a run of logging lines only the last survives, without its location, to show
            // which logging call was entered. The final entry of the list has no successor and is
            // exempt. The prefixes are compared before a leading "at " is removed.
            if (i + 1 < lines.size() && HasFramePrefix(line))
            {
                if (HasFramePrefix(lines[i + 1]))
                    continue;
                const size_t location = line.find(kLocationMarker);
                if (location != std::string::npos)
                    line.erase(location);
            }
        }
        bool skipped = false;
        for (const char* marker : kSkipMarkers)
            skipped = skipped || line.find(marker) != std::string::npos;
        // Lines wholly enclosed in square brackets are dropped only when stripping is requested.
        if (skipped ||
            (stripEngineInternalInformation && StartsWith(line, kBracketOpen) && EndsWith(line, kBracketClose)))
            continue;
        if (StartsWith(line, kFramePrefix))
            line.erase(0, 3);
        const size_t offset = line.find(kOffsetOpen);
        if (offset != std::string::npos)
        {
            const size_t close = line.find(kBracketClose, offset);
            // Removes the offset with its closing bracket; if there is no closing bracket, the
            // rest of the line goes.
            line.erase(offset, close == std::string::npos ? std::string::npos : close - offset + 1);
        }
        // Lines starting with this marker were dropped above, so this removes it from inside a
        // line.
        ReplaceAll(line, kFirstSkipMarker, "");
        ReplaceAll(line, kPathFrom, kPathTo);
        ReplaceAll(line, folder, "");
        ReplaceAll(line, "\\", "/");
        // Searching from the end picks the last marker, so an earlier identical text in the line
        // is left alone.
        const size_t file = line.rfind(kFileMarker);
        if (file != std::string::npos)
        {
            // The 5 is the length of kFileMarker, two spaces, "in" and a space. The opening put in
            // its place needs the closing bracket added next.
            line.replace(file, 5, kLocationOpen);
            line += kListClose;
        }
        builder += line;
        builder += '\n';
    }
    return System::String::New(builder);
}

void StackTraceUtility::DefineClass(ro2ded::ClassBuilder<StackTraceUtility>& c)
{
    // Two published names differ from the C++ ones: ExtractStringFromException runs
    // StackTraceUtilityExceptionToString, and IsSystemStacktraceType runs
    // StackTraceUtilityHasFramePrefix. The frame formatter and ProjectFolder are not registered,
    // so they serve C++ callers only.
    c.Name(kEngineAssembly, kEngineNamespace, "StackTraceUtility")
        .StaticField("projectFolder", &StackTraceUtility::projectFolder, ro2ded::kFieldPrivate)
        .Method("SetProjectFolder", &StackTraceUtility::SetProjectFolder)
        .Method("ExtractStackTrace", &StackTraceUtility::ExtractStackTrace)
        .Method("ExtractStringFromExceptionInternal", &StackTraceUtility::ExtractStringFromExceptionInternal)
        .Method("ExtractStringFromException", &StackTraceUtility::StackTraceUtilityExceptionToString)
        .Method("PostprocessStacktrace", &StackTraceUtility::PostprocessStacktrace)
        .Method("IsSystemStacktraceType", &StackTraceUtility::StackTraceUtilityHasFramePrefix);
}
} // namespace DazazEngine
