#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/EngineEntryPoints.h"
#include "Classes/AppController/FrameDriver.h"
#include "Classes/AppController/PNGFrameWriter.h"
#include "Classes/AppController/PlayerSoundFile.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "game/JsRuntime/JsRuntime.h"
#include "platform/fonts/SystemFonts.h"
#include "platform/gles/EAGLContext.h"
#include "platform/ios/CrashReporter.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIScreen.h"
#include "platform/ro2ded/Runtime.h"

namespace
{
const char kUsage[] = "usage: dazaz-player [options]\n"
                      "\n"
                      "Runs the player on the \"Data\" folder of its bundle folder (the executable's\n"
                      "folder unless -bundle names another).\n"
                      "\n"
                      "Options of the program:\n"
                      "  --help             show this text and exit\n"
                      "  --frames N         present N frames, then quit as a script quit does\n"
                      "  --png-dir D        write presented frames as PNG files into folder D\n"
                      "  --png-every N      with --png-dir: write every Nth presented frame (default 1)\n"
                      "  --wav-out FILE     write the mixed sound into FILE (WAV, 32-bit float stereo at the\n"
                      "                     mixer's rate), in step with the frame clock\n"
                      "\n"
                      "Options of the engine (among others):\n"
                      "  -force-gfx-direct  call the graphics device directly, without the device client\n"
                      "  -force-gfx-mt      put the graphics device behind the device client and its render\n"
                      "                     thread\n"
                      "  -force-gfx-st      put the graphics device behind the device client, on the main\n"
                      "                     thread\n"
                      "                     Only the Metal device runs behind the client: on OpenGL ES, which\n"
                      "                     the player draws through, each of the three leaves the device direct.\n"
                      "\n"
                      "Options of the platform stand-in:\n"
                      "  -bundle P          the bundle folder holding \"Data\"\n"
                      "  -virtual-time      run the display link on a virtual clock (no waiting)\n"
                      "  -run-seconds S     terminate the application after S seconds\n"
                      "  -events LIST       lifecycle events \"<seconds>:<event>\", event one of active,\n"
                      "                     resign, background, foreground, memory, terminate, url=<url>,\n"
                      "                     push=<JSON object> (a remote notification's payload),\n"
                      "                     token=<hex> or token-error=<text> (the system's answer to the\n"
                      "                     app's registration for remote notifications), shortcut=<type>\n"
                      "                     (a home-screen shortcut item used) or activity=<type> (a user\n"
                      "                     activity handed over)\n"
                      "  -screen-width W, -screen-height H, -screen-scale S   the screen (points, scale)\n"
                      "  -device-model M    the hardware model the device reports\n"
                      "  -touch X,Y[,P[,F]] a touch at screen pixel X,Y (from the bottom left) in phase P\n"
                      "                     (0 began, 1 moved, 2 stationary, 3 ended, 4 canceled) in\n"
                      "                     frame F (default the first) of the scene playing (a scene loaded\n"
                      "                     in place of the first counts its own frames); further touches as\n"
                      "                     further values or joined by ';'\n"
                      "  -keyboard F:A      the user at the shown on-screen keyboard does A in frame F\n"
                      "                     (counted as the touches' are): type=TEXT types TEXT at the\n"
                      "                     selection, select=S,L selects L characters from S, done or\n"
                      "                     cancel ends the editing; further actions as further values or\n"
                      "                     joined by ';'\n"
                      "\n"
                      "Options of the engine:\n"
                      "  -stackTraceLogType T  None, ScriptOnly or Full: the console's stack trace for every\n"
                      "                     log type at start-up (None prints each message alone); the\n"
                      "                     data folder's player settings set each type again when they\n"
                      "                     load: for a readable console set them in the project\n"
                      "                     (stackTraceTypes in sample/ProjectSettings.txt; the sample\n"
                      "                     prints its errors and logs alone, warnings with their stack)\n"
                      "\n"
                      "Options of the game:\n"
                      "  -game-server H:P   play online against the game server at host H, port P\n";

// The options of the engine and the platform stand-in, written with one dash
// and matched ignoring case; whatever else is refused before anything starts,
// so that a mistyped option is not silently ignored.
enum OptionValue
{
    kNoValue,
    kOptionalValue, // read when present, or checked by the option's owner
    kNeedsValue,
};

struct KnownOption
{
    const char* name;
    OptionValue value;
};

const KnownOption kKnownOptions[] = {
    {"batchmode", kNoValue},
    {"runTests", kNoValue},
    {"runEditorTests", kNoValue},
    {"automated", kNoValue},
    {"stackTraceLogType", kNeedsValue},
    {"debugallocator", kOptionalValue},
    {"force-gfx-direct", kNoValue},
    {"force-gfx-st", kNoValue},
    {"force-gfx-mt", kNoValue},
    {"force-gfx-jobs", kOptionalValue},
    {"no-extensions", kNoValue},
    {"force-clamped", kNoValue},
    {"force-desktop-glcontext", kNoValue},
    // Accepted so that a launch that passes it still starts; the sound kit
    // here has no profiler to connect, so nothing reads it.
    {"fmodprofiler", kNoValue},
    {"bundle", kNeedsValue},
    {"app-home", kNeedsValue},
    {"virtual-time", kNoValue},
    {"run-seconds", kOptionalValue},
    {"events", kNeedsValue},
    {"screen-width", kOptionalValue},
    {"screen-height", kOptionalValue},
    {"screen-scale", kOptionalValue},
    {"device-model", kNeedsValue},
    {"device-orientation", kNeedsValue},
    {"multi-touch", kOptionalValue},
    {"acceleration", kNeedsValue},
    {"device-motion", kNeedsValue},
    {"touch", kNeedsValue},
    {"keyboard", kNeedsValue},
    {"controller", kNeedsValue},
    {"capture-devices", kNeedsValue},
    {"game-server", kNeedsValue},
};

struct ProgramOptions
{
    int frames = 0;
    std::string pngFolder;
    int pngEvery = 1;
    std::string wavFile;
};

ProgramOptions gOptions;
std::unique_ptr<PNGFrameWriter> gFrameWriter;

bool ParsePositive(const char* text, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (*text == 0 || *end != 0 || errno != 0 || parsed < 1 || parsed > 1000000000L)
        return false;
    value = int(parsed);
    return true;
}

// Takes the program's own "--" options out of argv; the rest goes to the
// engine and the platform. Returns -1 to go on, else the exit status.
int ParseProgramOptions(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        const char* option = argv[i];
        const bool takesValue = !std::strcmp(option, "--frames") || !std::strcmp(option, "--png-dir") ||
                                !std::strcmp(option, "--png-every") || !std::strcmp(option, "--wav-out");
        if (!std::strcmp(option, "--help"))
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!takesValue)
        {
            if (std::strncmp(option, "--", 2) == 0)
            {
                std::fprintf(stderr, "dazaz-player: unknown option '%s' (see --help)\n", option);
                return 2;
            }
            argv[kept++] = argv[i];
            continue;
        }
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "dazaz-player: %s needs a value\n", option);
            return 2;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (!std::strcmp(option, "--frames"))
            ok = ParsePositive(value, gOptions.frames);
        else if (!std::strcmp(option, "--png-every"))
            ok = ParsePositive(value, gOptions.pngEvery);
        else if (!std::strcmp(option, "--wav-out"))
            ok = *value != 0, gOptions.wavFile = value;
        else
            gOptions.pngFolder = value;
        if (!ok || (gOptions.pngFolder.empty() && !std::strcmp(option, "--png-dir")))
        {
            std::fprintf(stderr, "dazaz-player: bad value '%s' for %s\n", value, option);
            return 2;
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    if (!gOptions.pngFolder.empty())
    {
        struct stat entry;
        if (mkdir(gOptions.pngFolder.c_str(), 0755) != 0 && errno != EEXIST)
        {
            std::fprintf(stderr, "dazaz-player: cannot create folder '%s' for --png-dir: %s\n",
                         gOptions.pngFolder.c_str(), std::strerror(errno));
            return 1;
        }
        if (stat(gOptions.pngFolder.c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode))
        {
            std::fprintf(stderr, "dazaz-player: --png-dir '%s' is not a folder\n", gOptions.pngFolder.c_str());
            return 2;
        }
    }
    std::string error;
    if (!gOptions.wavFile.empty() && !OpenPlayerSoundFile(gOptions.wavFile, error))
    {
        std::fprintf(stderr, "dazaz-player: %s\n", error.c_str());
        return 1;
    }
    return -1;
}

