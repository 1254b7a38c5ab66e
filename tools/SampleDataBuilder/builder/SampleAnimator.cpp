/*
 * Turns the line-based text of an animator controller into runtime animation objects and puts an
 * Animator over them on a game object. AddSampleAnimator parses the project's text into a
 * ControllerSpec, makes an AnimationClip for each clip item, then the state machine, and last the
 * Animator that refers to the controller. In the spec, states and transitions refer to others by
 * name; in the built constant they do so by index, so clips and states must keep the order of the
 * text. Parsing stops at the first line it cannot read, before an engine object exists.
 */
#include "tools/SampleDataBuilder/builder/SampleAnimator.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ossira/animation/Clip.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"

namespace sample_animator
{
namespace
{
// A clip item as read. An empty path means a clip without curves, and base and amplitude are then
// not used.
struct ClipSpec
{
    std::string name;
    float seconds = 1.0f;
    bool loop = false;
    std::string path;
    float base = 0.0f;
    float amplitude = 0.0f;
};
struct StateSpec
{
    std::string name;
    std::string clip;
};
// The state names stay unresolved until FillController, so a transition may stand above the states
// it names. greater picks between the two comparisons, ">" when true and "<" when false.
struct TransitionSpec
{
    std::string from, to, parameter;
    float seconds = 0.0f;
    bool greater = true;
    float threshold = 0.0f;
};
// The vectors keep the order of the text. A position in clips or states is the index the built
// controller uses, so they must not be sorted or thinned out between parsing and building.
struct ControllerSpec
{
    std::vector<std::pair<std::string, float>> parameters;
    std::vector<ClipSpec> clips;
    std::vector<StateSpec> states;
    std::vector<TransitionSpec> transitions;
};

// Accepts a text only when all of it is one finite number: "1.5s" stops at the "s" and fails, and
// "inf" converts but is refused by isfinite. value is overwritten even when the result is false.
bool Number(const std::string& text, float& value)
{
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && std::isfinite(value);
}

// Names are not checked against each other here, so items may come in any order. On false the spec
// holds what was read so far and the caller drops it.
bool ParseController(const std::string& text, ControllerSpec& spec, std::string& fault)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // Words from a stream are never empty, so the first character may be read once the list is
        // known not to be empty.
        if (w.empty() || w[0][0] == '#')
            continue;
        // Stays false for an unknown keyword or a wrong number of words, so the single test after
        // the branches refuses those lines as well.
        bool ok = false;
        if (w[0] == "parameter" && w.size() == 3)
        {
            float value = 0.0f;
            ok = Number(w[2], value);
            spec.parameters.push_back({w[1], value});
        }
        else if (w[0] == "clip" && w.size() >= 3)
        {
            ClipSpec clip;
            clip.name = w[1];
            // The length must be above zero because FillClip divides by it.
            ok = Number(w[2], clip.seconds) && clip.seconds > 0.0f;
            for (size_t i = 3; i < w.size() && ok; ++i)
            {
                if (w[i] == "loop")
                    clip.loop = true;
                else if (w[i].rfind("height=", 0) == 0)
                {
                    // The seven characters of "height=" are cut off: "height=Body/Head,1,0.2"
                    // gives the path "Body/Head", base 1 and amplitude 0.2. The last getline takes
                    // the whole rest, so a fourth part ends up in the amplitude and makes Number
                    // fail.
                    std::istringstream parts(w[i].substr(7));
                    std::string base, amplitude;
                    ok = std::getline(parts, clip.path, ',') && std::getline(parts, base, ',') &&
                         std::getline(parts, amplitude) && !clip.path.empty() && Number(base, clip.base) &&
                         Number(amplitude, clip.amplitude);
                }
                else
                    ok = false;
            }
            spec.clips.push_back(clip);
        }
        else if (w[0] == "state" && w.size() == 3)
        {
            spec.states.push_back({w[1], w[2]});
            ok = true;
        }
        else if (w[0] == "transition" && w.size() == 7 && (w[5] == "<" || w[5] == ">"))
        {
            // For "transition Idle Run 0.25 Speed > 0.1" the states are words 1 and 2, the seconds
            // word 3, the parameter word 4, the comparison word 5 and the threshold word 6.
            TransitionSpec transition{w[1], w[2], w[4]};
            transition.greater = w[5] == ">";
            ok = Number(w[3], transition.seconds) && transition.seconds >= 0.0f && Number(w[6], transition.threshold);
            spec.transitions.push_back(transition);
        }
        if (!ok)
        {
            fault = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    if (spec.states.empty())
    {
        fault = "no state";
        return false;
    }
    return true;
}

// The first entry of that name wins when a name is given twice.
template <class T> UInt32 IndexOf(const std::vector<T>& list, const std::string& name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return UInt32(i);
    // Past the list: the player's check of the controller refuses it.
    return UInt32(list.size());
}

// Thirty samples a second, the last on the clip's end.
void FillClip(AnimationClip& clip, const ClipSpec& spec)
{
    ossira::memory::Allocator& arena = clip.GetClipAllocator();
    ossira::ClipMuscleConstant* muscle = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
    ossira::Clip* data = ossira::BlobNew<ossira::Clip>(arena);
    muscle->m_Clip = data;
    const bool sways = !spec.path.empty();
    const UInt32 curves = sways ? 3 : 0;
    // One interval per thirtieth of a second plus the closing sample: 2 seconds give 60 intervals
    // and 61 frames.
    const SInt32 frames = SInt32(std::lround(spec.seconds * 30.0f)) + 1;
    data->m_DenseClip.m_FrameCount = frames;
    data->m_DenseClip.m_CurveCount = curves;
    // Worked out from the rounded frame count, not fixed at 30, so that the last sample falls on
    // the end: 1.01 seconds round to 30 intervals at about 29.7 samples a second.
    data->m_DenseClip.m_SampleRate = float(frames - 1) / spec.seconds;
    ossira::BlobArrayView<float> samples(data->m_DenseClip.m_SampleArray, data->m_DenseClip.m_SampleArraySize, &arena);
    // The array must have its size before the loop writes through data(). With no curves it stays
    // empty and the loop does not run.
    samples.resize(UInt32(frames) * curves);
    for (SInt32 f = 0; f < frames && sways; ++f)
    {
        // One full sine turn over the clip, so the first and last samples agree and a looping clip
        // joins without a jump. In a clip of 61 frames, frame 15 has a phase of pi / 2 and y is
        // base + amplitude.
        const double phase = 2.0 * 3.14159265358979 * double(f) / double(frames - 1);
        samples.data()[f * 3 + 0] = 0.0f;
        samples.data()[f * 3 + 1] = spec.base + spec.amplitude * float(std::sin(phase));
        samples.data()[f * 3 + 2] = 0.0f;
    }
    muscle->m_StartTime = 0.0f;
    muscle->m_StopTime = spec.seconds;
    muscle->m_LoopTime = spec.loop;
    // The second argument grows by four bytes for each float: 61 frames of three curves give 256 +
    // 732 = 988.
    clip.SetMuscleClip(muscle, 256 + UInt32(frames) * curves * 4);
    if (sways)
    {
        // The local position of the object at the path.
        GenericBinding binding;
        // One binding stands for the three curves x, y and z, which is why the samples are laid
        // out as three floats a frame.
        binding.path = ControllerTestBuilder::NameID(spec.path.c_str());
        binding.attribute = 1;
        binding.typeID = 4;
        clip.GetBindingConstant().genericBindings.push_back(binding);
    }
}

// Resolves the names of the spec to indices and builds the constant in the controller's own
// allocator. States come before transitions, since a transition may lead to a state further down
// the list.
void FillController(AnimatorController& controller, const ControllerSpec& spec)
{
    using namespace ControllerTestBuilder;
    ossira::memory::Allocator& arena = controller.GetAllocator();
    ossira::ControllerConstant* constant = ossira::BlobNew<ossira::ControllerConstant>(arena);
    ossira::ValueArrayConstant* values = ossira::BlobNew<ossira::ValueArrayConstant>(arena);
    ossira::ValueConstant* entries =
        Resize(values->m_ValueArray, values->m_Count, UInt32(spec.parameters.size()), arena);
    // The index stored in each entry is also the parameter's place in m_FloatValues, where the
    // defaults are written with the same counter. Both loops must therefore run in the same order.
    for (size_t i = 0; i < spec.parameters.size(); ++i)
        entries[i] = ossira::ValueConstant{NameID(spec.parameters[i].first.c_str()), ossira::kFloatType, UInt32(i)};
    constant->m_Values = values;
    // Created from the value table, so the table's entries are filled in first.
    ossira::ValueArray* defaults = ossira::ValueArrayCreate(values, arena);
    for (size_t i = 0; i < spec.parameters.size(); ++i)
        defaults->m_FloatValues[i] = spec.parameters[i].second;
    constant->m_DefaultValues = defaults;

    ossira::StateMachineConstant* machine = Append(constant->m_StateMachineArray, constant->m_StateMachineCount, arena);
    machine->m_MotionSetCount = 1;
    std::vector<ossira::StateConstant*> states;
    for (const StateSpec& state : spec.states)
    {
        // An unknown clip gives an index one past the list, so the loop flag below is read only
        // after the index has been compared with the size.
        const UInt32 clip = IndexOf(spec.clips, state.clip);
        states.push_back(AddState(*machine, state.name.c_str(), {SingleClipTree(clip, arena)}, arena));
        states.back()->m_Loop = clip < spec.clips.size() && spec.clips[clip].loop;
    }
    for (const TransitionSpec& transition : spec.transitions)
    {
        const UInt32 from = IndexOf(spec.states, transition.from);
        // A transition out of an unknown state has no source to be attached to and is left out. An
        // unknown target is still stored, as an index past the states.
        if (from >= states.size())
            continue;
        ossira::StateConstant& source = *states[from];
        ossira::TransitionConstant* made =
            AddTransition(source.m_TransitionConstantArray, source.m_TransitionConstantCount,
                          IndexOf(spec.states, transition.to), arena);
        made->m_TransitionDuration = transition.seconds;
        // Marks the duration as a time in seconds, the unit in which the text gives it.
        made->m_HasFixedDuration = true;
        AddCondition(made->m_ConditionConstantArray, made->m_ConditionConstantCount,
                     transition.greater ? ossira::kConditionGreater : ossira::kConditionLess,
                     NameID(transition.parameter.c_str()), transition.threshold, arena);
    }
    ossira::LayerConstant* layer = Append(constant->m_LayerArray, constant->m_LayerCount, arena);
    layer->m_StateMachineIndex = 0;
    layer->m_Binding = NameID("Base Layer");
    layer->m_DefaultWeight = 1.0f;
    controller.SetControllerConstant(constant, 16384);
    // The constant refers to names through NameID, so the texts themselves go into the
    // controller's name table here.
    AddToStringTable(controller.GetNameTable(), "Base Layer");
    for (const auto& parameter : spec.parameters)
        AddToStringTable(controller.GetNameTable(), parameter.first.c_str());
    for (const StateSpec& state : spec.states)
    {
        // Each state is entered under its plain and its full name, such as "Idle" and "Base.Idle".
        AddToStringTable(controller.GetNameTable(), state.name.c_str());
        AddToStringTable(controller.GetNameTable(), ("Base." + state.name).c_str());
    }
    // One frame's state machine steps in the frame's order, the same each run.
    controller.SetMultiThreadedStateMachine(false);
}
} // namespace
} // namespace sample_animator

