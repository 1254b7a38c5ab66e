// The sample's game script. The host calls the three entry points; the first
// frame says that scripts run, with a value computed by the engine's Mathf.
var harbour = { frames: 0, fixedSteps: 0 };

function jsOnFrame() {
    harbour.frames += 1;
    if (harbour.frames === 1)
        GameLog.Log('Harbour Lights: scripts running, ' + DazazEngine.Mathf.ClosestPowerOfTwo(30) + ' lanterns lit');
}

function jsOnLateFrame() {
}

function jsOnFixedStep() {
    harbour.fixedSteps += 1;
}
