// The lamp's bell: when the lamp starts, the audio source on "LampBell"
// plays its clip once, at the bell's volume (the settings panel's slider,
// settings.js); a later press of the lamp's button rings it again at the
// volume set by then. A bell that cannot sound says so, once.
var lampBell = { volume: 1, rings: 0 };

function ringTheBell(frame) {
    var go = DazazEngine.GameObject.Find('LampBell');
    var source = go ? go.transform.GetComponent('AudioSource') : null;
    if (!source) {
        GameLog.Log('Harbour Lights: no bell to ring: the scene has no audio source on "LampBell"');
        return;
    }
    source.volume = lampBell.volume;
    source.Play();
    lampBell.rings += 1;
    if (!source.isPlaying)
        GameLog.Log('Harbour Lights: the bell stays silent in frame ' + frame + ': its sound did not load');
    else if (lampBell.rings === 1)
        GameLog.Log('Harbour Lights: the bell rings in frame ' + frame);
    else
        GameLog.Log('Harbour Lights: the bell rings again in frame ' + frame + ' at ' +
                    Math.round(lampBell.volume * 100) + '% volume');
}

onLampStarted(ringTheBell);
