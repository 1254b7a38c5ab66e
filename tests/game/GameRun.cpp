/*
 * Runs the player as a child process, keeps what it writes in a folder per run, and gives test
 * cases the means to read frames, console text and scene geometry from there. MakeRuns produces
 * the two shared runs under a file lock and reuses them while their stamp matches; the RunOn...
 * and RunWithOptions functions make a fresh run on each call. A PlayerRun then reads its folder on
 * demand, caching frames and console text. SampleScene parses the scene text once and projects its
 * objects to pixels, so the pixel statistics can be aimed at an object. Errors leave through Fail
 * as exceptions.
 */
#include "tests/game/GameRun.h"

#include <fcntl.h>
#include <ftw.h>
#include <png.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace game_e2e
{
namespace
{
const double kPi = 3.14159265358979323846;

// Throws instead of returning an error, so callers need no checks; googletest reports an exception
// that leaves a test body as that test's failure.
[[noreturn]] void Fail(const std::string& message)
{
    throw std::runtime_error(message);
}

void RemoveTree(const std::string& path)
{
    // rm -rf succeeds on a path that does not exist, so clearing a folder before its first run is
    // no error. The quotes keep a path with spaces in one piece.
    const std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0)
        Fail("cannot remove " + path);
}

void MakeFolder(const std::string& path)
{
    // mkdir makes one level only, so callers create the outer folder first. A folder that is
    // already there counts as success.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        Fail("cannot create " + path + ": " + std::strerror(errno));
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        Fail("cannot write " + path);
}

// Starts the player with the options into the folder; its output goes to
// the folder's "console.txt".
pid_t StartPlayerWith(const std::string& folder, std::vector<std::string> arguments)
{
    MakeFolder(folder);
    // By convention the first argument is the program itself, and execv below takes its path from
    // there.
    arguments.insert(arguments.begin(), DAZAZ_PLAYER);
    const std::string console = folder + "/console.txt";
    const pid_t child = fork();
    if (child < 0)
        Fail("cannot fork the player");
    if (child == 0)
    {
        // Opened in the child, so the parent's own output stays where it was.
        const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit ends the forked copy at once, without running the test process's exit handlers or
        // flushing its copied stdio buffers a second time.
        if (fd < 0)
            _exit(126);
        // Both streams share one open file and so one write position: their texts follow each
        // other instead of overwriting.
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
        std::vector<char*> argv;
        // The pointers lead into the strings of arguments, which must stay unchanged until execv
        // has taken them.
        for (std::string& argument : arguments)
            argv.push_back(&argument[0]);
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv failed. The status 127 then shows up through WaitForPlayer like
        // any other exit status.
        _exit(127);
    }
    return child;
}

// Starts the player with the run options into the folder.
pid_t StartPlayer(const std::string& folder)
{
    return StartPlayerWith(folder, RunOptions(folder));
}

// Waits for the player, killing it after the time limit; returns its status.
int WaitForPlayer(pid_t child, int seconds)
{
    // Polls ten times a second, so a limit of 400 seconds is 4000 rounds of 100 ms.
    for (int waited = 0; waited < seconds * 10; ++waited)
    {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        // A normal exit gives its own status and a death by signal gives 128 plus the signal's
        // number, for example 137 for signal 9.
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(100000);
    }
    kill(child, SIGKILL);
    int status = 0;
    // The killed child still has to be waited for, or it would stay behind as a zombie. The -1
    // that follows marks a timeout, as no exit status can be negative.
    waitpid(child, &status, 0);
    return -1;
}

// nftw hands its callback no user pointer, so the walk in RunStamp collects its result here.
// RunStamp resets it before each walk; two walks at once would mix their results.
long long gNewestData = 0;

int NoteNewest(const char*, const struct stat* entry, int, struct FTW*)
{
    // Seconds and nanoseconds are joined into one number so that times compare directly: 2 s and 5
    // ns become 2000000005.
    gNewestData = std::max<long long>(gNewestData, entry->st_mtim.tv_sec * 1000000000LL + entry->st_mtim.tv_nsec);
    // Zero tells nftw to go on; another value would end the walk early and make RunStamp fail.
    return 0;
}

// What the runs were made from: the player's build, its data folder (the
// newest file in it) and the options. A run folder holding this text in its
// mark is reused.
std::string RunStamp()
{
    std::string data = RunBundle() + "/Data";
    gNewestData = 0;
    // The walk visits folders as well as files, so adding or removing an entry can change the
    // stamp through its folder's time. FTW_PHYS keeps it from following symbolic links.
    if (nftw(data.c_str(), &NoteNewest, 16, FTW_PHYS) != 0)
        Fail("cannot read the player's data folder " + data);
    struct stat player;
    if (stat(DAZAZ_PLAYER, &player) != 0)
        Fail(std::string("no player at ") + DAZAZ_PLAYER);
    std::string options;
    // The placeholder is passed as its own replacement, so the stamp does not depend on which
    // run's folder the options are for.
    for (const std::string& option : RunOptions("@BUILD@"))
        options += option + "\n";
    // First line: the player's time and size, then the newest data time. After it comes one line
    // per option or value.
    return std::to_string(player.st_mtim.tv_sec) + "." + std::to_string(player.st_mtim.tv_nsec) + " " +
           std::to_string(player.st_size) + " " + std::to_string(gNewestData) + "\n" + options;
}

// Makes the first and second run unless the folder's mark equals the current stamp. Within a
// process the static flag skips the check after the first success; between processes the file lock
// makes one wait while another produces the runs. If anything throws, the flag stays false and the
// next call tries again.
void MakeRuns()
{
    static bool made = false;
    if (made)
        return;
    const std::string runs = DAZAZ_GAME_RUNS;
    MakeFolder(runs);
    const int lock = open((runs + "/lock").c_str(), O_RDWR | O_CREAT, 0644);
    // Blocks until another process holding the lock is done. The stamp and the mark are read only
    // after that, so a process that waited finds the finished runs.
    if (lock < 0 || flock(lock, LOCK_EX) != 0)
        Fail("cannot lock " + runs);
    const std::string stamp = RunStamp();
    std::string mark;
    if (!ReadFile(runs + "/complete", mark) || mark != stamp)
    {
        // The old mark goes first: if the work is interrupted after this, no mark vouches for
        // half-made folders.
        unlink((runs + "/complete").c_str());
        RemoveTree(runs + "/first");
        RemoveTree(runs + "/second");
        // Both players are started before either is waited for, so they run side by side.
        const pid_t first = StartPlayer(runs + "/first");
        const pid_t second = StartPlayer(runs + "/second");
        const int firstStatus = WaitForPlayer(first, 400);
        const int secondStatus = WaitForPlayer(second, 400);
        // The status is stored whatever it is, so a crash or timeout is kept with the run and
        // comes back through PlayerRun::ExitStatus.
        WriteFile(runs + "/first/status.txt", std::to_string(firstStatus));
        WriteFile(runs + "/second/status.txt", std::to_string(secondStatus));
        // Written last, since this file alone declares both folders complete.
        WriteFile(runs + "/complete", stamp);
    }
    flock(lock, LOCK_UN);
    close(lock);
    made = true;
}

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// The engine's Euler order: z, then x, then y, about the parent's axes.
Vec3 Rotate(const Vec3& degrees, Vec3 v)
{
    // Each step turns the result of the step before, so the order matters. A z angle of 90 takes
    // (1, 0, 0) to (0, 1, 0); an x angle of 90 takes (0, 1, 0) to (0, 0, 1); a y angle of 90 takes
    // (0, 0, 1) to (1, 0, 0).
    const double cz = std::cos(Radians(degrees.z)), sz = std::sin(Radians(degrees.z));
    v = {v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
    const double cx = std::cos(Radians(degrees.x)), sx = std::sin(Radians(degrees.x));
    v = {v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx};
    const double cy = std::cos(Radians(degrees.y)), sy = std::sin(Radians(degrees.y));
    return {v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
}

// Undoes Rotate: the same three turns with opposite signs, in the order y, x, z. The two must
// change together, as ToScreen relies on this one and FromScreen on the other.
Vec3 Unrotate(const Vec3& degrees, Vec3 v)
{
    const double cy = std::cos(Radians(degrees.y)), sy = std::sin(Radians(degrees.y));
    v = {v.x * cy - v.z * sy, v.y, v.x * sy + v.z * cy};
    const double cx = std::cos(Radians(degrees.x)), sx = std::sin(Radians(degrees.x));
    v = {v.x, v.y * cx + v.z * sx, -v.y * sx + v.z * cx};
    const double cz = std::cos(Radians(degrees.z)), sz = std::sin(Radians(degrees.z));
    return {v.x * cz + v.y * sz, -v.x * sz + v.y * cz, v.z};
}

// Splits a scene line into fields; double quotes keep spaces in a value.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line)
    {
        // The quotes themselves are dropped and may open in mid-field: name="two words" gives the
        // one field name=two words.
        if (c == '"')
            quoted = !quoted;
        else if ((c == ' ' || c == '\t') && !quoted)
        {
            // Several blanks in a row end only one field, so no empty fields arise.
            if (!field.empty())
                fields.push_back(field);
            field.clear();
        }
        else
            field += c;
    }
    if (!field.empty())
        fields.push_back(field);
    return fields;
}
} // namespace

// A rectangle wholly outside the image comes out reversed, for example x from 700 to 640 on a
// frame 640 wide. Empty() is then true and the pixel loops run zero times. Clipping matters
// because Image::At does not check its coordinates.
Rect Rect::ClippedTo(const Image& image) const
{
    return {std::max(x0, 0), std::max(y0, 0), std::min(x1, image.width), std::min(y1, image.height)};
}

Colour MeanColour(const Image& image, const Rect& rect)
{
    const Rect r = rect.ClippedTo(image);
    Colour sum;
    double count = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
        {
            const std::uint8_t* p = image.At(x, y);
            sum.r += p[0];
            sum.g += p[1];
            sum.b += p[2];
            ++count;
        }
    // With no pixels the sum stays at zero, so an empty rectangle gives black instead of a
    // division by zero.
    if (count > 0)
        sum = {sum.r / count, sum.g / count, sum.b / count};
    return sum;
}

// The test receives a pointer to the pixel's four bytes in the order red, green, blue, alpha.
int CountPixels(const Image& image, const Rect& rect, const PixelTest& test)
{
    const Rect r = rect.ClippedTo(image);
    int count = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            count += test(image.At(x, y)) ? 1 : 0;
    return count;
}

bool Centroid(const Image& image, const Rect& rect, const PixelTest& test, double& cx, double& cy)
{
    const Rect r = rect.ClippedTo(image);
    double sx = 0, sy = 0, count = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (test(image.At(x, y)))
            {
                sx += x;
                sy += y;
                ++count;
            }
    // The outputs are left untouched when no pixel passes.
    if (count == 0)
        return false;
    cx = sx / count;
    cy = sy / count;
    return true;
}

int DifferingPixels(const Image& a, const Image& b, const Rect& rect, int tolerance)
{
    // Equal sizes are required because the rectangle is clipped to the first image only and then
    // indexes both.
    if (a.width != b.width || a.height != b.height)
        Fail("frames of different sizes");
    const Rect r = rect.ClippedTo(a);
    int count = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
        {
            const std::uint8_t* p = a.At(x, y);
            const std::uint8_t* q = b.At(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > tolerance)
                {
                    ++count;
                    // One channel is enough; leaving the loop keeps a pixel from being counted up
                    // to three times.
                    break;
                }
        }
    return count;
}

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    // Searching on from the next character finds overlapping matches: "aa" occurs three times in
    // "aaaa". An empty part matches at each position and at the end, so "abc" gives 4.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// On failure bytes keeps its old content; an empty file is a success and gives an empty string.
bool ReadFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

bool LoadPNG(const std::string& path, Image& image, std::string& error)
{
    png_image png;
    // libpng's simplified interface expects a zeroed structure with the version filled in before
    // the first call.
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
    {
        error = path + ": " + png.message;
        return false;
    }
    // Asking for RGBA makes libpng convert whatever the file holds, so At can count on four bytes
    // a pixel. It must be set before PNG_IMAGE_SIZE, which computes the buffer's size from the
    // format.
    png.format = PNG_FORMAT_RGBA;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgba.assign(PNG_IMAGE_SIZE(png), 0);
    // If this fails, the image already has its new size but not valid pixels, so callers must not
    // use it after a false result.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
    {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

namespace
{
std::string PlayerFolder()
{
    const std::string player = DAZAZ_PLAYER;
    return player.substr(0, player.rfind('/'));
}

void ReplaceAll(std::string& text, const std::string& mark, const std::string& by)
{
    // The search continues behind the inserted text, so a replacement that contains the mark, as
    // "@BUILD@" for "@BUILD@" does, cannot loop for ever.
    for (size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += by.size())
        text.replace(at, mark.size(), by);
}

// The options with their "-bundle" taken out, for a run on a bundle of its own.
std::vector<std::string> WithBundle(std::vector<std::string> options, const std::string& bundle)
{
    // After an erase the next option has moved to index i, so i advances only when nothing was
    // removed.
    for (size_t i = 0; i + 1 < options.size();)
    {
        if (options[i] == "-bundle")
            options.erase(options.begin() + std::ptrdiff_t(i), options.begin() + std::ptrdiff_t(i + 2));
        else
            ++i;
    }
    options.insert(options.begin(), {"-bundle", bundle});
    return options;
}
} // namespace

// Falls back to the player's own folder. RunStamp looks for the data to date in this bundle's Data
// folder.
std::string RunBundle()
{
    const std::vector<std::string> options = RunOptions("@BUILD@");
    for (size_t i = 0; i + 1 < options.size(); ++i)
        if (options[i] == "-bundle")
            return options[i + 1];
    return PlayerFolder();
}

std::vector<std::string> RunOptions(const std::string& buildFolder)
{
    std::ifstream in(std::string(DAZAZ_SOURCE_DIR) + "/tools/run-options.txt");
    if (!in)
        Fail("cannot read tools/run-options.txt");
    std::vector<std::string> options;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string option, value;
        // Skips blank lines and lines whose first word starts with #.
        if (!(words >> option) || option[0] == '#')
            continue;
        options.push_back(option);
        // A line gives an option and at most one value, pushed as separate arguments; an option
        // without a value adds just itself. Further words on the line are ignored.
        if (words >> value)
        {
            ReplaceAll(value, "@BUILD@", buildFolder);
            ReplaceAll(value, "@PLAYER@", PlayerFolder());
            options.push_back(value);
        }
    }
    return options;
}

// Reads the options file afresh on each call; a value that is not a number also gives 0.
int RequestedFrames()
{
    const std::vector<std::string> options = RunOptions("@BUILD@");
    for (size_t i = 0; i + 1 < options.size(); ++i)
        if (options[i] == "--frames")
            return std::atoi(options[i + 1].c_str());
    return 0;
}

// Text after the third number is ignored. On false, the leading numbers that did parse have
// already been stored: "1,2" changes x and y.
bool ParseTriple(const std::string& text, Vec3& value)
{
    return std::sscanf(text.c_str(), "%lf,%lf,%lf", &value.x, &value.y, &value.z) == 3;
}

bool IsKeeperCoatPixel(const std::uint8_t* rgba)
{
    // The bounds are inclusive: red 14 to 42, green 22 to 50, blue 88 to 120.
    return std::abs(rgba[0] - 28) <= 14 && std::abs(rgba[1] - 36) <= 14 && std::abs(rgba[2] - 104) <= 16;
}

bool IsFisherCoatPixel(const std::uint8_t* rgba)
{
    // Here red runs from 220 to 252, green from 180 to 212 and blue from 20 to 60.
    return std::abs(rgba[0] - 236) <= 16 && std::abs(rgba[1] - 196) <= 16 && std::abs(rgba[2] - 40) <= 20;
}

bool WalkerFeet(const Image& frame, const PixelTest& coat, const Rect& within, Vec3& feet)
{
    double x = 0, y = 0;
    // The coat's centre is met on a level plane at coat height, not on the ground; a ray carried
    // on to the ground would land farther from the camera than the walker stands.
    if (!Centroid(frame, within, coat, x, y) ||
        !SampleScene::Get().FromScreen(x, y, kWalkerCoatHeight, frame.width, frame.height, feet))
        return false;
    // Drops the point straight down to height 0, which is taken as the ground.
    feet.y = 0;
    return true;
}

bool IsKeeperBootPixel(const std::uint8_t* p)
{
    // Dark brown: redder than green, unlike the quay's stones in the
    // walkers' own shadows.
    return p[0] <= 40 && p[1] <= 36 && p[2] <= 36 && p[0] > p[1];
}

int BootSpread(const Image& frame, const Rect& feet)
{
    const Rect r = feet.ClippedTo(frame);
    // Starting from the opposite extremes lets the first matching pixel set both ends; if none
    // matches, hi stays below lo and the result is 0.
    int lo = INT_MAX, hi = INT_MIN;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (IsKeeperBootPixel(frame.At(x, y)))
            {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    // Both end columns count: boots from column 100 to 119 span 20 pixels. Gaps between them are
    // included.
    return hi >= lo ? hi - lo + 1 : 0;
}

// Besides the player's own status this can be -1 for a run killed at the time limit, 127 when the
// player could not be started, or 128 plus a signal's number.
int PlayerRun::ExitStatus() const
{
    std::string text;
    if (!ReadFile(PathOf("status.txt"), text))
        Fail("no status for the run in " + m_Folder);
    return std::atoi(text.c_str());
}

int PlayerRun::FrameCount() const
{
    int count = 0;
    // Counts up from frame 1 to the first missing file, so a gap in the numbering ends the count
    // even if later frames exist.
    for (char name[32];; ++count)
    {
        std::snprintf(name, sizeof(name), "frames/frame_%05d.png", count + 1);
        struct stat entry;
        if (stat(PathOf(name).c_str(), &entry) != 0)
            return count;
    }
}

// Decodes a frame on first use and keeps it for the life of this object. References stay valid
// while more frames are loaded, because a std::map does not move its elements. The cache is not
// guarded against use from several threads.
const Image& PlayerRun::Frame(int number) const
{
    auto found = m_Frames.find(number);
    if (found != m_Frames.end())
        return found->second;
    char name[32];
    std::snprintf(name, sizeof(name), "frames/frame_%05d.png", number);
    Image image;
    std::string error;
    if (!LoadPNG(PathOf(name), image, error))
        Fail(error);
    return m_Frames.emplace(number, std::move(image)).first->second;
}

const std::string& PlayerRun::Console() const
{
    // The flag, not the text's length, records the reading, so an empty console is not read again.
    if (!m_ConsoleRead && !ReadFile(PathOf("console.txt"), m_Console))
        Fail("no console text in " + m_Folder);
    m_ConsoleRead = true;
    return m_Console;
}

void ReplaceInFile(const std::string& path, const std::string& from, const std::string& to)
{
    std::string bytes;
    if (!ReadFile(path, bytes))
        Fail("cannot read " + path);
    const size_t at = bytes.find(from);
    // Failing here keeps a case from passing on data that was never changed.
    if (at == std::string::npos)
        Fail("'" + from + "' not in " + path);
    bytes.replace(at, from.size(), to);
    WriteFile(path, bytes);
}

PlayerRun RunOnChangedData(const std::string& name, int frames,
                           const std::function<void(const std::string& dataFolder)>& change)
{
    const std::string folder = std::string(DAZAZ_GAME_RUNS) + "/" + name;
    // Starting from nothing keeps frames of an earlier, longer run from being counted with this
    // one's.
    RemoveTree(folder);
    MakeFolder(DAZAZ_GAME_RUNS);
    MakeFolder(folder);
    const std::string bundle = folder + "/bundle";
    MakeFolder(bundle);
    // The player's own data folder, whose scripts are sources a change can
    // edit.
    const std::string data = PlayerFolder() + "/Data";
    // The target must not exist yet: cp -R then makes the copy become bundle/Data, where an
    // existing folder would receive it as Data/Data.
    if (std::system(("cp -R '" + data + "' '" + bundle + "/Data'").c_str()) != 0)
        Fail("cannot copy " + data);
    // The change has to be finished before the player starts, as the player reads this copy.
    change(bundle + "/Data");
    std::vector<std::string> options = RunOptions(folder);
    // Overwrites the value that follows --frames; if the options hold no --frames, nothing is
    // added.
    for (size_t i = 0; i + 1 < options.size(); ++i)
        if (options[i] == "--frames")
            options[i + 1] = std::to_string(frames);
    options = WithBundle(std::move(options), bundle);
    // Returns only once the player has ended, so the run handed back is no longer being written.
    const int status = WaitForPlayer(StartPlayerWith(folder, options), 400);
    WriteFile(folder + "/status.txt", std::to_string(status));
    return PlayerRun(folder);
}

PlayerRun RunOnChangedSample(const std::string& name, int frames,
                             const std::function<void(const std::string& sampleFolder)>& change)
{
    const std::string folder = std::string(DAZAZ_GAME_RUNS) + "/" + name;
    RemoveTree(folder);
    MakeFolder(DAZAZ_GAME_RUNS);
    MakeFolder(folder);
    const std::string sample = folder + "/sample";
    if (std::system(("cp -R '" + std::string(DAZAZ_SOURCE_DIR) + "/sample' '" + sample + "'").c_str()) != 0)
        Fail("cannot copy the sample project");
    // The change comes before the builder runs, so it reaches the player through the built data.
    change(sample);
    const std::string bundle = folder + "/bundle";
    MakeFolder(bundle);
    // The builder writes straight into the bundle's Data folder. Its output and errors go to
    // builder.txt, which the failure message points to.
    const std::string build = std::string("'") + DAZAZ_SAMPLE_DATA_TOOL + "' --script '" + DAZAZ_SCRIPT_GLUE + "' '" +
                              sample + "' '" + bundle + "/Data' > '" + folder + "/builder.txt' 2>&1";
    if (std::system(build.c_str()) != 0)
        Fail("the data builder failed on the changed sample (" + folder + "/builder.txt)");
    std::vector<std::string> options = RunOptions(folder);
    for (size_t i = 0; i + 1 < options.size(); ++i)
        if (options[i] == "--frames")
            options[i + 1] = std::to_string(frames);
    options = WithBundle(std::move(options), bundle);
    const int status = WaitForPlayer(StartPlayerWith(folder, options), 400);
    WriteFile(folder + "/status.txt", std::to_string(status));
    return PlayerRun(folder);
}

int CameraShakeFrame(const PlayerRun& run)
{
    const char* const said = "Harbour Lights: the camera shakes as the crate lands, in frame ";
    const size_t at = run.Console().find(said);
    // The number follows the sentence directly; atoi reads its digits and stops at the first other
    // character.
    return at == std::string::npos ? 0 : std::atoi(run.Console().c_str() + at + std::strlen(said));
}

bool IsBrightWarmPixel(const std::uint8_t* p)
{
    // Besides a strong red, it must lead blue by more than 120: red 230 with blue 115 fails, with
    // blue 100 it passes if green is above 90.
    return p[0] > 200 && p[1] > 90 && p[2] < 120 && p[0] - p[2] > 120;
}

bool IsWarmPixel(const std::uint8_t* p)
{
    // A much looser test than IsBrightWarmPixel: with blue at 60, a red of 81 is enough.
    return p[0] > p[2] + 20 && p[0] > 70;
}

Rect AboveTheTop(const Image& frame)
{
    const SampleScene& scene = SampleScene::Get();
    double x = 0, top = 0;
    // A failed expectation does not stop the function. top then stays 0 and the rectangle returned
    // is empty.
    EXPECT_TRUE(scene.ToScreen(scene.Position("Beacon"), frame.width, frame.height, x, top));
    const Rect roof = scene.ScreenRectOfBox("LanternRoof", {0, 0, 0}, {0.5, 0.5, 0.5}, frame.width, frame.height);
    // The box reaches from the beacon's origin to 6 above it; it serves for the left and right
    // edges, while top and bottom are replaced below.
    Rect above = scene.ScreenRectOfBox("Beacon", {0, 3, 0}, {2.5, 3, 2.5}, frame.width, frame.height);
    above.y0 = 0;
    // Stops short of whichever shows higher, the beacon or the roof: with top at 200.7 and the
    // roof's rectangle starting at 190, y1 is 189 and the last row included is 188.
    above.y1 = std::min(int(std::floor(top)), roof.y0) - 1;
    return above.ClippedTo(frame);
}

int SparksOffFrame(const PlayerRun& run)
{
    const char* const said = "Harbour Lights: the sparks are switched off in frame ";
    const size_t at = run.Console().find(said);
    return at == std::string::npos ? 0 : std::atoi(run.Console().c_str() + at + std::strlen(said));
}

bool InCameraShake(const PlayerRun& run, int frame)
{
    const int shake = CameraShakeFrame(run);
    // One frame of slack at each end: a shake reported in frame 100 covers frames 99 to 107.
    // Without a reported shake no frame is in it.
    return shake > 0 && frame >= shake - 1 && frame <= shake + kCameraShakeFrames + 1;
}

const PlayerRun& ShadowsOffRun()
{
    // The static makes the run on the first call only. Should that throw, the next call starts it
    // again.
    static const PlayerRun run = RunOnChangedSample(
        "shadows-off", kShadowsOffFrames,
        [](const std::string& sample)
        { ReplaceInFile(sample + "/ProjectSettings.txt", "shadows = HardOnly", "shadows = Disable"); });
    return run;
}

PlayerRun RunWithOptions(const std::string& name, int frames, const std::vector<std::string>& extra)
{
    const std::string folder = std::string(DAZAZ_GAME_RUNS) + "/" + name;
    RemoveTree(folder);
    MakeFolder(DAZAZ_GAME_RUNS);
    MakeFolder(folder);
    std::vector<std::string> options = RunOptions(folder);
    for (size_t i = 0; i + 1 < options.size(); ++i)
        if (options[i] == "--frames")
            options[i + 1] = std::to_string(frames);
    // No bundle is substituted here, so the player uses the one the run options name, and the
    // extra options come last.
    options.insert(options.end(), extra.begin(), extra.end());
    const int status = WaitForPlayer(StartPlayerWith(folder, options), 400);
    WriteFile(folder + "/status.txt", std::to_string(status));
    return PlayerRun(folder);
}

const PlayerRun& FirstRun()
{
    // Must come first: the PlayerRun only points at the folder and reads nothing when it is
    // constructed.
    MakeRuns();
    static const PlayerRun run(std::string(DAZAZ_GAME_RUNS) + "/first");
    return run;
}

const PlayerRun& SecondRun()
{
    MakeRuns();
    static const PlayerRun run(std::string(DAZAZ_GAME_RUNS) + "/second");
    return run;
}

const SampleScene& SampleScene::Get()
{
    // Parsed once, on the first call, and shared read-only after that. Nodes refer to their
    // parents by index into m_List, which stays valid while the list grows.
    static const SampleScene scene = []
    {
        SampleScene read;
        std::ifstream in(std::string(DAZAZ_SOURCE_DIR) + "/sample/Scenes/level0.txt");
        if (!in)
            Fail("cannot read sample/Scenes/level0.txt");
        // Indices of the nodes from the top level down to the line read last, one per depth.
        std::vector<int> chain;
        std::string line;
        while (std::getline(in, line))
        {
            size_t indent = 0;
            while (indent < line.size() && line[indent] == ' ')
                ++indent;
            if (indent == line.size() || line[indent] == '#')
                continue;
            const std::vector<std::string> fields = SplitFields(line.substr(indent));
            if (fields.size() < 4)
                Fail("scene line without a position: " + line);
            Node node;
            node.name = fields[0];
            node.position = {std::atof(fields[1].c_str()), std::atof(fields[2].c_str()), std::atof(fields[3].c_str())};
            for (size_t i = 4; i < fields.size(); ++i)
            {
                // Splits at the first equals sign, so a value may contain others.
                const size_t equals = fields[i].find('=');
                if (equals == std::string::npos)
                {
                    node.camera = fields[i] == "Camera";
                    continue;
                }
                node.attributes[fields[i].substr(0, equals)] = fields[i].substr(equals + 1);
            }
            if (node.attributes.count("rotation"))
                ParseTriple(node.attributes["rotation"], node.rotation);
            if (node.attributes.count("scale"))
                ParseTriple(node.attributes["scale"], node.scale);
            const size_t depth = indent / 2;
            // Cuts the chain back to this line's ancestors, at two spaces a level. After A, B and
            // C at depths 0, 1 and 2, a D at depth 1 leaves only A, which becomes its parent, and
            // the chain is then A, D.
            chain.resize(std::min(chain.size(), depth));
            node.parent = chain.empty() || depth == 0 ? -1 : chain.back();
            chain.push_back(int(read.m_List.size()));
            // Of several nodes with one name, a lookup finds the last. Parent links are indices
            // and are not affected.
            read.m_Nodes[node.name] = int(read.m_List.size());
            read.m_List.push_back(node);
        }
        return read;
    }();
    return scene;
}

Vec3 SampleScene::LocalToParent(const Node& node, const Vec3& p) const
{
    // Scale, then rotation, then position: another order would stretch along the wrong axes or
    // turn the node's offset as well.
    const Vec3 scaled{p.x * node.scale.x, p.y * node.scale.y, p.z * node.scale.z};
    const Vec3 turned = Rotate(node.rotation, scaled);
    return {turned.x + node.position.x, turned.y + node.position.y, turned.z + node.position.z};
}

Vec3 SampleScene::ToWorld(const std::string& name, const Vec3& local) const
{
    auto found = m_Nodes.find(name);
    if (found == m_Nodes.end())
        Fail("no object '" + name + "' in the sample scene");
    Vec3 point = local;
    // Climbs from the object to its top-level ancestor, whose parent is -1, taking the point one
    // space further out at each step.
    for (int index = found->second; index >= 0; index = m_List[size_t(index)].parent)
        point = LocalToParent(m_List[size_t(index)], point);
    return point;
}

Vec3 SampleScene::Position(const std::string& name) const
{
    return ToWorld(name, Vec3{});
}

std::string SampleScene::Attribute(const std::string& name, const std::string& key) const
{
    auto found = m_Nodes.find(name);
    if (found == m_Nodes.end())
        Fail("no object '" + name + "' in the sample scene");
    auto value = m_List[size_t(found->second)].attributes.find(key);
    // An attribute the line does not give yields an empty string, whereas an unknown object fails.
    return value == m_List[size_t(found->second)].attributes.end() ? std::string() : value->second;
}

bool SampleScene::ToScreen(const Vec3& world, int width, int height, double& x, double& y) const
{
    auto found = m_Nodes.find("MainCamera");
    if (found == m_Nodes.end() || !m_List[size_t(found->second)].camera)
        Fail("the sample scene has no camera named MainCamera");
    const Node& camera = m_List[size_t(found->second)];
    // The camera sits at the scene's top level; it looks along its own z
    // with the default vertical field of view of 60 degrees.
    const Vec3 eye = Position(camera.name);
    const Vec3 view = Unrotate(camera.rotation, Vec3{world.x - eye.x, world.y - eye.y, world.z - eye.z});
    // Also keeps the division below from meeting a depth of zero.
    if (view.z <= 0)
        return false;
    const double tanHalf = std::tan(Radians(30.0));
    const double aspect = double(width) / double(height);
    // nx and ny run from -1 to 1 across the frame. A point straight ahead gives 0 for both and
    // lands in the middle, at (320, 240) on a 640 by 480 frame.
    const double nx = view.x / view.z / (tanHalf * aspect);
    const double ny = view.y / view.z / tanHalf;
    x = (nx + 1.0) * 0.5 * width;
    // Flipped, because rows count downwards while the view's y points up.
    y = (1.0 - (ny + 1.0) * 0.5) * height;
    return true;
}

bool SampleScene::FromScreen(double x, double y, double planeHeight, int width, int height, Vec3& world) const
{
    auto found = m_Nodes.find("MainCamera");
    if (found == m_Nodes.end() || !m_List[size_t(found->second)].camera)
        Fail("the sample scene has no camera named MainCamera");
    const Node& camera = m_List[size_t(found->second)];
    // ToScreen backwards: the ray's direction in the camera's space, turned
    // into the world's.
    const double tanHalf = std::tan(Radians(30.0));
    const double aspect = double(width) / double(height);
    const Vec3 view{(x / width * 2.0 - 1.0) * tanHalf * aspect, (1.0 - y / height * 2.0) * tanHalf, 1.0};
    const Vec3 ray = Rotate(camera.rotation, view);
    const Vec3 eye = Position(camera.name);
    // A ray that runs level never meets the plane, or lies in it, so there is no single point to
    // return.
    if (std::fabs(ray.y) < 1e-9)
        return false;
    // Steps along the ray to the plane: from a height of 10 to a plane at 0 with ray.y at -0.5, t
    // is 20. A t of zero or less puts the plane behind the camera or at it.
    const double t = (planeHeight - eye.y) / ray.y;
    if (t <= 0)
        return false;
    world = {eye.x + ray.x * t, planeHeight, eye.z + ray.z * t};
    return true;
}

Rect SampleScene::ScreenRectOfBox(const std::string& name, const Vec3& centre, const Vec3& half, int width,
                                  int height) const
{
    return ScreenRectOfCorners([&](const Vec3& local) { return ToWorld(name, local); }, centre, half, width, height);
}

Rect SampleScene::ScreenRectOfWorldBox(const Vec3& centre, const Vec3& half, int width, int height) const
{
    return ScreenRectOfCorners([](const Vec3& world) { return world; }, centre, half, width, height);
}

Rect SampleScene::ScreenRectOfCorners(const std::function<Vec3(const Vec3&)>& toWorld, const Vec3& centre,
                                      const Vec3& half, int width, int height) const
{
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three low bits of corner choose the signs: corner 5 is +x, -y, +z.
        const Vec3 local{centre.x + ((corner & 1) ? half.x : -half.x), centre.y + ((corner & 2) ? half.y : -half.y),
                         centre.z + ((corner & 4) ? half.z : -half.z)};
        double x = 0, y = 0;
        // Corners behind the camera are left out, so a box that reaches behind it is framed by its
        // visible corners only.
        if (!ToScreen(toWorld(local), width, height, x, y))
            continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // No corner could be projected, so the limits are still reversed; the default rectangle is
    // empty.
    if (x1 < x0)
        return {};
    // Rounds outwards, with one more for the excluded edge: x from 10.2 to 12.7 gives 10 to 14,
    // that is columns 10 to 13. The result is not clipped to the frame.
    return {int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)) + 1, int(std::ceil(y1)) + 1};
}
} // namespace game_e2e
