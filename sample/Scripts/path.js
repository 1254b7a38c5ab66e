// The harbour's walkers: the keeper and the fisher. When the lamp starts,
// each walker's seeker asks the pathfinding manager for a path from where he
// stands to his goal (the keeper's round the crate stack to the lighthouse
// door, the fisher's down the quay's right side to his fishing spot); he then
// walks the path's points at his own pace and stops at the goal. Each walks
// through his avoidance agent: he says the velocity he wants, towards the
// next point, and the agents keep clear of each other on the way. A request
// the grid cannot serve is said once, and the walker stays.
var walkers = [
    { who: 'the keeper', object: 'Keeper', goal: 'LighthouseDoor', place: 'the lighthouse door', speed: 2.4 },
    { who: 'the fisher', object: 'Fisher', goal: 'FishingSpot', place: 'his fishing spot', speed: 2.2 }
];
// A point of the way is passed once the walker is this near it; the last
// one is reached nearer still, slowing to it.
var walkPassDistance = 0.3;
var walkArriveDistance = 0.05;
var walkArriveSlowing = 5;

function startWalk(walk) {
    var walker = DazazEngine.GameObject.Find(walk.object);
    var goal = DazazEngine.GameObject.Find(walk.goal);
    if (!walker || !goal) {
        GameLog.Log('Harbour Lights: ' + walk.who + ' has nowhere to walk: no ' + (walker ? walk.goal : walk.object) +
                    ' in the scene');
        return;
    }
    var seeker = walker.transform.GetComponent('Seeker');
    var agent = walker.transform.GetComponent('Pathfinding.RVOController');
    if (!seeker || !agent) {
        GameLog.Log('Harbour Lights: ' + walk.who + ' has no ' + (seeker ? 'avoidance agent to walk with' :
                                                                           'seeker to ask for a path'));
        return;
    }
    walk.transform = walker.transform;
    walk.agent = agent;
    seeker.StartPath(walker.transform.position, goal.transform.position, function (path) {
        var points = path.vectorPath;
        if (path.GetCompletion() !== 2 || !points || points.length === 0) {
            GameLog.Log('Harbour Lights: ' + walk.who + ' found no path to ' + walk.goal + ': ' +
                        (path.GetErrorLog() || 'the search gave no points'));
            return;
        }
        GameLog.Log('Harbour Lights: ' + walk.who + ' found a path to ' + walk.goal + ', ' +
                    path.GetTotalLength().toFixed(2) + ' units long through ' + points.length + ' points');
        walk.points = points;
        walk.next = 0;
        walk.walking = true;
    });
}

onLampStarted(function () {
    for (var i = 0; i < walkers.length; ++i)
        startWalk(walkers[i]);
});

// Steers a walker towards the next point of his way, past the points he is
// near; at the last one he stops.
function stepWalk(walk) {
    var position = walk.transform.position;
    var last = walk.points.length - 1;
    var dx = 0, dz = 0, distance = 0;
    while (walk.next <= last) {
        var target = walk.points[walk.next];
        dx = target.x - position.x;
        dz = target.z - position.z;
        distance = Math.sqrt(dx * dx + dz * dz);
        if (distance > (walk.next === last ? walkArriveDistance : walkPassDistance))
            break;
        walk.next += 1;
    }
    if (walk.next > last) {
        // The last hair's breadth in one step, onto the goal itself (the
        // agent follows the object there).
        position.x = walk.points[last].x;
        position.z = walk.points[last].z;
        walk.transform.position = position;
        walk.agent.Move({ x: 0, y: 0, z: 0 });
        walk.walking = false;
        walk.arrived = true;
        GameLog.Log('Harbour Lights: ' + walk.who + ' reached ' + walk.place + ' at x = ' + position.x.toFixed(2) +
                    ', z = ' + position.z.toFixed(2));
        return;
    }
    var speed = walk.next === last ? Math.min(walk.speed, distance * walkArriveSlowing) : walk.speed;
    walk.agent.Move({ x: dx / distance * speed, y: 0, z: dz / distance * speed });
}

onEveryFrame(function () {
    for (var i = 0; i < walkers.length; ++i)
        if (walkers[i].walking)
            stepWalk(walkers[i]);
});
