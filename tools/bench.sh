#!/usr/bin/env bash
# Runs the benchmarks the way their figures are meant: a Release build in its
# own folder, pinned to a core set, several repetitions with the median kept,
# the machine's load average printed beside every figure. A figure taken while
# the load is above half the pinned cores is marked as not quiet.
#
#   tools/bench.sh                      the ratio table (engine over baseline)
#   tools/bench.sh --cores 4-7 --reps 5 the same on chosen cores
#   tools/bench.sh bench_core 'Alloc'   every benchmark of bench_core whose name
#                                       matches the regular expression
#
# Options:
#   --cores LIST     CPU list for taskset (default 4-7 on 8 or more CPUs, else
#                    all of them)
#   --reps N         repetitions per benchmark; the median is shown (default 5)
#   --min-time S     minimum seconds per repetition (default 0.2)
#   --build-dir DIR  Release build folder (default build-release)
#   --jobs N         build parallelism (default 3)
#   --no-build       use the executables as they are
#   --rows REGEX     only the rows of the ratio table (and the start-up,
#                    memory and game run rows) whose label matches the
#                    extended regular expression
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    sed -n '2,/^set /p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'
    exit "${1:-0}"
}

CPUS=$(nproc)
if [ "$CPUS" -ge 8 ]; then CORES=4-7; else CORES=0-$((CPUS - 1)); fi
REPS=5
MIN_TIME=0.2
BUILD_DIR=build-release
JOBS=3
BUILD=1
ROWS=""
POSITIONAL=()
while [ $# -gt 0 ]; do
    case "$1" in
    --cores) CORES=$2; shift 2 ;;
    --reps) REPS=$2; shift 2 ;;
    --min-time) MIN_TIME=$2; shift 2 ;;
    --build-dir) BUILD_DIR=$2; shift 2 ;;
    --jobs) JOBS=$2; shift 2 ;;
    --no-build) BUILD=0; shift ;;
    --rows) ROWS=$2; shift 2 ;;
    -h | --help) usage 0 ;;
    -*) echo "bench.sh: unknown option $1" >&2; usage 2 ;;
    *) POSITIONAL+=("$1"); shift ;;
    esac
done
case "$REPS" in '' | *[!0-9]* | 0) echo "bench.sh: --reps needs a positive number" >&2; exit 2 ;; esac

# Number of CPUs in a taskset list such as "4-7" or "0,2,4-5".
count_cores() {
    local total=0 part first last
    IFS=',' read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        if [[ "$part" =~ ^([0-9]+)-([0-9]+)$ ]]; then
            first=${BASH_REMATCH[1]} last=${BASH_REMATCH[2]}
            [ "$last" -ge "$first" ] || { echo "bench.sh: bad core range $part" >&2; exit 2; }
            total=$((total + last - first + 1))
        elif [[ "$part" =~ ^[0-9]+$ ]]; then
            total=$((total + 1))
        else
            echo "bench.sh: bad core list $1" >&2
            exit 2
        fi
    done
    echo "$total"
}
PINNED=$(count_cores "$CORES")
taskset -c "$CORES" true 2>/dev/null || { echo "bench.sh: cannot pin to cores $CORES" >&2; exit 2; }

