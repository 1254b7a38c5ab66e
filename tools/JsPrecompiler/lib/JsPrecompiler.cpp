#include "tools/JsPrecompiler/lib/JsPrecompiler.h"

#include <js/CompilationAndEvaluation.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <js/Transcoding.h>
#include <js/experimental/JSStencil.h>
#include <jsapi.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Runtime/CodeSigning/sign/CodeSigner.h"
#include "Runtime/core/log/LogMessage.h"
#include "game/JsBinding/JsbScriptForm.h"
#include "game/JsBinding/JsbSelfHostedCache.h"
#include "game/JsBinding/JsbValueTable.h"

namespace jsprecompiler_detail
{
const JSClass kToolGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr,
                                  nullptr};

// The engine's notes on an error (where an unclosed brace opened), as
// " (file:line: note; ...)", so that they stay on the error's line.
std::string ReportNotes(const JSErrorReport* report)
{
    if (report == nullptr || !report->notes)
        return "";
    std::string notes;
    for (const auto& note : *report->notes)
    {
        if (!note || !note->message())
            continue;
        notes += notes.empty() ? " (" : "; ";
        if (note->filename && note->lineno > 0)
            notes += std::string(note->filename) + ":" + std::to_string(note->lineno) + ": ";
        notes += note->message().c_str();
    }
    return notes.empty() ? notes : notes + ")";
}

// The script engine's report names the file and line of a syntax error: the
// message leads with them as "file:line:", as the player's report of the same
// script as a source does, and the logged position carries them; the
// engine's notes follow on the same line.
void ReportError(JSContext* cx, const std::string& what)
{
    std::string message = what;
    std::string file;
    int line = 0;
    if (JS_IsExceptionPending(cx))
    {
        JS::ExceptionStack stack(cx);
        if (JS::StealPendingExceptionStack(cx, &stack))
        {
            JS::ErrorReportBuilder report(cx);
            if (report.init(cx, stack, JS::ErrorReportBuilder::NoSideEffects) && report.toStringResult().c_str())
            {
                const JSErrorReport* where = report.report();
                if (where && where->filename && where->lineno > 0)
                {
                    file = where->filename;
                    line = static_cast<int>(where->lineno);
                    message = file + ":" + std::to_string(line) + ": " + message;
                }
                message += std::string(": ") + report.toStringResult().c_str() + ReportNotes(where);
            }
        }
        JS_ClearPendingException(cx);
    }
    LogMessage(message.c_str(), 0, file.c_str(), line, kLogModeError, 0);
}

// Writes the tool's output whole; false (with a logged error) when it cannot.
bool WriteOutput(const char* outputPath, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (out)
        return true;
    ErrorString((std::string("Cannot write '") + outputPath + "'.").c_str());
    return false;
}

// One try at the encoded form with the source compressed. The engine keeps a
// script's source text for the functions it compiles on their first call and
// for their text, and encodes it as it holds it: right after a compile that
// is the text as it stands, and the engine compresses it only on a helper
// thread: the third collection after the compile starts the task, and the
// first collection after the task ended attaches the result. So the script
// is instantiated and encoded incrementally, three collections run, then
// the given wait for the task and a fourth, and the form is encoded from the
// instantiated script. Empty when it fails.
std::vector<uint8_t> EncodeAfterCompression(JSContext* cx, const char* source, size_t length, const char* fileName,
                                            std::chrono::milliseconds wait)
{
    JS::CompileOptions options(cx);
    options.setFileAndLine(fileName ? fileName : "", 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    if (!text.init(cx, source, length, JS::SourceOwnership::Borrowed))
        return {};
    RefPtr<JS::Stencil> stencil = JS::CompileGlobalScriptToStencil(cx, options, text);
    if (!stencil)
        return {};
    RefPtr<JS::Stencil> encoding = stencil;
    if (!JS::StartIncrementalEncoding(cx, std::move(encoding)))
        return {};
    JS::InstantiateOptions instantiate(options);
    JS::RootedScript script(cx, JS::InstantiateGlobalStencil(cx, instantiate, stencil));
    if (!script)
        return {};
    for (int i = 0; i < 3; ++i)
        JS_GC(cx);
    std::this_thread::sleep_for(wait);
    JS_GC(cx);
    JS::TranscodeBuffer buffer;
    if (!JS::FinishIncrementalEncoding(cx, script, buffer))
        return {};
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}
} // namespace jsprecompiler_detail

