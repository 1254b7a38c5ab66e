// The lamp's bell: when the lamp starts, the audio source on "LampBell"
// plays its clip once. A bell that cannot sound says so, once.
onLampStarted(function (frame) {
    var go = DazazEngine.GameObject.Find('LampBell');
    var source = go ? go.transform.GetComponent('AudioSource') : null;
    if (!source) {
        GameLog.Log('Harbour Lights: no bell to ring: the scene has no audio source on "LampBell"');
        return;
    }
    source.Play();
    if (source.isPlaying)
        GameLog.Log('Harbour Lights: the bell rings in frame ' + frame);
    else
        GameLog.Log('Harbour Lights: the bell stays silent in frame ' + frame + ': its sound did not load');
});
