#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The sample project as read from its text sources, and the writing of the
// player's data folder from it. docs/SampleProject.md describes the same
// formats for the game's programmer: keep the two together.
//
// "ProjectSettings.txt": lines "key = value" ("#" starts a comment line);
// "startupScripts" (a list) gives the first scene a script host that requires
// those scripts from the data folder's "Scripts", which holds the files of
// the project's "Scripts" folder.
// "shadows" (Disable, HardOnly or All) sets the shadows of the player's
// quality level ("qualityLevel").
// "Scenes/level0.txt": one game object a line, "Name x y z", indented by two
// spaces per level below its parent; "Name x y z ScriptClass" also binds a
// script object of that class to the game object, through the script
// component class that "Scripts/ScriptClassMap.json" names for it;
// "Name x y z Camera" gives the game object a camera. Attributes
// "key=value" follow (a value with spaces in double quotes):
//   rotation=x,y,z   Euler angles in degrees      scale=x,y,z
//   mesh=Cube|Plane|Cylinder a mesh filter and renderer
//   terrain=size,height a terrain of size x size world units from the object,
//                    its ground rising gently to that height, with its data
//   splat=<Textures/ file> the terrain's one surface layer (tiled every 4
//                    units); without it the terrain has no layer
//   material=<Materials/ name>
//   light=Directional a light                     color=r,g,b[,a] intensity=v
//                    shadows=None|Hard|Soft shadowStrength=v (0 to 1)
//   text="..."       a text mesh over the built-in font, drawn through the
//                    font's material; size=<character size> fontSize=<pixels>
//   background=r,g,b  a camera's solid clear colour
//   orthographic=size,near,far a camera's orthographic view of that half
//                    height and clip planes (near below far)
//   component=<class> a component of that managed class (by full name) of
//                    the build's assemblies, bound to no script object (not
//                    with a ScriptClass); it wakes with the scene
//   pathGrid=w,d,cell[,clearance] the pathfinding manager with a grid graph
//                    of w x d world units centred on the object, cells of
//                    that size, keeping the clearance round obstacles
//                    (tools/SamplePathData); once, on an object without
//                    parent
//   pathObstacle=hx,hy,hz a box of those half sizes standing on the ground at
//                    the object: the grid's cells under it are not walkable
//   pathSeeker=true  a seeker that scripts ask for paths
//   pathAgent=r,speed[,avoids] a local-avoidance agent of that radius and
//                    top speed (units a second) that scripts steer by the
//                    velocity they want, kept clear of the other agents
//                    whose layers the mask "avoids" names (all by
//                    default); the scene's avoidance simulation goes on the
//                    "pathGrid" object
//   sound=<Name>     a 2D audio source over a clip of that sound, which the
//                    builder synthesises into the data folder (SampleSound.h);
//                    it does not play on waking
//   skeleton=<name>  a skeleton the builder makes (SampleSkeleton.h), drawn
//                    by a skeleton animation component; skin=<skin> shows
//                    that skin, animation=<clip> plays that clip in a loop
//   animator=<Name>  an animator over the controller "Animators/<Name>.txt"
//                    describes (SampleAnimator.h); with skeleton= the
//                    skeleton plays the animator's clips in place of one
//   atlas=<name>     the interface atlas the data builder draws
//                    (SampleUIAtlas.h), handed to the component's fields
//   <field>Rect=x,y,w,h  a rectangle field of the component (centre and
//                    size, in the component's units)
//   <field>SpriteName=<name>  a sprite name field of the component (a
//                    sprite of its atlas)
//   on=<field>[,<field>...] boolean fields of the component set true
//   set.<name>=<value> a setting of the line's script object (a script-class
//                    line only), written into the generated script
//                    "Scripts/SceneSettings.js" by object name
//                    (SampleSceneSettings.h; with precompiled scripts it
//                    comes precompiled among the extra scripts instead)
//   collider=Box     a box collider: the unit box, or boxSize=x,y,z and
//                    boxCenter=x,y,z in the object's own space
//   rigidbody=<mass> a rigid body of that mass (kilograms) under gravity
//   particles=Sparks the lamp's spark emitter (SamplePhysicsParticles.h);
//                    its renderer draws with the node's material;
//                    particles=Embers the lamp's falling embers, which
//                    collisionPlane=<object> bounces (that object's up axis
//                    through its position)
//   active=false     the object is stored inactive (a script activates it)
// "Materials/<Name>.txt": "shader = <shader name>", then "<property> = r g b a"
// for colours and vectors, "<property> = v" for floats and
// "<property> = <file under Textures/>" for PNG textures.
// "Shaders/*.shader": the project's shaders (SampleShaderCompiler.h); the one
// named "Font.shader" becomes the built-in font shader.
// A "pathGrid": the world size of the covered rectangle, the cell size, the
// clearance kept round obstacles.
struct SamplePathGrid
{
    float width = 0.0f;
    float depth = 0.0f;
    float nodeSize = 1.0f;
    float clearance = 0.0f;
};

