// The harbour's walkers' skeletons (the keeper's, and the fisher's in his
// own skin): each walks while his object moves and idles when it stands
// still. Whatever moves a walker (the path follower) needs to know nothing of
// the pose; the pose follows the movement, looked at once a frame, through
// the "Speed" of the walker's animator, whose controller cross-fades between
// the walk and the idle.
var walkerPoses = [{ who: 'the keeper', object: 'Keeper', body: 'KeeperBody' },
                   { who: 'the fisher', object: 'Fisher', body: 'FisherBody' }];
var poseLinesSaid = {};

// Each line once, however often a walker starts and stops.
function poseSays(text) {
    if (poseLinesSaid[text])
        return;
    poseLinesSaid[text] = true;
    GameLog.Log('Harbour Lights: ' + text);
}

function findPose(pose) {
    pose.walker = DazazEngine.GameObject.Find(pose.object);
    pose.last = null;
    pose.walking = false;
    var body = DazazEngine.GameObject.Find(pose.body);
    var skeleton = body ? body.transform.GetComponent('SkeletalAnimation.SkeletonAnimator') : null;
    var animator = body ? body.transform.GetComponent('Animator') : null;
    // A skeleton that did not load has said why; the walker is not drawn.
    if (pose.walker && skeleton && skeleton.valid && animator) {
        pose.animator = animator;
        poseSays(pose.who + ' stands on the quay, idle');
    } else {
        pose.animator = null;
        poseSays(pose.who + ' has no skeleton to show');
    }
}

function followPose(pose) {
    if (!pose.animator)
        return;
    var position = pose.walker.transform.position;
    var last = pose.last;
    var moving = last !== null && (Math.abs(position.x - last.x) + Math.abs(position.z - last.z)) > 0.0001;
    pose.last = position;
    if (moving === pose.walking)
        return;
    pose.walking = moving;
    pose.animator.SetFloat('Speed', moving ? 1 : 0);
    poseSays(pose.who + (moving ? ' walks' : ' stops and idles'));
}

onEveryFrame(function (frame) {
    for (var i = 0; i < walkerPoses.length; ++i) {
        if (frame === 1)
            findPose(walkerPoses[i]);
        followPose(walkerPoses[i]);
    }
});
