// The sample's game script. The host calls the three entry points: the first
// frame says that scripts run, with a value computed by the engine's Mathf;
// the second says where the boat sets sail from; every frame turns the scene's
// script objects, turns the crate on the quay two degrees and writes the
// frame count into the label. The tide, a value of the script's own, comes in
// over a quarter of a second through the tweening library: to level 10 on the
// first frame, or online to the level of the game server's tide message. A
// game that was online and lost its game server says so in the label.
var harbour = { frames: 0, lastFrame: -1, fixedSteps: 0, boat: null, turning: [], crate: null, label: null, tide: 0,
                offline: false, lampStarted: false, lampListeners: [], frameListeners: [] };

// The harbour's frame number as seen from anywhere in a frame: an event the
// interface or the physics hands over before this frame's own step (the order
// in which the engine runs them is not the scripts' to choose) counts the
// frame as that step will.
function harbourFrame() {
    return harbour.frames + (DazazEngine.Time.frameCount !== harbour.lastFrame ? 1 : 0);
}

// The game's parts live in scripts of their own, required after this one
// (ProjectSettings.txt); they hook in here. A frame listener runs every frame
// after the scene's own work, with the frame number; a lamp listener runs
// once, in the frame the lamp starts.
function onEveryFrame(listener) {
    harbour.frameListeners.push(listener);
}
function onLampStarted(listener) {
    harbour.lampListeners.push(listener);
}
// Starts the lamp once; later calls do nothing.
function startLamp() {
    if (harbour.lampStarted)
        return;
    harbour.lampStarted = true;
    for (var i = 0; i < harbour.lampListeners.length; ++i)
        harbour.lampListeners[i](harbourFrame());
}

// Script objects the scene binds to its objects, by script class name.
var scriptClasses = {};
function jsb_CallObjectCtor(name) {
    var ScriptClass = scriptClasses[name];
    return ScriptClass ? new ScriptClass() : undefined;
}

// The scene object at a path from its root ("/Harbour/Lighthouse/Beacon/Sparks"),
// also one stored inactive, which GameObject.Find misses: it is reached
// through its parents' transforms. Null when there is none.
function sceneObjectAt(path) {
    var parts = path.split('/').slice(1);
    var root = parts.length > 0 ? DazazEngine.GameObject.Find('/' + parts[0]) : null;
    var transform = root ? root.transform : null;
    for (var i = 1; i < parts.length && transform; ++i)
        transform = transform.Find(parts[i]);
    return transform ? transform.gameObject : null;
}

// A script object's setting from its scene line ("set.period=0.5" after the
// class name; the data builder writes them into SceneSettings.js, keyed by the
// line's object name). The default gives the type the script expects: a
// number, a boolean, a string, a vector (an object with x, y[, z[, w]]: the
// scene writes as many numbers) or null for a scene object (the scene writes
// "@Name"). The scene's value when it has that type, else the default, with
// one line naming the scene's line.
function setting(owner, name, defaultValue) {
    var object = owner ? owner.gameObject : null;
    var entries = object && typeof sceneSettings === 'object' ? sceneSettings[object.name] : undefined;
    if (!entries || !Object.prototype.hasOwnProperty.call(entries, name))
        return defaultValue;
    var entry = entries[name];
    var components = ['x', 'y', 'z', 'w'];
    var wanted, size = 0;
    if (defaultValue === null || defaultValue instanceof DazazEngine.Object)
        wanted = 'object';
    else if (typeof defaultValue === 'object' && typeof defaultValue.x === 'number' &&
             typeof defaultValue.y === 'number') {
        wanted = 'vector';
        while (size < 4 && typeof defaultValue[components[size]] === 'number')
            ++size;
    } else
        wanted = typeof defaultValue;
    var value;
    if (entry.type === wanted && wanted === 'vector' && entry.value.length === size) {
        value = Object.create(Object.getPrototypeOf(defaultValue));
        for (var i = 0; i < size; ++i)
            value[components[i]] = entry.value[i];
        return value;
    }
    if (entry.type === wanted && wanted === 'object') {
        value = sceneObjectAt(entry.value);
        if (value)
            return value;
    } else if (entry.type === wanted && wanted !== 'vector')
        return entry.value;
    var expected = wanted === 'vector' ? size + ' numbers' : wanted === 'object' ? 'a scene object (@Name)' : 'a ' + wanted;
    var given = entry.type === 'vector' ? entry.value.length + ' numbers' :
                entry.type === 'object' ? 'the object ' + entry.value + (wanted === 'object' ? ', not found' : '') :
                'a ' + entry.type;
    GameLog.Log(entry.at + ': ' + object.name + ': set.' + name + '=' + entry.text + ' is ' + given + ', not ' +
                expected + '; the script takes its default ' + JSON.stringify(defaultValue));
    return defaultValue;
}