# The ratio table: label | executable | engine benchmark | baseline benchmark.
# Both run in the same invocation of this script, on the same cores. A path
# with no plain equivalent shows how its cost grows instead: the larger size
# over the smaller one (10 for a cost that grows with the size).
RATIOS=(
    "terrain height at 1M points / plain bilinear|bench_terrain|BM_TerrainInterpolatedHeight|BM_PlainBilinearHeight"
    "terrain pass, 2x2 terrains of 1025^2 (LOD, stitching, node set-up) / plain quad-tree distance walk|bench_terrain|BM_TerrainPassGrid2x2|BM_PlainQuadTreeDistanceWalk2x2"
    "default-label alloc+free 64 B, 4 threads / malloc|bench_core|BM_DefaultLabel/64/threads:4|BM_MallocFreeReference/64/threads:4"
    "temp job allocator 64 B, 4 threads / malloc|bench_core|BM_TempJobAlloc/64/threads:4|BM_MallocFreeReference/64/threads:4"
    "default label 16 B, 1 thread / malloc|bench_core|BM_DefaultLabel/16|BM_MallocFreeReference/16"
    "default label's records by hand (header, address bit, counters), 16 B / malloc|bench_core|BM_MallocWithLabelRecordsByHand/16|BM_MallocFreeReference/16"
    "default label 16 B / malloc with its records by hand|bench_core|BM_DefaultLabel/16|BM_MallocWithLabelRecordsByHand/16"
    "object create+delete / new+delete|bench_core|BM_ObjectCreateDelete|BM_ReferenceNewDelete"
    "10k single jobs / plain fan-out|bench_core|BM_JobSystem_ManySmallJobs/10000/real_time|BM_StdThread_ManySmallJobs/10000/real_time"
    "ForEach 100k / plain fan-out|bench_core|BM_JobSystem_ForEach/100000/real_time|BM_StdThread_ForEach/100000/real_time"
    "serialized file 52 MB / one read()|bench_serializedfile|BM_OpenAndReadAllObjects|BM_ReadFileBytesOnce"
    "type-tree read of a mesh-like object, 50k structure elements / binary read of the same|bench_serialize|BM_TypeTreeRead|BM_BinaryRead"
    "decompress a multi-MB file / plain zlib inflate|bench_gameplatform|BM_FileCompressionDecompress|BM_PlainZlibInflate"
    "audio mix 32 voices / plain loop|bench_audiokit|BM_KitMixVoices/32|BM_PlainMixVoices/32"
    "audio mix 128 voices / plain loop|bench_audiokit|BM_KitMixVoices/128|BM_PlainMixVoices/128"
    "video audio ring: write+read 1024 stereo frames / memcpy in and out|bench_audio|BM_SampleRingWriteReadStereo|BM_MemcpyStereoBlockInAndOut"
    "item-array list 1M float add+read / std::vector|bench_genericinstances|BM_ItemArrayListFloatAddAndRead|BM_StdVectorFloatAddAndRead"
    "item-array list 1M float refill+read / std::vector|bench_genericinstances|BM_ItemArrayListFloatRefill|BM_StdVectorFloatRefill"
    "growable list 10k Vector3 add+clear / std::vector|bench_uitoolkit|BM_GrowableListAddClear|BM_StdVectorPushBackClear"
    "recycling grid over 100k items, one row per frame / plain visible-range loop|bench_uitoolkit|BM_RecycleGridScrollOneRowPerFrame|BM_PlainVisibleRangeOneRowPerFrame"
    "sprite outline+tessellation 256x256 / one alpha pass|bench_sprites|BM_OutlineAndTessellate256|BM_AlphaPass256"
    "sprite batch 10k quads / memcpy of their bytes|bench_sprites|BM_BatchSprites10k|BM_MemcpySpriteBytes10k"
    "Metal device 1000 recorded draws / the same encoder calls|bench_gfxdevice|BM_MetalDeviceDraws|BM_MetalEncoderDraws"
    "panel update 1k moving quads / plain vertex transform|bench_uitoolkit|BM_PanelLateUpdateMovingWidgets|BM_PlainTransformVertices"
    "panel update 1k moving quads / the same steps over flat arrays|bench_uitoolkit|BM_PanelLateUpdateMovingWidgets|BM_PlainQuadsMovedTransformedRefilledAndBounded"
    "text geometry 10k marked-up characters / 4 precomputed vertices each|bench_uitoolkit|TextBuildGeometry10kCharacters|PrecomputedQuadsIntoVector"
    "fill 1k sliced sprites into a draw call / precomputed quads into vectors|bench_uitoolkit|BM_FillSlicedSpritesIntoADrawCall|BM_PrecomputedQuadsIntoVectors"
    "sample 1k running position tweeners / eased lerp over a float array|bench_uitoolkit|BM_SampleRunningPositionTweeners|BM_PlainEasedLerpOverFloats"
    "download 64 MiB in 16 KiB pieces into a managed array / vector appends + one copy|bench_mono|DownloadIntoManagedArray|DownloadBaselineVectorAndOneCopy"
    "20k script components added to one game object / 2k (10 in proportion)|bench_mono|AddScriptComponents/20000|AddScriptComponents/2000"
    "load check of a transform listing 100k children / 10k (10 in proportion)|bench_baseclasses|BM_TransformCheckConsistency/100000|BM_TransformCheckConsistency/10000"
    "load checks of 100k children of one transform / 10k (10 in proportion)|bench_baseclasses|BM_TransformChildChecksAtLoad/100000|BM_TransformChildChecksAtLoad/10000"
    "load check of a game object listing 100k components / 10k (10 in proportion)|bench_baseclasses|BM_GameObjectCheckConsistency/100000|BM_GameObjectCheckConsistency/10000"
    "script call by id / the same call by function value|bench_jsbinding|CallFunctionById|CallFunctionValueBaseline"
    "array of 10000 elements crossing to a script (a renderer's materials) / of 1000|bench_jsbinding|ArrayToScript/10000|ArrayToScript/1000"
    "script function through a managed delegate / the same call by function value|bench_jsruntime|ScriptFunctionThroughDelegate|CallFunctionValueBaseline"
    "forwarded message frame / the same calls by function value|bench_jsruntime|ForwardedMessageFrame|CallFunctionValueFrame"
    "10k tweens of a script at its heap limit whose handlers start two more, ticked out / 1k of them (10 in proportion)|bench_jsruntime|TweensAtTheHeapLimit/10000/iterations:3|TweensAtTheHeapLimit/1000/iterations:3"
    "managed mesh 10k vertices set+upload / memcpy|bench_graphicsbindings|ManagedMeshSetAndUpload|MemcpyMeshBytes"
    "static batching of 1k 24-vertex meshes under a root / the same combine over flat arrays|bench_renderers|BM_StaticBatchCombineUnderRoot|BM_PlainCombineIntoRootSpace"
    "dynamic batching of 1000 meshes / memcpy of their vertex bytes|bench_batching|BM_DynamicBatch1000Meshes|BM_MemcpySameVertexBytes"
    "dynamic batching of 1000 meshes / the same transform and index shift in plain loops|bench_batching|BM_DynamicBatch1000Meshes|BM_PlainTransformSameMeshes"
    "10k loader asset requests / direct bundle loads|bench_gameloader|LoaderLoadAsset|DirectBundleLoadAsset"
    "10k-row recycling list drag frame / visible rows laid out by hand|bench_gameutilities|BM_RecyclingListDragFrame|BM_HandLaidVisibleRowsFrame"
    "receive 64 MiB of 200-byte messages, decipher+cut+parse / RC4 alone|bench_gamenet|ReceiveDecipherCutParse|Rc4Alone"
    "100 spring-bone chains of 10 bones, 4 colliders, one frame / plain Verlet loop over the particles|bench_gamemotion|SpringBoneChainsOneFrame|PlainVerletOneFrame"
    "JSON mapper: 20 MB into registered classes / DOM parse into reused memory|bench_jsoncodec|BM_MapperDeserializeIntoClasses|BM_RapidJsonDomParseReusedMemory"
    "GameJson.ParseBytes of 5 MB zlib-compressed records / zlib inflate + DOM parse|bench_gameloader|BM_GameJsonParseCompressedRecords|BM_ZlibInflateAndRapidJsonDom"
    "scene raycast, 1k boxes / Bullet ray test|bench_dynamics|PhysicsQueryRaycast|BulletRayTestClosest"
    "scene raycast all, 1k boxes / Bullet ray test|bench_dynamics|PhysicsQueryRaycastAll|BulletRayTestAll"
    "managed Physics.Raycast / scene raycast|bench_dynamics|ManagedPhysicsRaycast|PhysicsQueryRaycast"
    "physics step, stack of 10 boxes / Bullet step|bench_dynamics|EngineStep/10/iterations:200|BulletStep/10/iterations:200"
    "physics step, pile of 200 boxes / Bullet step|bench_dynamics|EngineStep/200/iterations:200|BulletStep/200/iterations:200"
    "controller move, floor with 100 boxes / one capsule sweep|bench_dynamics|ControllerMove|ControllerCapsuleSweep"
    "cloth frame, 32x32 sheet / plain loop, same constraints and iterations|bench_dynamics|BM_ClothFrame32x32|BM_ClothPlainLoop32x32"
    "skeleton 100k global pose, xform / flat 4x4 loop|bench_animation|BM_SkeletonPoseComputeGlobalXform|BM_FlatMatrixMultiplyParentOrder"
    "skeleton 100k global pose, affine / flat 4x4 loop|bench_animation|BM_SkeletonPoseComputeGlobalAffine|BM_FlatMatrixMultiplyParentOrder"
    "clip 200 curves streamed, forward / plain Hermite loop over the keys|bench_animation|ClipStreamed/Forward|ClipPlainCurveLoop/Forward"
    "clip 200 curves dense, forward / plain Hermite loop over the keys|bench_animation|ClipDense/Forward|ClipPlainCurveLoop/Forward"
    "clip 200 curves constant, forward / plain Hermite loop over the keys|bench_animation|ClipConstant/Forward|ClipPlainCurveLoop/Forward"
    "clip 200 curves streamed, random / plain Hermite loop over the keys|bench_animation|ClipStreamed/Random|ClipPlainCurveLoop/Random"
    "clip 200 curves dense, random / plain Hermite loop over the keys|bench_animation|ClipDense/Random|ClipPlainCurveLoop/Random"
    "clip 200 curves constant, random / plain Hermite loop over the keys|bench_animation|ClipConstant/Random|ClipPlainCurveLoop/Random"
    "controller of 2 layers x 2 cross-fading states, 50 curves / plain loop weighting the same curves|bench_animation|StateMachineBlending|StateMachinePlainCurveLoop"
    "10k float tweens ticked / plain ease+lerp loop|bench_tweening|TweenUpdates|PlainEaseLoop"
    "100k named countdowns added / 10k of them (10 in proportion)|bench_timermanager|AddNamedCountdowns/100000|AddNamedCountdowns/10000"
    "100k tick listeners added to one countdown / 10k of them (10 in proportion)|bench_timermanager|AddTickListenersToOneCountdown/100000|AddTickListenersToOneCountdown/10000"
    "100k countdowns ending in one frame purged / 10k of them (10 in proportion)|bench_timermanager|PurgeCountdownsEndingInOneFrame/100000|PurgeCountdownsEndingInOneFrame/10000"
    "line strips 1000 x 32 points / plain two-offset loop|bench_renderers|BM_BuildLineStrips|BM_PlainStripLoop"
    "skinning 50 renderers x 2000 vertices, 4 bones, 4 threads / plain four-bone loop on 4 threads|bench_renderers|BM_SkinRenderersBatch/real_time|BM_PlainFourBoneLoop/real_time"
    "GUI pass, 100 buttons + 100 labels / 200 quads drawn directly|bench_imgui|BM_GUILayoutAndRepaint|BM_DirectQuads"
    "1000 managed Graphics.DrawMesh + camera render / engine draw requests|bench_immediate|BM_ScriptDrawMeshFrame|BM_EngineDrawMeshFrame"
    "light pre-pass frame, 32 point lights over 1280x720 / the same light quads in plain GL|bench_renderloops|BM_DeferredLightsFrame|BM_PlainLightQuads"
    "2D tree box query, 10k proxies / linear scan|bench_physics2dsolver|BM_TreeQuery|BM_LinearScanQuery"
    "2D tree ray cast, 10k proxies / linear scan|bench_physics2dsolver|BM_TreeRayCast|BM_LinearScanRayCast"
    "2D world step growth, stacks of 10: 100 boxes / 10 boxes|bench_physics2dsolver|BM_WorldStepStacks/100|BM_WorldStepStacks/10"
    "2D world step growth, stacks of 10: 1000 boxes / 100 boxes|bench_physics2dsolver|BM_WorldStepStacks/1000|BM_WorldStepStacks/100"
    "rigid bodies added, stepped once and deleted in one frame: 10000 / 1000 (plain Bullet's own growth is the next row)|bench_dynamics|BodiesAddedInOneFrame/10000/iterations:2|BodiesAddedInOneFrame/1000/iterations:2"
    "plain Bullet bodies added, stepped once and removed: 10000 / 1000|bench_dynamics|BulletBodiesAddedInOneFrame/10000/iterations:2|BulletBodiesAddedInOneFrame/1000/iterations:2"
    "grid A* 1024x1024, 30% blocked, 100 pairs / plain binary-heap A*|bench_pathfinding|BM_GridGraphAStar/real_time|BM_PlainGridAStar/real_time"
    "funnel over a 200-triangle corridor path / plain funnel over the same portals|bench_pathfinding|BM_FunnelModifierCorridor|BM_PlainFunnelCorridor"
    "10k point-graph paths through 2 path threads / the same searches direct|bench_pathfinding|BM_PathsThroughThreads/real_time|BM_PathsDirect/real_time"
    "10k point-graph paths through 2 path threads while the caller numbers new paths / the same with an idle caller|bench_pathfinding|BM_PathsThroughThreadsWhilePathsAreNumbered/real_time|BM_PathsThroughThreads/real_time"
    "recast tile build 128x128 voxels, height field + 20 boxes / plain rasterization into dense columns|bench_pathfinding|BM_RecastBuildTileMesh|BM_PlainTileRasterize"
    "UI rebuild, 200 text labels of 20 chars / generator populate alone|bench_textbindings|BM_UITextRebuild200|BM_TextGeneratorPopulate200"
    "particle step, 100k particles / plain SoA loop|bench_particles|BM_ParticleSystemStep100k|BM_PlainSoAStep100k"
    "canvas update rebuilding 1k dirty graphics / 1k quads into one VertexHelper + FillMesh|bench_uitoolkit|CanvasUpdateOf1000DirtyGraphics|VertexHelperFillOf1000Quads"
    "scroll view of 200 children, 600 frames dragged and gliding / the same moves, bounds and bar written directly|bench_uitoolkit|ScrollViewDragAndGlide600Frames|ContentBoundsAndBarMovedByTheSameDeltas600Frames"
    "particle billboards, 100k view-aligned / plain loop writing the same vertices|bench_particles|BM_BillboardKernel100k|BM_PlainBillboardVertices100k"
    "particle billboards, 100k view-aligned / plain loop of corners and colours only|bench_particles|BM_BillboardKernel100k|BM_PlainBillboardLoop100k"
    "particle frame, 1,048,576 billboards with 10k in view and the rest behind the camera / the 10k alone|bench_renderloops|BM_OffscreenParticlesFrame|BM_InViewParticlesFrame"
    "texture 2048x2048 RGBA32 SetPixels32+GetPixels32 / memcpy in and out|bench_corebindings|ManagedSetAndGetPixels32|MemcpyPixelBytes"
    "player frame, sample game with its press / the scene without it|bench_appshell|BM_SampleGameFrames/iterations:3/manual_time|BM_SampleSceneFrames/iterations:3/manual_time"
    "player frame, sample game with its press / empty scene|bench_appshell|BM_SampleGameFrames/iterations:3/manual_time|BM_EmptySceneFrames/iterations:3/manual_time"
    "player frame, sample scene without the press / harbour scene before the game|bench_appshell|BM_SampleSceneFrames/iterations:3/manual_time|BM_HarbourBeforeTheGameSceneFrames/iterations:3/manual_time"
    "queue 100k events into the session archive / fwrite of the same lines|bench_cloud|BM_QueueEventsIntoSessionArchive|BM_FwriteSameLinesToOneFile"
    "light-probe cell walk, 10,000 moving points in 1,000 probes / brute-force nearest four|bench_lighting|BM_LightProbeTetrahedralLookup|BM_LightProbeBruteForceNearestFour"
)