namespace JsPrecompiler
{
bool EncodeScript(JSContext* cx, const char* source, size_t length, const char* fileName, std::vector<uint8_t>& encoded)
{
    jsb::InstallBuildIdOp();
    JS::CompileOptions options(cx);
    options.setFileAndLine(fileName ? fileName : "", 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    if (!text.init(cx, source, length, JS::SourceOwnership::Borrowed))
    {
        jsprecompiler_detail::ReportError(cx, "The script source could not be read");
        return false;
    }
    RefPtr<JS::Stencil> stencil = JS::CompileGlobalScriptToStencil(cx, options, text);
    if (!stencil)
    {
        jsprecompiler_detail::ReportError(cx, std::string("The script '") + (fileName ? fileName : "") +
                                                  "' does not compile");
        return false;
    }
    JS::TranscodeBuffer buffer;
    if (JS::EncodeStencil(cx, stencil, buffer) != JS::TranscodeResult::Ok)
    {
        jsprecompiler_detail::ReportError(cx, "The compiled script could not be encoded");
        return false;
    }
    encoded.assign(buffer.begin(), buffer.end());
    jsb::AppendScriptFormName(encoded, fileName);
    codesign::Signer::Build().Append(encoded);
    return true;
}

bool EncodeScriptWithCompressedSource(JSContext* cx, const char* source, size_t length, const char* fileName,
                                      std::vector<uint8_t>& encoded)
{
    if (!EncodeScript(cx, source, length, fileName, encoded))
        return false;
    // The engine leaves shorter sources as they are.
    constexpr size_t kShortestCompressedSource = 256;
    if (length < kShortestCompressedSource)
        return true;
    const size_t asCompiled = encoded.size() - codesign::kSignatureBytes;
    for (const int waitMs : {10, 100, 1000})
    {
        std::vector<uint8_t> compressed = jsprecompiler_detail::EncodeAfterCompression(
            cx, source, length, fileName, std::chrono::milliseconds(waitMs));
        JS_ClearPendingException(cx);
        if (!compressed.empty())
            jsb::AppendScriptFormName(compressed, fileName);
        if (!compressed.empty() && compressed.size() < asCompiled)
        {
            codesign::Signer::Build().Append(compressed);
            encoded = std::move(compressed);
            return true;
        }
    }
    return true;
}

int PrecompileFile(const char* inputPath, const char* outputPath)
{
    // Only a regular file is read: a folder's read error would throw out of
    // the stream, and a FIFO would block.
    std::error_code status;
    if (std::filesystem::exists(inputPath, status) && !std::filesystem::is_regular_file(inputPath, status))
    {
        ErrorString((std::string("Cannot read the script '") + inputPath + "': not a regular file.").c_str());
        return 1;
    }
    const std::uintmax_t size = std::filesystem::file_size(inputPath, status);
    std::ifstream in(inputPath, std::ios::binary);
    std::string source(status ? 0 : static_cast<size_t>(size), '\0');
    if (status || !in || !in.read(source.data(), static_cast<std::streamsize>(source.size())))
    {
        ErrorString((std::string("Cannot read the script '") + inputPath + "'.").c_str());
        return 1;
    }
    jsb::InstallBuildIdOp();
    if (!JS_Init())
        return 1;
    int result = 1;
    JSContext* cx = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (cx && JS::InitSelfHostedCode(cx))
    {
        std::vector<uint8_t> encoded;
        {
            JS::RealmOptions realmOptions;
            JS::RootedObject global(cx, JS_NewGlobalObject(cx, &jsprecompiler_detail::kToolGlobalClass, nullptr,
                                                           JS::FireOnNewGlobalHook, realmOptions));
            if (global)
            {
                JSAutoRealm realm(cx, global);
                // Compiled under its name in the script folder, as the player
                // names a source there: a shipped form carries no path of the
                // machine that built it, and both roads name a fault alike.
                const std::string name = std::filesystem::path(inputPath).filename().string();
                if (EncodeScriptWithCompressedSource(cx, source.data(), source.size(), name.c_str(), encoded))
                    result = 0;
            }
        }
        if (result == 0 && !jsprecompiler_detail::WriteOutput(outputPath, encoded))
            result = 1;
    }
    if (cx)
        JS_DestroyContext(cx);
    JS_ShutDown();
    return result;
}

int WriteSelfHostedFile(const char* outputPath)
{
    jsb::InstallBuildIdOp();
    if (!JS_Init())
        return 1;
    std::vector<uint8_t> encoded = jsb::EncodeSelfHostedCode();
    JS_ShutDown();
    if (encoded.empty())
    {
        ErrorString("The self-hosted code could not be encoded.");
        return 1;
    }
    codesign::Signer::Build().Append(encoded);
    return jsprecompiler_detail::WriteOutput(outputPath, encoded) ? 0 : 1;
}
} // namespace JsPrecompiler