// A "pathAgent": the agent's radius, top speed and the layers it avoids.
struct SamplePathAgent
{
    float radius = 0.5f;
    float maxSpeed = 1.0f;
    int avoidsLayers = -1;
};

// One "set.<name>=<value>" of a script-class line, typed as the scene wrote
// it: a number, true or false, two to four numbers ("x,y[,z[,w]]"), "@Name"
// for a scene object, else a string.
struct SampleSceneSetting
{
    enum class Kind
    {
        Number,
        Boolean,
        Vector,
        Object,
        String
    };
    std::string name;
    std::string text;
    Kind kind = Kind::String;
    std::vector<double> numbers;
};

struct SampleSceneNode
{
    std::string name;
    // The node's line in "Scenes/level0.txt" (0 for nodes made in code).
    int line = 0;
    int depth = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    std::string scriptClass;
    std::string componentClass;
    // "Camera" in the script class place gives the node a camera.
    bool camera = false;
    bool solidClear = false;
    float background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Half height, near and far clip plane of an orthographic camera.
    bool orthographic = false;
    float orthographicView[3] = {0.0f, 0.0f, 0.0f};
    std::string mesh;
    // A terrain's side and height; none while the side is 0.
    float terrain[2] = {0.0f, 0.0f};
    // The texture of the terrain's surface layer; none while empty.
    std::string splat;
    std::string material;
    std::string light;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    // The light's shadow type (0 none, 1 hard, 2 soft) and strength.
    int shadows = 0;
    float shadowStrength = 1.0f;
    bool hasText = false;
    std::string text;
    float characterSize = 1.0f;
    int fontSize = 0;
    bool hasPathGrid = false;
    SamplePathGrid pathGrid;
    bool hasPathObstacle = false;
    float pathObstacle[3] = {0.0f, 0.0f, 0.0f};
    bool pathSeeker = false;
    bool hasPathAgent = false;
    SamplePathAgent pathAgent;
    std::string sound;
    std::string skeleton;
    std::string skin;
    std::string animation;
    std::string animator;
    std::string atlas;
    std::map<std::string, std::array<float, 4>> rects;
    // Sprite name fields of the component.
    std::map<std::string, std::string> spriteNames;
    // Boolean fields of the component switched on.
    std::vector<std::string> onFields;
    // Physics and particles (SamplePhysicsParticles.h).
    std::string collider;
    float boxSize[3] = {1.0f, 1.0f, 1.0f};
    float boxCenter[3] = {0.0f, 0.0f, 0.0f};
    bool rigidbody = false;
    float mass = 1.0f;
    std::string particles;
    std::string collisionPlane;
    bool active = true;
    // A script object's settings ("set.<name>=<value>", SampleSceneSettings.h),
    // in line order.
    std::vector<SampleSceneSetting> settings;
};

struct SampleMaterial
{
    std::string name;
    // The shader's name, as its source declares it.
    std::string shader;
    std::map<std::string, std::vector<float>> values;
    // Property name -> PNG file under the project's "Textures".
    std::map<std::string, std::string> textures;
    // Property name -> the line of "Materials/<name>.txt" that names it.
    std::map<std::string, int> textureLines;
};

struct SampleShaderFile
{
    // Relative to the project folder ("Shaders/Lit.shader").
    std::string path;
    std::string text;
};

