// The harbour keeper's walk. When the lamp starts, the keeper's seeker asks
// the pathfinding manager for a path from where the keeper stands to the
// lighthouse door, round the crate stack on the quay; the keeper then walks
// the path's points at a steady pace, one step a frame, and stops at the
// door. A request the grid cannot serve is said once, and the keeper stays.
var keeperWalk = { keeper: 'Keeper', goal: 'LighthouseDoor', stepPerFrame: 0.08, transform: null, points: null,
                   next: 0, walking: false, arrived: false };

onLampStarted(function () {
    var keeper = DazazEngine.GameObject.Find(keeperWalk.keeper);
    var goal = DazazEngine.GameObject.Find(keeperWalk.goal);
    if (!keeper || !goal) {
        GameLog.Log('Harbour Lights: the keeper has nowhere to walk: no ' + (keeper ? keeperWalk.goal : keeperWalk.keeper) +
                    ' in the scene');
        return;
    }
    var seeker = keeper.transform.GetComponent('Seeker');
    if (!seeker) {
        GameLog.Log('Harbour Lights: the keeper has no seeker to ask for a path');
        return;
    }
    keeperWalk.transform = keeper.transform;
    seeker.StartPath(keeper.transform.position, goal.transform.position, function (path) {
        var points = path.vectorPath;
        if (path.GetCompletion() !== 2 || !points || points.length === 0) {
            GameLog.Log('Harbour Lights: the keeper found no path to ' + keeperWalk.goal + ': ' +
                        (path.GetErrorLog() || 'the search gave no points'));
            return;
        }
        GameLog.Log('Harbour Lights: the keeper found a path to ' + keeperWalk.goal + ', ' +
                    path.GetTotalLength().toFixed(2) + ' units long through ' + points.length + ' points');
        keeperWalk.points = points;
        keeperWalk.next = 0;
        keeperWalk.walking = true;
    });
});

// Moves the keeper one step along the path: past as many points as the step
// reaches, so the pace stays the same round corners.
onEveryFrame(function () {
    if (!keeperWalk.walking)
        return;
    var position = keeperWalk.transform.position;
    var left = keeperWalk.stepPerFrame;
    while (keeperWalk.next < keeperWalk.points.length) {
        var target = keeperWalk.points[keeperWalk.next];
        var dx = target.x - position.x, dz = target.z - position.z;
        var distance = Math.sqrt(dx * dx + dz * dz);
        if (distance > left) {
            position.x += dx / distance * left;
            position.z += dz / distance * left;
            break;
        }
        position.x = target.x;
        position.z = target.z;
        left -= distance;
        keeperWalk.next += 1;
    }
    keeperWalk.transform.position = position;
    if (keeperWalk.next >= keeperWalk.points.length) {
        keeperWalk.walking = false;
        keeperWalk.arrived = true;
        GameLog.Log('Harbour Lights: the keeper reached the lighthouse door at x = ' + position.x.toFixed(2) +
                    ', z = ' + position.z.toFixed(2));
    }
});
