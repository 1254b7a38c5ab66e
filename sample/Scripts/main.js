// The sample's game script. The host calls the three entry points: the first
// frame says that scripts run, with a value computed by the engine's Mathf;
// every frame sails the boat of the scene half a unit on.
var harbour = { frames: 0, fixedSteps: 0, boat: null };

function jsOnFrame() {
    harbour.frames += 1;
    if (harbour.frames === 1) {
        GameLog.Log('Harbour Lights: scripts running, ' + DazazEngine.Mathf.ClosestPowerOfTwo(30) + ' lanterns lit');
        harbour.boat = DazazEngine.GameObject.Find('Boat');
    }
    if (!harbour.boat)
        return;
    var transform = harbour.boat.transform;
    var position = transform.position;
    position.z += 0.5;
    transform.position = position;
    if (harbour.frames === 2)
        GameLog.Log('Harbour Lights: the boat sails, now at z = ' + transform.position.z);
}

function jsOnLateFrame() {
}

function jsOnFixedStep() {
    harbour.fixedSteps += 1;
}
