// The game's first script, started once the start-up road is over: the game
// root's script behaviour binds a GameMain object to the script root, which
// wakes and starts once; the first frame of the scripts says so too, and
// loads the game's scene from its bundle in place of the road's scene (the
// loading screen goes with it). The scene's own start-up scripts join when
// it arrives and take the frames over.
var road = { wakes: 0, frames: 0, gameScene: 'Harbour' };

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
    if (road.frames !== 1)
        return;
    GameLog.Log('GameMain: first frame');
    GameLog.Log('GameMain: loading the scene ' + road.gameScene);
    AssetLoader.Instance.LoadScene(road.gameScene, 0,
        function () {
            GameLog.Log('GameMain: the scene ' + road.gameScene + ' arrived in frame ' +
                        DazazEngine.Time.frameCount);
        },
        null,
        function () { GameLog.LogError('GameMain: the scene ' + road.gameScene + ' did not load'); });
}
function jsOnLateFrame() {}
function jsOnFixedStep() {}