// An argument the engine reads as an option: a dash and more. A negative
// number is a value (that its option's owner refuses when it must).
bool IsOptionArgument(const char* text)
{
    if (text[0] != '-' || text[1] == 0)
        return false;
    char* end = nullptr;
    std::strtod(text, &end);
    return *end != 0;
}

// Refuses, naming it, an option nobody reads and one given without the value
// it needs. Returns -1 to go on, else the exit status.
int CheckEngineOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* option = argv[i];
        if (!IsOptionArgument(option))
            continue;
        const KnownOption* known = nullptr;
        for (const KnownOption& candidate : kKnownOptions)
            if (strcasecmp(candidate.name, option + 1) == 0)
                known = &candidate;
        if (known == nullptr)
        {
            std::fprintf(stderr, "dazaz-player: unknown option '%s' (see --help)\n", option);
            return 2;
        }
        if (known->value == kNeedsValue && (i + 1 >= argc || IsOptionArgument(argv[i + 1])))
        {
            std::fprintf(stderr, "dazaz-player: %s needs a value\n", option);
            return 2;
        }
    }
    return -1;
}

// Every present of the display passes here: the PNG writer gets it, and a
// counted run asks for the quit in the frame of its last present, so that
// --frames N shows N frames whatever frames the shell runs without showing
// them (the first one after launch is drawn but not shown).
int gPresentedFrames = 0;