// Both error returns come before the first object is made, so a failure leaves the game object and
// the assets record as they were.
bool AddSampleAnimator(GameObject& go, const SampleSceneNode& node, SampleSceneAssets& assets,
                       const std::function<void(Object*)>& add, std::string& error)
{
    using namespace sample_animator;
    const std::string file = "Animators/" + node.animator + ".txt";
    // Looked up by the bare name; ReadSampleProject has read the text of each controller a scene
    // node names.
    auto text = assets.GetProject().animators.find(node.animator);
    if (text == assets.GetProject().animators.end())
    {
        error = "no " + file;
        return false;
    }
    ControllerSpec spec;
    std::string fault;
    if (!ParseController(text->second, spec, fault))
    {
        error = file + ": " + fault;
        return false;
    }
    auto* controller = CreateSampleObject<AnimatorController>();
    controller->SetName(node.animator.c_str());
    assets.Adopt(controller);
    for (const ClipSpec& clipSpec : spec.clips)
    {
        auto* clip = CreateSampleObject<AnimationClip>();
        clip->SetName(clipSpec.name.c_str());
        FillClip(*clip, clipSpec);
        assets.Adopt(clip);
        // Added in the order of the spec, because the states hold the clip's position in
        // spec.clips as found by IndexOf.
        controller->GetClips().push_back(PPtr<AnimationClip>(clip));
    }
    FillController(*controller, spec);
    auto* animator = CreateSampleObject<Animator>();
    animator->Reset();
    animator->SetControllerReference(PPtr<RuntimeAnimatorController>(controller));
    // Animates whether or not its object is seen: the skeleton's renderer
    // reads its states.
    animator->SetCullingMode(0);
    go.AddComponentNoAwake(animator);
    add(animator);
    return true;
}
