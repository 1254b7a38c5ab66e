// The game's first script, started once the start-up road is over: the game
// root's script behaviour binds a GameMain object to the script root, which
// wakes and starts once; the first frame of the scripts says so too.
var road = { wakes: 0, frames: 0 };

function GameMain() {}
GameMain.prototype.Awake = function () {
    road.wakes += 1;
    GameLog.Log('GameMain: awake ' + road.wakes);
};
GameMain.prototype.Start = function () {
    GameLog.Log('GameMain: started, the content is ready');
};

function jsb_CallObjectCtor(name) {
    return name === 'GameMain' ? new GameMain() : undefined;
}

function jsOnFrame() {
    road.frames += 1;
    if (road.frames === 1)
        GameLog.Log('GameMain: first frame');
}
function jsOnLateFrame() {}
function jsOnFixedStep() {}