void OnPresent(const std::uint8_t* rgba, int width, int height, void*)
{
    if (gFrameWriter)
        PNGFrameWriter::Sink(rgba, width, height, gFrameWriter.get());
    ++gPresentedFrames;
    if (gOptions.frames > 0 && gPresentedFrames == gOptions.frames)
    {
        if (InputManager* input = GetInputManager())
            input->RequestQuit();
    }
}

// Only frames the writer keeps are read back.
bool WantsPixels(void*)
{
    return gFrameWriter && PNGFrameWriter::WantsFrame(gFrameWriter.get());
}

// Before each frame: attach the present observer to the display once it
// exists. Without a display nothing is presented, and a counted run counts
// the frames themselves.
void ObserveFrame(int frameNumber, void*)
{
    // The sound of the frame's time is mixed in the frame's audio update.
    AdvancePlayerSoundClock(NSRunLoop::mainRunLoop().now());
    DazazAppController* controller = GetAppController();
    eagl::Context* display = controller != nullptr ? controller->mainDisplayContext() : nullptr;
    if (display != nullptr)
        display->SetFrameSink(&OnPresent, nullptr, &WantsPixels);
    else if (gOptions.frames > 0 && frameNumber >= gOptions.frames)
    {
        if (InputManager* input = GetInputManager())
            input->RequestQuit();
    }
}
// A counted run whose application waits in the background with nothing
// scheduled can present no further frame: it ends as a script quit does.
void EndCountedRunWithoutFrames()
{
    if (gOptions.frames <= 0 || !NSRunLoop::mainRunLoop().displayLinksSuspended())
        return;
    PrintToConsole("Quitting: %d of %d frames were presented, and no frame can come while the application is in the "
                   "background with no event scheduled\n",
                   gPresentedFrames, gOptions.frames);
    ShutdownEngineFromShell();
    QuitApplication();
}
} // namespace

int main(int argc, char** argv)
{
    int status = ParseProgramOptions(argc, argv);
    if (status < 0)
        status = CheckEngineOptions(argc, argv);
    if (status >= 0)
        return status;
    if (!gOptions.pngFolder.empty())
        gFrameWriter = std::make_unique<PNGFrameWriter>(gOptions.pngFolder, gOptions.pngEvery);
    SetShellFrameObserver(&ObserveFrame, nullptr);

    RecordStartTime();
    CrashReporter::InstallUncaughtNSExceptionLogger();
    InitTrampoline();
    InitEngineRuntime(argc, argv);
    // The managed collector's heap and marker threads start before the
    // driver's libraries load on the display's helper thread: a thread
    // started during that load waits for the loader's lock. The runtime
    // itself starts with the engine, as before; a heap that cannot start
    // fails it there.
    ro2ded::StartCollector();
    // The first scene's scripts compile on a helper thread while the display
    // and its driver start.
    JsScriptPaths::CompileSourcesAhead(std::string(BundlePath()) + "/Data/Scripts");
    // Screen sizes from the command line are bounded by what the driver can
    // allocate for the display surface, so they wait for the driver here.
    // Otherwise the display and its driver start on a helper thread while
    // the engine starts without graphics, and the first context waits.
    if (HasCommandLineOption("screen-width") || HasCommandLineOption("screen-height") ||
        HasCommandLineOption("screen-scale"))
    {
        int maxWidth = 0;
        int maxHeight = 0;
        if (eagl::MaxSurfaceSize(maxWidth, maxHeight))
            UIScreen::mainScreen().setMaximumPixelSize(maxWidth, maxHeight);
    }
    else
        eagl::StartDisplayInBackground();
    // The font service reads its configuration meanwhile too: the first
    // scene's text asks for fonts while it wakes.
    StartSystemFontsInBackground();
    static const char kConstantData[] = "modules";
    PrintToConsole("-> registered mono modules %p\n", static_cast<const void*>(kConstantData));
    RegisterProgramFeatures();
    std::signal(SIGPIPE, SIG_IGN);
    // The main run loop is made here, after the command line (its clock
    // follows "-virtual-time").
    NSRunLoop::mainRunLoop().setIdleHandler(&EndCountedRunWithoutFrames);
    status = UIApplicationMain(argc, argv, nullptr, AppControllerClassName);
    eagl::WaitForDisplayStart();
    return status;
}
