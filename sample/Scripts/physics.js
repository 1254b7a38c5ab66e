// The harbour's falling crates and the lamp's sparks. Each crate dropped onto
// the quay carries a script object that hears of its collisions; the first
// landing is logged once and shakes the main camera for a moment (a tween
// that shakes the camera's position and settles it back where it was). When the lamp starts, the spark emitter on the
// beacon (stored inactive) is activated, and plays as it wakes.
var harbourPhysics = { landed: false, sparks: null, embers: null, shakeSeconds: 0.2, shakeStrength: 0.3 };

function FallingCrate() {
}
FallingCrate.prototype = Object.create(DazazEngine.Component.prototype);
FallingCrate.prototype.OnCollisionEnter = function () {
    if (harbourPhysics.landed)
        return;
    harbourPhysics.landed = true;
    var position = this.transform.position;
    GameLog.Log('Harbour Lights: a crate landed on the quay at x = ' + position.x.toFixed(1) + ', z = ' +
                position.z.toFixed(1));
    var eye = DazazEngine.GameObject.Find('MainCamera');
    var camera = eye ? eye.transform.GetComponent('Camera') : null;
    if (!camera)
        return;
    Tweening.TweenShortcuts.CameraPositionShake(camera, harbourPhysics.shakeSeconds, harbourPhysics.shakeStrength, 30,
                                                90, true);
    GameLog.Log('Harbour Lights: the camera shakes as the crate lands, in frame ' + harbourFrame());
};
scriptClasses.FallingCrate = FallingCrate;

onLampStarted(function () {
    var beacon = DazazEngine.GameObject.Find('Beacon');
    if (!beacon || beacon.transform.childCount < 1) {
        GameLog.LogError('Harbour Lights: the beacon has no spark emitter');
        return;
    }
    var sparks = beacon.transform.GetChild(0);
    sparks.gameObject.SetActive(true);
    harbourPhysics.sparks = sparks;
    GameLog.Log('Harbour Lights: sparks rise from the beacon at y = ' + sparks.position.y.toFixed(1));
    // The embers fall from the lantern (stored inactive under the
    // lighthouse) and bounce on the quay.
    var lighthouse = DazazEngine.GameObject.Find('Lighthouse');
    var embers = lighthouse ? lighthouse.transform.Find('Embers') : null;
    if (!embers) {
        GameLog.LogError('Harbour Lights: the lantern has no embers');
        return;
    }
    embers.gameObject.SetActive(true);
    harbourPhysics.embers = embers;
    GameLog.Log('Harbour Lights: embers fall from the lantern onto the quay');
});
