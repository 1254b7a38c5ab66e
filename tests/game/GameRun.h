#pragma once

// What the sample game's end-to-end cases read: two runs of the player with
// tools/run.sh's default options (tools/run-options.txt, "@BUILD@" standing
// for the run's own folder), their frames, their sound and their console;
// the scene's known placements (sample/Scenes/level0.txt) and the main
// camera's projection, so that cases find objects on the screen from where
// the scene puts them rather than from pixels copied out of a run.
//
// The runs are made once: the first case that asks runs both players side by
// side (a deterministic run plays the same whatever else the machine does)
// under a lock on the runs folder, and leaves a mark naming the player build
// and the options; later cases and later test processes reuse them while the
// mark matches.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game_e2e
{
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Pixels from the top-left corner, x1 and y1 excluded.
struct Rect
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    Rect ClippedTo(const Image& image) const;
    Rect Grown(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

struct Colour
{
    double r = 0, g = 0, b = 0;
};

using PixelTest = std::function<bool(const std::uint8_t* rgba)>;

// Statistics over the pixels of a rectangle (clipped to the image).
Colour MeanColour(const Image& image, const Rect& rect);
int CountPixels(const Image& image, const Rect& rect, const PixelTest& test);
// The centroid of the pixels passing the test; false when none does.
bool Centroid(const Image& image, const Rect& rect, const PixelTest& test, double& x, double& y);
// Pixels whose colour differs by more than the tolerance in some channel.
int DifferingPixels(const Image& a, const Image& b, const Rect& rect, int tolerance = 24);

class PlayerRun
{
public:
    explicit PlayerRun(std::string folder) : m_Folder(std::move(folder)) {}
    const std::string& Folder() const { return m_Folder; }
    // The player's exit status (0 for a clean quit).
    int ExitStatus() const;
    // Presented frames are numbered from 1; the run writes them all.
    int FrameCount() const;
    const Image& Frame(int number) const;
    // stdout and stderr of the run, in one text.
    const std::string& Console() const;
    // A file the run wrote, by its name under the run's folder.
    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

private:
    std::string m_Folder;
    mutable std::map<int, Image> m_Frames;
    mutable std::string m_Console;
    mutable bool m_ConsoleRead = false;
};

const PlayerRun& FirstRun();
const PlayerRun& SecondRun();

// A run of the player, made afresh into the runs folder's `name`, on a copy
// of its data folder that `change` alters first (a damaged file, a script a
// case adds), with the run options but `frames` frames.
PlayerRun RunOnChangedData(const std::string& name, int frames,
                           const std::function<void(const std::string& dataFolder)>& change);

// A run of the player, made afresh into the runs folder's `name`, on a data
// folder the data builder writes from a copy of the sample project that
// `change` alters first (a setting, a scene line), with the run options but
// `frames` frames.
PlayerRun RunOnChangedSample(const std::string& name, int frames,
                             const std::function<void(const std::string& sampleFolder)>& change);

// The sample with its quality level's shadows off, made once per test
// process: the first kShadowsOffFrames frames of the first run, drawn
// without shadows.
constexpr int kShadowsOffFrames = 150;
const PlayerRun& ShadowsOffRun();

// A run of the player, made afresh into the runs folder's `name`, with the
// run options but `frames` frames and the extra options after them.
PlayerRun RunWithOptions(const std::string& name, int frames, const std::vector<std::string>& extra);

// Replaces the first occurrence of a text in a file (a copied data folder's);
// fails the case when the text is not there.
void ReplaceInFile(const std::string& path, const std::string& from, const std::string& to);

// The options of tools/run-options.txt with "@BUILD@" replaced by
// buildFolder and "@PLAYER@" by the player's folder.
std::vector<std::string> RunOptions(const std::string& buildFolder);
// The bundle folder the run options play ("-bundle"; the player's folder
// when they name none).
std::string RunBundle();
// The frames tools/run-options.txt asks for ("--frames"); 0 when it gives
// none.
int RequestedFrames();
// The frame in which the run's scripted touch (tools/run-options.txt's
// "-touch") presses the "Light the lamp" button, which starts the lamp (the
// script's 30th frame, written as the 29th or 30th file).
constexpr int kPressFrame = 30;

// The camera's shake when the first crate lands (physics.js): the frame the
// console says it starts in (0 when it does not say) and its length in
// frames at 30 a second. Cases that judge still things by where they show
// on the screen leave out the frames of the shake (InCameraShake: a written
// frame may trail the script's by one).
constexpr int kCameraShakeFrames = 6;
int CameraShakeFrame(const PlayerRun& run);
bool InCameraShake(const PlayerRun& run, int frame);

// The script frame in which the settings panel's toggle switched the
// beacon's sparks off (settings.js says it; 0 when it does not): the
// emitter throws no new sparks from then on.
int SparksOffFrame(const PlayerRun& run);

// Reads a whole file; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& bytes);
// How often part occurs in text (overlapping occurrences too).
int Count(const std::string& text, const std::string& part);
bool LoadPNG(const std::string& path, Image& image, std::string& error);

struct Vec3
{
    double x = 0, y = 0, z = 0;
};

// "x,y,z"; false unless it starts with three numbers.
bool ParseTriple(const std::string& text, Vec3& value);

// The keeper's coat as the builder's skeleton atlas draws it (the skeleton
// is unlit, so the colour comes through as drawn, filtered).
bool IsKeeperCoatPixel(const std::uint8_t* rgba);
// The fisher's coat and hat (the skeleton's "fisher" skin), drawn the same
// way.
bool IsFisherCoatPixel(const std::uint8_t* rgba);
// His boots, drawn the same way.
bool IsKeeperBootPixel(const std::uint8_t* rgba);
// Where a walker's feet stand on the quay in a frame: the centroid of his
// coat's pixels inside the rectangle, carried along the camera's ray to the
// height the coat's middle has above his feet (the torso and arms of the
// skeleton). False when no coat pixel shows.
constexpr double kWalkerCoatHeight = 1.25;
bool WalkerFeet(const Image& frame, const PixelTest& coat, const Rect& within, Vec3& feet);
// How far apart the keeper's boots are on screen: the width their pixels
// span inside the rectangle (0 when none shows).
int BootSpread(const Image& frame, const Rect& feet);

// The beacon's sparks at their brightest: yellow to orange, far from the
// sky's blue.
bool IsBrightWarmPixel(const std::uint8_t* rgba);
// Any trace of a spark over the sky, bright or faded.
bool IsWarmPixel(const std::uint8_t* rgba);
// Above the lighthouse tower's top (the beacon, and the roof's rim, which
// the camera sees from below) up to the frame's top edge, as wide as the
// sparks' cone spreads.
Rect AboveTheTop(const Image& frame);

// The sample's first scene as its text places it: world positions composed
// through the parents' positions, rotations (degrees, applied z, x, y) and
// scales.
class SampleScene
{
public:
    static const SampleScene& Get();
    bool Has(const std::string& name) const { return m_Nodes.count(name) != 0; }
    // World position of the object's origin.
    Vec3 Position(const std::string& name) const;
    // A point given in the object's own space, in the world.
    Vec3 ToWorld(const std::string& name, const Vec3& local) const;
    // The text of an attribute ("mesh", "scale", ...) or empty.
    std::string Attribute(const std::string& name, const std::string& key) const;
    // Where the main camera (the node marked "Camera" whose name is
    // "MainCamera") draws a world point on a frame of the given size: pixels
    // from the top-left corner. False behind the camera.
    bool ToScreen(const Vec3& world, int width, int height, double& x, double& y) const;
    // The world point on the level plane at the given height that the main
    // camera draws at a screen point (pixels from the top-left corner);
    // false when the camera's ray through it misses the plane.
    bool FromScreen(double x, double y, double planeHeight, int width, int height, Vec3& world) const;
    // The screen rectangle around the corners of a box given in the object's
    // own space (centre and half sizes), on a frame of the given size.
    Rect ScreenRectOfBox(const std::string& name, const Vec3& centre, const Vec3& half, int width, int height) const;
    // The same for a box given in the world (a place the console reports).
    Rect ScreenRectOfWorldBox(const Vec3& centre, const Vec3& half, int width, int height) const;

private:
    struct Node
    {
        std::string name;
        int parent = -1;
        Vec3 position;
        Vec3 rotation;
        Vec3 scale{1, 1, 1};
        bool camera = false;
        std::map<std::string, std::string> attributes;
    };
    Vec3 LocalToParent(const Node& node, const Vec3& point) const;
    Rect ScreenRectOfCorners(const std::function<Vec3(const Vec3&)>& toWorld, const Vec3& centre, const Vec3& half,
                             int width, int height) const;
    std::vector<Node> m_List;
    std::map<std::string, int> m_Nodes;
};
} // namespace game_e2e