DISPLAY_LABEL="display present through the player's surface / the same present in plain GL"
if [ ${#POSITIONAL[@]} -gt 0 ]; then
    TARGETS=("${POSITIONAL[0]}")
    FILTER=${POSITIONAL[1]:-.}
else
    TARGETS=()
    for row in "${RATIOS[@]}"; do
        IFS='|' read -r label exe _ _ <<<"$row"
        if [ -n "$ROWS" ] && ! grep -Eq -- "$ROWS" <<<"$label"; then
            continue
        fi
        [[ " ${TARGETS[*]} " == *" $exe "* ]] || TARGETS+=("$exe")
    done
    # The display present, start-up, memory and game run rows come from
    # bench_appshell too.
    if [ -n "$ROWS" ] && grep -Eq -- "$ROWS" <<<"$DISPLAY_LABEL"$'\n'"start-up"$'\n'"engine's own memory"$'\n'"game run"; then
        [[ " ${TARGETS[*]} " == *" bench_appshell "* ]] || TARGETS+=(bench_appshell)
    fi
fi

if [ "$BUILD" = 1 ]; then
    if [ ! -f "$BUILD_DIR/build.ninja" ]; then
        CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release ${CMAKE_ARGS:-}" BUILD_DIR=$BUILD_DIR bash tools/build.sh -j"$JOBS" \
            --target "${TARGETS[@]}" >&2
    else
        BUILD_DIR=$BUILD_DIR bash tools/build.sh -j"$JOBS" --target "${TARGETS[@]}" >&2
    fi
fi
BUILD_TYPE=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null || true)
if [ "$BUILD_TYPE" != Release ]; then
    echo "bench.sh: warning: $BUILD_DIR is a '$BUILD_TYPE' build, not Release" >&2
fi

load1() { cut -d' ' -f1 /proc/loadavg; }
max_load() { awk -v a="$1" -v b="$2" 'BEGIN { print (a > b) ? a : b }'; }
above_half() { awk -v l="$1" -v c="$PINNED" 'BEGIN { exit !(l > c / 2) }'; }
NOISY=0

# Reads Google Benchmark's JSON on stdin; prints, for each benchmark named in
# the arguments after the load, its median real time in ns and coefficient of
# variation, then the load.
SUMMARY='
import json, sys
load, names = sys.argv[1], sys.argv[2:]
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
median, cv = {}, {}
for b in json.load(sys.stdin).get("benchmarks", []):
    name = b.get("run_name", b["name"])
    unit = scale[b.get("time_unit", "ns")]
    kind = b.get("aggregate_name")
    if kind == "median" or (kind is None and name not in median):
        median[name] = b["real_time"] * unit
    elif kind == "cv":
        cv[name] = b["real_time"]
out = []
for name in names:
    if name not in median:
        sys.exit("bench.sh: no figure for " + name)
    out += [f"{median[name]:.6g}", f"{cv.get(name, 0):.4f}"]
print(" ".join(out + [load]))
'

# Runs the named benchmarks of one executable in one process (so a ratio's two
# sides share the process and its files) and prints, per name, "median_ns cv",
# then the higher of the load averages read before and after. The repetitions
# of the sides run in random order among each other: a stretch in which the
# whole machine runs slower then falls on both sides alike, not on one.
measure() {
    local exe=$1 before after json pattern="" name
    shift
    for name in "$@"; do
        pattern+="${pattern:+|}$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|]/\\&/g')"
    done
    # The report goes to a file: some executables log engine messages on
    # standard output, which would spoil a JSON read from there.
    json=$(mktemp)
    before=$(load1)
    local status=0
    taskset -c "$CORES" "$BUILD_DIR/bench/$exe" --benchmark_filter="^($pattern)\$" \
        --benchmark_repetitions="$REPS" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true \
        --benchmark_min_time="$MIN_TIME" --benchmark_out_format=json \
        --benchmark_out="$json" >/dev/null 2>&1 || status=$?
    after=$(load1)
    if [ "$status" != 0 ]; then
        rm -f "$json"
        echo "failed $(exit_text "$status")"
        return
    fi
    python3 -c "$SUMMARY" "$(max_load "$before" "$after")" "$@" <"$json"
    rm -f "$json"
}

# An exit status as words: "exit status N", or the signal that killed it.
exit_text() {
    if [ "$1" -gt 128 ]; then
        echo "killed by signal $(kill -l "$(($1 - 128))" 2>/dev/null || echo "$(($1 - 128))")"
    else
        echo "exit status $1"
    fi
}

# A benchmark executable that crashed or failed; the script fails at its end.
FAILED=0
note_failure() {
    FAILED=1
    echo "$1: the benchmark executable failed ($2)"
}

human() { awk -v t="$1" 'BEGIN { if (t >= 1e6) printf "%.3f ms", t / 1e6; else if (t >= 1e3) printf "%.3f us", t / 1e3; else printf "%.1f ns", t }'; }

note_load() {
    if above_half "$1"; then
        NOISY=1
        echo "  WARNING: load $1 is above half the $PINNED pinned cores: not a quiet figure"
    fi
}

echo "bench.sh: $(date -u '+%Y-%m-%d %H:%M UTC'), build $BUILD_DIR ($BUILD_TYPE), cores $CORES ($PINNED), $REPS repetitions, medians"
if [ ${#POSITIONAL[@]} -gt 0 ]; then
    exe=${TARGETS[0]}
    [ -x "$BUILD_DIR/bench/$exe" ] || { echo "bench.sh: no $BUILD_DIR/bench/$exe" >&2; exit 2; }
    mapfile -t names < <("$BUILD_DIR/bench/$exe" --benchmark_list_tests=true --benchmark_filter="$FILTER")
    for name in "${names[@]}"; do
        t=""
        read -r t cv load < <(measure "$exe" "$name") || true
        if [ "$t" = failed ]; then
            note_failure "$name" "$cv $load"
            continue
        fi
        if [ -z "$t" ]; then
            echo "$name: no figure (the benchmark failed or was skipped)"
            continue
        fi
        printf '%-60s %14s  cv %5.1f%%  load %s\n' "$name" "$(human "$t")" "$(awk -v c="$cv" 'BEGIN{print c*100}')" "$load"
        note_load "$load"
    done
else
    for row in "${RATIOS[@]}"; do
        IFS='|' read -r label exe engine base <<<"$row"
        if [ -n "$ROWS" ] && ! grep -Eq -- "$ROWS" <<<"$label"; then
            continue
        fi
        te=""
        read -r te cve tb cvb load < <(measure "$exe" "$engine" "$base") || true
        if [ "$te" = failed ]; then
            note_failure "$label" "$cve $tb $cvb $load"
            continue
        fi
        if [ -z "$te" ] || [ -z "$tb" ]; then
            echo "$label: no figure (a benchmark failed or was skipped)"
            continue
        fi
        printf '%-52s %6.2fx  (%s / %s, cv %.1f%% / %.1f%%)  load %s\n' "$label" \
            "$(awk -v a="$te" -v b="$tb" 'BEGIN{print a/b}')" "$(human "$te")" "$(human "$tb")" \
            "$(awk -v c="$cve" 'BEGIN{print c*100}')" "$(awk -v c="$cvb" 'BEGIN{print c*100}')" "$load"
        note_load "$load"
    done
fi
# Rows that one bench_appshell benchmark gives whole, from the player's runs
# and their baseline's in the same benchmark: runs the benchmark named by the
# filter and prints what the formatter (Python, reading the JSON) makes of its
# counters; the formatter's last line is the load ("none" when there is
# no figure).
appshell_row() {
    local filter=$1 name=$2 formatter=$3 exe=bench_appshell json status=0
    shift 3
    [ -x "$BUILD_DIR/bench/$exe" ] || return 0
    json=$(mktemp)
    taskset -c "$CORES" "$BUILD_DIR/bench/$exe" --benchmark_filter="$filter" "$@" \
        --benchmark_out_format=json --benchmark_out="$json" >/dev/null 2>&1 || status=$?
    if [ "$status" != 0 ]; then
        note_failure "$name" "$(exit_text "$status")"
        rm -f "$json"
        return 0
    fi
    local row load
    row=$(python3 -c "$formatter" "$name" <"$json")
    rm -f "$json"
    load=$(printf '%s\n' "$row" | tail -n 1)
    printf '%s\n' "$row" | sed '$d'
    if [ -n "$load" ] && [ "$load" != none ]; then
        note_load "$load"
    fi
}

# The display present: both presents on one surface in turn, frame by frame,
# each timed on its own (bench_appshell's BM_DisplayPresentPaired), so that
# a loaded machine's changes fall on both sides alike; the median of the
# repetitions' ratios and their coefficient of variation.
DISPLAY_FORMAT='
import json, sys
label = sys.argv[1]
runs = [b for b in json.load(sys.stdin).get("benchmarks", []) if b.get("run_name", b["name"]).startswith("BM_DisplayPresentPaired")]
median = next((b for b in runs if b.get("aggregate_name") == "median"), None)
cv = next((b for b in runs if b.get("aggregate_name") == "cv"), None)
if median is None or "ratio" not in median:
    print(label + ": no figure (" + (runs[0].get("error_message", "skipped") if runs else "not run") + ")")
    print("none")
    sys.exit(0)
print("%-52s %6.2fx  (%.3f ms / %.3f ms, frame by frame in turn, cv of the ratio %.1f%%)  load %.2f" % (
    label, median["ratio"], median["surface_ms"], median["direct_ms"], 100 * cv.get("ratio", 0) if cv else 0,
    median.get("load", 0)))
print("%.2f" % median.get("load", 0))
'
# Start-up: from the player's spawn to its first presented frame written as a
# PNG file, against the EGL + script engine baseline that opens the same
# display, starts the script engine with one script, clears, reads back and
# writes the PNG (bench_appshell's BM_StartUpToFirstPresent, medians of five).
STARTUP_FORMAT='
import json, sys
runs = [b for b in json.load(sys.stdin).get("benchmarks", []) if b["name"].startswith("BM_StartUpToFirstPresent")]
if not runs or "ratio" not in runs[0]:
    print("start-up: no figure (" + (runs[0].get("error_message", "skipped") if runs else "not run") + ")")
    print("none")
    sys.exit(0)
b = runs[0]
print("%-52s %6.2fx  (%.1f / %.1f ms)  load %.2f" % (
    "start-up to the first present / EGL+JS baseline", b["ratio"], b["player_ms"], b["baseline_ms"], b.get("load", 0)))
print("%.2f" % b.get("load", 0))
'
# The engine's own memory: the player's peak dirty memory over the game's 300
# frames less that of a replay of the same run's GL calls (recorded once with
# apitrace, replayed with eglretrace), which is the driver's share of the same
# work (bench_appshell's BM_EngineOwnMemory, medians of three runs each).
# The game's cost against the replay's comes from runs of their own, without
# the memory sampler (which takes a processor every millisecond and holds the
# run's mappings while it reads them): the frames' wall time from the first
# presented frame to the last, the whole run's from exec to exit (start-up and
# shut-down included), and the CPU seconds. The
# player's figure has modes a few MB apart, by how its threads happen to
# share malloc arenas (a thread that starts while another runs takes an arena
# of its own; one that starts after takes over the ended one's, freed memory
# and all). So each run is shown with the thread arenas the player and the
# replay had at their peaks, and the median per player arena count beside
# the median of all.
MEMORY_FORMAT='
import json, sys
runs = [b for b in json.load(sys.stdin).get("benchmarks", []) if b["name"].startswith("BM_EngineOwnMemory")]
if not runs or "engine_own_MB" not in runs[0]:
    print("engine own memory: no figure (" + (runs[0].get("error_message", "skipped") if runs else "not run") + ")")
    print("none")
    sys.exit(0)
b = runs[0]
label = "engine own memory: player - replay of its GL calls"
print("%-52s %6.1f MB  (player %.1f MB, replay %.1f MB, peak dirty)  load %.2f" % (
    label, b["engine_own_MB"], b["player_dirty_MB"], b["replay_dirty_MB"], b.get("load", 0)))
runs, i = [], 1
while "run%d_own_MB" % i in b:
    runs.append((b["run%d_own_MB" % i], int(b["run%d_player_arenas" % i]), int(b["run%d_replay_arenas" % i])))
    i += 1
if runs:
    print("  runs: " + ", ".join("%.1f MB (thread arenas: player %d, replay %d)" % run for run in runs))
    modes = {}
    for figure, arenas, _ in runs:
        modes.setdefault(arenas, []).append(figure)
    def median(values):
        values = sorted(values)
        n = len(values)
        return values[n // 2] if n % 2 else 0.5 * (values[n // 2 - 1] + values[n // 2])
    print("  median by the player thread arenas: " + ", ".join(
        "%d: %.1f MB (%d run%s)" % (a, median(f), len(f), "" if len(f) == 1 else "s") for a, f in sorted(modes.items())))
# Time the threads were ready to run but without a processor (taken by the
# other threads of the run or, on a loaded machine, by other programs).
if "player_run_delay_s" in b:
    print("  threads waiting for a core in these runs: player %.2f s, replay %.2f s (summed over threads)" % (
        b["player_run_delay_s"], b["replay_run_delay_s"]))
if b.get("replay_frames_s", 0) > 0 and b.get("replay_exec_to_exit_s", 0) > 0:
    print("%-52s %6.2fx  (%.3f / %.3f s, %d / %d presents)  load %.2f" % (
        "game run, first present to last: player / replay", b["player_frames_s"] / b["replay_frames_s"],
        b["player_frames_s"], b["replay_frames_s"], b["player_presents"], b["replay_presents"], b.get("load", 0)))
    print("%-52s %6.2fx  (%.3f / %.3f s)  load %.2f" % (
        "game run, exec to exit: player / replay", b["player_exec_to_exit_s"] / b["replay_exec_to_exit_s"],
        b["player_exec_to_exit_s"], b["replay_exec_to_exit_s"], b.get("load", 0)))
if b.get("replay_cpu_s", 0) > 0:
    print("%-52s %6.2fx  (CPU %.2f / %.2f s)  load %.2f" % (
        "game run, CPU: player / replay of its GL calls", b["player_cpu_s"] / b["replay_cpu_s"],
        b["player_cpu_s"], b["replay_cpu_s"], b.get("load", 0)))
print("%.2f" % b.get("load", 0))
'
wanted_row() { [ -z "$ROWS" ] || grep -Eq -- "$ROWS" <<<"$1"; }
if [ ${#POSITIONAL[@]} -eq 0 ]; then
    if wanted_row "$DISPLAY_LABEL"; then
        appshell_row '^BM_DisplayPresentPaired$' "$DISPLAY_LABEL" "$DISPLAY_FORMAT" \
            --benchmark_repetitions="$REPS" --benchmark_report_aggregates_only=true \
            --benchmark_min_time="$MIN_TIME"
    fi
    if wanted_row "start-up"; then
        appshell_row '^BM_StartUpToFirstPresent' "start-up" "$STARTUP_FORMAT"
    fi
    if wanted_row "engine's own memory"$'\n'"game run"; then
        appshell_row '^BM_EngineOwnMemory' "engine's own memory" "$MEMORY_FORMAT"
    fi
fi

if [ "$NOISY" = 1 ]; then
    echo "bench.sh: some figures were taken on a loaded machine; measure again when it is quiet"
fi
if [ "$FAILED" = 1 ]; then
    echo "bench.sh: a benchmark executable crashed or failed" >&2
    exit 1
fi
