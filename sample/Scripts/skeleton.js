// The harbour keeper's skeleton: it walks while "Keeper" moves and idles
// when it stands still. Whatever moves the keeper (the path follower) needs
// to know nothing of the pose; the pose follows the movement, looked at
// once a frame, through the "Speed" of the keeper's animator, whose
// controller cross-fades between the walk and the idle.
var keeperPose = { keeper: null, animator: null, last: null, walking: false, said: {} };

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
        var skeleton = body ? body.transform.GetComponent('SkeletalAnimation.SkeletonAnimator') : null;
        var animator = body ? body.transform.GetComponent('Animator') : null;
        // A skeleton that did not load has said why; the keeper is not drawn.
        if (skeleton && skeleton.valid && animator) {
            keeperPose.animator = animator;
            keeperSays('the keeper stands on the quay, idle');
        } else {
            keeperSays('the keeper has no skeleton to show');
        }
    }
    if (!keeperPose.keeper || !keeperPose.animator)
        return;
    var position = keeperPose.keeper.transform.position;
    var last = keeperPose.last;
    var moving = last !== null && (Math.abs(position.x - last.x) + Math.abs(position.z - last.z)) > 0.0001;
    keeperPose.last = position;
    if (moving === keeperPose.walking)
        return;
    keeperPose.walking = moving;
    keeperPose.animator.SetFloat('Speed', moving ? 1 : 0);
    keeperSays(moving ? 'the keeper walks' : 'the keeper stops and idles');
});