struct SampleProject
{
    std::map<std::string, std::string> settings;
    std::vector<SampleSceneNode> level0;
    std::vector<std::string> startupScripts;
    // "ProjectSettings.txt:<line>: " of the "startupScripts" setting.
    std::string startupScriptsWhere;
    // "scriptStatistics = true": the script host draws its statistics
    // overlay.
    bool scriptStatistics = false;
    std::string scriptsFolder;
    // The project folder (textures are read from its "Textures").
    std::string folder;
    std::vector<SampleMaterial> materials;
    std::vector<SampleShaderFile> shaders;
    // The texts of "Animators/<Name>.txt" the scene's animators name, by name.
    std::map<std::string, std::string> animators;
};

// Parses the texts; false with a message naming the file and line. The
// settings' "<file>:<line>: " per key go into where when it is given.
bool ParseProjectSettings(const std::string& text, std::map<std::string, std::string>& settings, std::string& error,
                          std::map<std::string, std::string>* where = nullptr);
bool ParseSceneText(const std::string& text, std::vector<SampleSceneNode>& nodes, std::string& error);
bool ParseMaterialText(const std::string& text, const std::string& file, SampleMaterial& material, std::string& error);
bool ReadSampleProject(const std::string& sampleFolder, SampleProject& project, std::string& error);

// Which files WriteSampleData writes (tests leave some out).
struct SampleDataFiles
{
    bool globalManagers = true;
    bool globalManagersAssets = true;
    bool level0 = true;
    // "dazaz default resources": the built-in font "Arial.ttf".
    bool defaultResources = true;
    // Packs the written files into the player data archive "data.dazaz3d"
    // (LZ4 chunks) and removes the loose copies.
    bool archive = false;
    // The script host runs precompiled scripts: the project's ".js" files are
    // left out and the precompiled ones come with extraScripts, the scene's
    // settings ("SceneSettings.jsc") among them.
    bool precompiledScripts = false;
    // Further files for "Scripts" (the generated script glue, precompiled
    // scripts).
    std::vector<std::string> extraScripts;
};

// Every warning of the builder goes through here: "dazaz-sample-data:
// warning: <text>" on the standard error, unless warnings are off (the build
// writes several data folders from one project and leaves the warnings to
// the first, so that each is printed once).
void PrintSampleDataWarning(const std::string& text);
void SetSampleDataWarnings(bool print);

// "level0.txt:<line>: <name>: ", the start of a message about a scene node
// ("<name>: " for a node made by code, which has no line).
std::string SampleNodeWhere(const SampleSceneNode& node);

// The engine's message groups of a script object, by the tag a forwarding
// class's name joins, with their messages, in group order (as the script
// runtime defines them; the builder's tests hold the two together).
const std::vector<std::pair<std::string, std::vector<std::string>>>& SampleForwardedMessageGroups();
// "; did you mean '<choice>'?" for the choice closest to a misspelt name
// (a few letters apart), else "".
std::string SampleDidYouMean(const std::string& given, const std::vector<std::string>& choices);
// The names joined by ", ".
std::string SampleJoinNames(const std::vector<std::string>& names);

// The scripts against the project: every "startupScripts" entry has a file
// in the scripts folder (or among the extra scripts), and every script class
// of the scene is named in a script there; false with a message naming the
// line of the reference. Scripts of the folder that the list leaves out are
// warned about.
bool CheckSampleScripts(const SampleProject& project, const std::vector<std::string>& extraScripts,
                        std::vector<std::string>& warnings, std::string& error);

// The assemblies a build ships, in load order: the stored scripting
// manager's list, which the player opens.
const std::vector<std::string>& SampleAssemblyNames();

// Writes the data folder (created when missing). Sets up the object world it
// needs and takes it down again. False with a message on failure, the folder
// then left as it was.
bool WriteSampleData(const SampleProject& project, const std::string& dataFolder, std::string& error,
                     const SampleDataFiles& files = SampleDataFiles());
// Moves the data files present in the folder into "data.dazaz3d".
bool PackSampleDataArchive(const std::string& dataFolder, std::string& error);
