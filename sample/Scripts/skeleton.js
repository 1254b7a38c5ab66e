// The harbour keeper's skeleton: it walks while "Keeper" moves and idles
// when it stands still. Whatever moves the keeper (the path follower) needs
// to know nothing of the pose; the pose follows the movement, looked at
// once a frame.
var keeperPose = { keeper: null, animation: null, last: null, walking: false, said: {} };

// Each line once, however often the keeper starts and stops.
function keeperSays(text) {
    if (keeperPose.said[text])
        return;
    keeperPose.said[text] = true;
    GameLog.Log('Harbour Lights: ' + text);
}

onEveryFrame(function (frame) {
    if (frame === 1) {
        keeperPose.keeper = DazazEngine.GameObject.Find('Keeper');
        var body = DazazEngine.GameObject.Find('KeeperBody');
        var animation = body ? body.transform.GetComponent('SkeletalAnimation.SkeletonAnimation') : null;
        // A skeleton that did not load has said why; the keeper is not drawn.
        if (animation && animation.valid) {
            keeperPose.animation = animation;
            keeperSays('the keeper stands on the quay, ' + animation.AnimationName);
        } else {
            keeperSays('the keeper has no skeleton to show');
        }
    }
    if (!keeperPose.keeper || !keeperPose.animation)
        return;
    var position = keeperPose.keeper.transform.position;
    var last = keeperPose.last;
    var moving = last !== null && (Math.abs(position.x - last.x) + Math.abs(position.z - last.z)) > 0.0001;
    keeperPose.last = position;
    if (moving === keeperPose.walking)
        return;
    keeperPose.walking = moving;
    keeperPose.animation.AnimationName = moving ? 'walk' : 'idle';
    keeperSays(moving ? 'the keeper walks' : 'the keeper stops and idles');
});