// The lighthouse's lamp turns the beacon on top of the tower (its first
// child) 15 degrees about the vertical every frame, the tower standing still;
// after 60 degrees it says where the beam points.
function LighthouseLamp() {
    this.turned = 0;
}
LighthouseLamp.prototype = Object.create(DazazEngine.Component.prototype);
LighthouseLamp.prototype.Awake = function () {
    harbour.turning.push(this);
};
LighthouseLamp.prototype.update = function () {
    var beacon = this.transform.GetChild(0);
    beacon.Rotate(0, 15, 0);
    this.turned += 15;
    if (this.turned === 60) {
        var beam = beacon.forward;
        GameLog.Log('Harbour Lights: the lighthouse lamp turned 60 degrees, its beam now towards x = ' +
                    beam.x.toFixed(2) + ', z = ' + beam.z.toFixed(2));
    }
};
scriptClasses.LighthouseLamp = LighthouseLamp;

// The tide comes in to the level over a quarter of a second.
function bringInTheTide(level) {
    var tide = Tweening.TweenFactory.To(function () { return harbour.tide; },
                                        function (value) { harbour.tide = value; }, level, 0.25);
    tide.completeHandler = function () {
        GameLog.Log('Harbour Lights: the tide came in, level ' + harbour.tide.toFixed(1));
    };
}
// The game server's tide message, in the frame it names.
function tideMessage(level) {
    bringInTheTide(level);
}
// The game server went away (or refused the login) after the first frame;
// why is the console's line.
function gameServerOffline(why) {
    harbour.offline = true;
}

function jsOnFrame() {
    harbour.frames += 1;
    harbour.lastFrame = DazazEngine.Time.frameCount;
    if (harbour.frames === 1) {
        GameLog.Log('Harbour Lights: scripts running, ' + DazazEngine.Mathf.ClosestPowerOfTwo(30) + ' lanterns lit');
        harbour.boat = DazazEngine.GameObject.Find('Boat');
        harbour.crate = DazazEngine.GameObject.Find('Crate');
        var label = DazazEngine.GameObject.Find('FrameLabel');
        harbour.label = label ? label.transform.GetComponent('TextMesh') : null;
        // Online, the game server sets the tide (tideMessage). A link that
        // failed before this frame goes by another name.
        if (!DazazEngine.GameObject.Find('GameServerLink'))
            bringInTheTide(10);
        harbour.offline = !!DazazEngine.GameObject.Find('GameServerLinkOffline');
    }
    if (harbour.crate)
        harbour.crate.transform.Rotate(0, 2, 0);
    if (harbour.label)
        harbour.label.text = 'Frame ' + harbour.frames + (harbour.offline ? ', offline' : '');
    for (var i = 0; i < harbour.turning.length; ++i)
        harbour.turning[i].update();
    for (var j = 0; j < harbour.frameListeners.length; ++j)
        harbour.frameListeners[j](harbour.frames);
    if (!harbour.boat)
        return;
    // The boat sails its course by itself (its voyage component, a path
    // tween); the script turns it.
    var transform = harbour.boat.transform;
    if (harbour.frames === 2) {
        GameLog.Log('Harbour Lights: the boat sets sail from z = ' + transform.position.z.toFixed(1));
        // The boat turns to face the lighthouse's side of the harbour.
        transform.rotation = DazazEngine.Quaternion.Euler(0, 90, 0);
        var heading = transform.eulerAngles;
        GameLog.Log('Harbour Lights: the boat turns, heading ' + Math.round(heading.y) + ' degrees, facing x = ' +
                    Math.round(transform.forward.x));
    }
}

function jsOnLateFrame() {
}

function jsOnFixedStep() {
    harbour.fixedSteps += 1;
}
