/*
 * Checks how message declarations get their ids and how a handler routes messages to native or
 * script callbacks. A declaration joins a global list, its id follows from the sorted order, and
 * the handler looks up a callback by the class's runtime type index and that id. The fixture
 * builds its own type registry and class tree, and its tests keep one order: register callbacks,
 * resolve them, then query or deliver. Its callbacks are static and write to a shared call log,
 * which each fixture test clears first. The closing test takes the same path through the
 * process-wide handler, with callbacks made from member functions.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/object/tests/ObjectTestClasses.h"
#include "tests/support/LogCapture.h"

namespace
{
TEST(MessageIdentifier, DeclarationJoinsTheGlobalListAndLeavesItAgain)
{
    size_t before = GetMessageList().size();
    {
        MessageIdentifier local("LocalMessage", MessageIdentifier::kSendToScripts);
        EXPECT_EQ(before + 1, GetMessageList().size());
        EXPECT_EQ(&local, GetMessageList().back());
        // A declaration alone gives no id; -1 stands until AssignMessageIndices has numbered the
        // list.
        EXPECT_EQ(-1, local.messageID);
        EXPECT_STREQ("LocalMessage", local.messageName);
        EXPECT_EQ(nullptr, local.parameterType);
        EXPECT_EQ(nullptr, local.scriptParameterName);
    }
    // The inner scope has ended, so the destructor has taken the entry out and no pointer to the
    // dead local remains.
    EXPECT_EQ(before, GetMessageList().size());
}

TEST(MessageIdentifier, MaskMessagesComeFirstThenByName)
{
    MessageIdentifier b("B", 8), a("A", 0), c("C", 8);
    // A separate list of pointers keeps the numbering to these three, although the identifiers
    // also joined the global list when declared.
    MessageList list(kMemTempAlloc);
    list.push_back(&b);
    list.push_back(&a);
    list.push_back(&c);
    // The two messages with option 8 form the leading group, and its size is the return value.
    // Sorting reorders the list itself, from b, a, c to b, c, a, and each id equals the new
    // position: 0, 1, 2.
    EXPECT_EQ(2, AssignMessageIndices(list));
    EXPECT_EQ(0, b.messageID);
    EXPECT_EQ(1, c.messageID);
    EXPECT_EQ(2, a.messageID);
    EXPECT_EQ(&b, list[0]);
    EXPECT_EQ(&c, list[1]);
    EXPECT_EQ(&a, list[2]);
}

TEST(MessageIdentifier, ConflictingDeclarationsAreReportedAndBothKept)
{
    // Five declarations share one name. Against the first, they differ in parameter type, in
    // options, in nothing, and in script parameter name.
    MessageIdentifier first("Dup", 0, GetPlainTypeRecord(kPlainTypeInt));
    MessageIdentifier otherType("Dup", 0, GetPlainTypeRecord(kPlainTypeFloat));
    MessageIdentifier otherOptions("Dup", 1, GetPlainTypeRecord(kPlainTypeInt));
    MessageIdentifier same("Dup", 0, GetPlainTypeRecord(kPlainTypeInt));
    MessageIdentifier otherScriptName("Dup", 0, GetPlainTypeRecord(kPlainTypeInt), "Int32");
    MessageList list(kMemTempAlloc);
    for (MessageIdentifier* m : {&first, &otherType, &otherOptions, &same, &otherScriptName})
        list.push_back(m);

    // The capture has to exist before the indices are assigned, because the conflicts are reported
    // during that call.
    LogCapture log;
    AssignMessageIndices(list);
    std::vector<std::string> texts;
    for (const auto& message : log.messages)
        texts.push_back(message.text);
    const std::string definitions = "There are conflicting definitions of the message: Dup. The parameter of one "
                                    "message has to be the same across all definitions of that message.";
    // The three reports fit a comparison of each later declaration with the first: float against
    // int, then option 1 against 0, then script name Int32 against none. The identical declaration
    // adds no report, and a differing script name counts as a conflict of definitions.
    EXPECT_EQ((std::vector<std::string>{definitions, "There are conflicting options of the message: Dup", definitions}),
              texts);
    std::vector<int> indices = {first.messageID, otherType.messageID, otherOptions.messageID, same.messageID,
                                otherScriptName.messageID};
    // Equal names leave the relative order open, so the ids are sorted before the comparison. What
    // must hold is that all five declarations, conflicting or not, get distinct ids from 0 to 4.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), indices);
}

TEST(ModuleMessages, DeclaredWithTheirOptionsAndParameterTypes)
{
    // Pins the declared name, option bits and parameter type of each listed message; a null type
    // means that the message carries no parameter. A deliberate change to one of these
    // declarations needs the same change here.
    const struct
    {
        const MessageIdentifier* message;
        const char* name;
        int options;
        const TypeRecord* parameterType;
    } expected[] = {
        {&kOnAnimatorMove, "OnAnimatorMove", 13, nullptr},
        {&kOnAnimatorMoveBuiltin, "OnAnimatorMoveBuiltin", 0, GetPlainTypeRecord(kPlainTypeRootMotionData)},
        {&kOnAnimatorIK, "OnAnimatorIK", 13, GetPlainTypeRecord(kPlainTypeInt)},
        {&kOnParticleCollision, "OnParticleCollision", 1, ENGINE_CLASS_RECORD(GameObject)},
        {&kOnParticleTrigger, "OnParticleTrigger", 1, nullptr},
        {&kOnTriggerEnter, "OnTriggerEnter", 1, ENGINE_CLASS_RECORD(Collider)},
        {&kOnTriggerExit, "OnTriggerExit", 1, ENGINE_CLASS_RECORD(Collider)},
        {&kOnTriggerStay, "OnTriggerStay", 9, ENGINE_CLASS_RECORD(Collider)},
        {&kOnCollisionEnter, "OnCollisionEnter", 9, GetPlainTypeRecord(kPlainTypeCollision)},
        {&kOnCollisionExit, "OnCollisionExit", 9, GetPlainTypeRecord(kPlainTypeCollision)},
        {&kOnCollisionStay, "OnCollisionStay", 9, GetPlainTypeRecord(kPlainTypeCollision)},
        {&kOnJointBreak, "OnJointBreak", 1, GetPlainTypeRecord(kPlainTypeFloat)},
        {&kOnDidVelocityChange, "OnDidVelocityChange", 12, GetPlainTypeRecord(kPlainTypeVector3f)},
        {&kOnLayersChanged, "OnLayersChanged", 0, nullptr},
        {&kOnDidAddComponent, "OnDidAddComponent", 0, ENGINE_CLASS_RECORD(Component)},
        {&kOnDidRemoveComponent, "OnDidRemoveComponent", 0, ENGINE_CLASS_RECORD(Component)},
    };
    const MessageList& list = GetMessageList();
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(e.name, e.message->messageName);
        EXPECT_EQ(e.options, e.message->options);
        EXPECT_EQ(e.parameterType, e.message->parameterType);
        EXPECT_EQ(nullptr, e.message->scriptParameterName);
        // The search is by address, so another declaration with the same name would not satisfy
        // it.
        EXPECT_NE(list.end(), std::find(list.begin(), list.end(), e.message));
    }
}

TEST(ModuleMessages, SignPatterns)
{
    const float expected[12][4] = {{1, 1, 1, 1},  {-1, 1, -1, 1}, {1, 1, 1, 1},  {1, 1, -1, -1},
                                   {1, -1, 1, 1}, {-1, 1, 1, 1},  {1, 1, 1, 1},  {-1, 1, 1, -1},
                                   {1, -1, 1, 1}, {1, 1, -1, 1},  {1, -1, 1, 1}, {1, 1, 1, -1}};
    // The bound comes from the engine's constant, not from the local table, so the table needs one
    // row of four signs for every pattern. A failure prints the row and column.
    for (int i = 0; i < kModuleSignPatternCount; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(expected[i][j], kModuleSignPatterns[i][j]) << i << "," << j;
}

// A handler over its own registry: Base <- Derived <- Leaf, Other, Script.
class MessageHandlerTest : public ::testing::Test
{
protected:
    MessageHandlerTest()
        : m_Table(), m_Registry(&m_Table),
          m_Message("TestMessage", MessageIdentifier::kNoOptions, GetPlainTypeRecord(kPlainTypeInt)),
          m_ScriptMessage("TestScriptMessage", MessageIdentifier::kSendToScripts),
          m_NativeOnlyMessage("TestNativeOnlyMessage", MessageIdentifier::kNoOptions)
    {
        // A base is registered before the classes derived from it, since Register needs the base's
        // record pointer.
        m_Root = Register("Object", 0, nullptr);
        m_Base = Register("Base", 1, m_Root);
        m_Derived = Register("Derived", 2, m_Base);
        m_Leaf = Register("Leaf", 3, m_Derived);
        m_Other = Register("Other", 4, m_Root);
        m_Script = Register("Script", 5, m_Root);
        RegisterPlainTypes(m_Registry);
        // Runtime type indices are built only after all classes and plain types are registered.
        // The handler is initialized after that because it looks classes up by these indices. The
        // fixture's messages have their ids by the time this constructor ends.
        m_Registry.BuildTypeIndices();
        m_Handler.Initialize(&m_Registry, m_Root);
    }

    TypeRecord* Register(const char* name, SInt32 id, const TypeRecord* base)
    {
        // The record is created in the deque first, so that the descriptor can point at its final
        // place.
        m_Records.emplace_back();
        TypeRegistrationDescriptor descriptor;
        descriptor.image.base = base;
        descriptor.image.className = name;
        descriptor.image.persistentTypeID = id;
        descriptor.record = &m_Records.back();
        m_Registry.RegisterClass(descriptor);
        return &m_Records.back();
    }

    static void HandleOnBase(Object*, int, MessageData& data)
    {
        // The text names the callback and the payload, so one comparison of the log checks which
        // callback ran, in what order and with what value.
        s_Calls.push_back("base " + std::to_string(data.GetData<int>()));
    }
    static void HandleOnLeaf(Object*, int, MessageData& data)
    {
        s_Calls.push_back("leaf " + std::to_string(data.GetData<int>()));
    }
    static void ScriptFallback(Object*, int index, MessageData&)
    {
        // One fallback serves every script message, so it logs the index to show which message
        // arrived.
        s_Calls.push_back("script " + std::to_string(index));
    }
    static bool CanHandle(Object*, int, MessageData& data, const MessageIdentifier* message)
    {
        // The suffix "empty" records that the question came with data that has no type, as happens
        // when HasHandler asks without a real payload.
        s_Calls.push_back(std::string("ask ") + message->messageName + (data.type == nullptr ? " empty" : ""));
        return s_ScriptAnswer;
    }

    bool Handles(const TypeRecord* record, const MessageIdentifier& message) const
    {
        // Asks by class and message id alone, without an object, so a script class is not
        // consulted here.
        return m_Handler.HasMessageCallback(record->runtimeTypeIndex, message.messageID);
    }

    // Members are constructed in declaration order, so the table exists before the registry that
    // receives its address.
    RuntimeTypeTable m_Table;
    TypeRegistry m_Registry;
    // A deque keeps its elements in place when it grows at the end. Base pointers, the registry
    // and the m_Root to m_Script pointers refer to these records, and a growing vector would
    // invalidate them.
    std::deque<TypeRecord> m_Records;
    MessageIdentifier m_Message;
    MessageIdentifier m_ScriptMessage;
    MessageIdentifier m_NativeOnlyMessage;
    MessageHandler m_Handler;
    TypeRecord *m_Root, *m_Base, *m_Derived, *m_Leaf, *m_Other, *m_Script;
    // Static because the callbacks have no fixture instance to reach. The contents therefore
    // survive from one test to the next.
    static inline std::vector<std::string> s_Calls;
    static inline bool s_ScriptAnswer = false;
};

TEST_F(MessageHandlerTest, HandlersAreInheritedByDerivedClassesNearestFirst)
{
    s_Calls.clear();
    m_Handler.RegisterMessageCallback(m_Base, m_Message, &HandleOnBase, GetPlainTypeRecord(kPlainTypeInt));
    // A null parameter type skips the type comparison: this callback is accepted although the
    // message declares int.
    m_Handler.RegisterMessageCallback(m_Leaf, m_Message, &HandleOnLeaf, nullptr);
    m_Handler.ResolveCallbacks();

    EXPECT_TRUE(Handles(m_Base, m_Message));
    EXPECT_TRUE(Handles(m_Derived, m_Message));
    EXPECT_TRUE(Handles(m_Leaf, m_Message));
    EXPECT_FALSE(Handles(m_Other, m_Message));
    EXPECT_FALSE(Handles(m_Root, m_Message));
    EXPECT_FALSE(Handles(m_Base, m_ScriptMessage));

    MessageData data;
    data.SetData(7, GetPlainTypeRecord(kPlainTypeInt));
    // Derived has no callback of its own and falls back to Base's, giving "base 7". Leaf's own
    // callback replaces the inherited one, giving "leaf 7" with no second "base 7".
    m_Handler.HandleMessage(m_Derived->runtimeTypeIndex, nullptr, m_Message.messageID, data);
    m_Handler.HandleMessage(m_Leaf->runtimeTypeIndex, nullptr, m_Message.messageID, data);
    EXPECT_EQ((std::vector<std::string>{"base 7", "leaf 7"}), s_Calls);
    EXPECT_TRUE(m_Handler.HasHandler(nullptr, m_Derived->runtimeTypeIndex, m_Message));
    EXPECT_FALSE(m_Handler.HasHandler(nullptr, m_Other->runtimeTypeIndex, m_Message));
    // Out of range asks nothing.
    EXPECT_FALSE(m_Handler.HasMessageCallback(Object::kUnknownTypeIndex, m_Message.messageID));
    // An id of -1, which a message has before it is numbered, is answered with false and not used
    // as an index.
    EXPECT_FALSE(m_Handler.HasMessageCallback(0, -1));
}

// A class keeps slots only up to the last message it or a base handles: a
// base's handler for a later message than any its subclass registered still
// reaches the subclass, and a class past its slots handles nothing.
TEST_F(MessageHandlerTest, ABasesHandlerForALaterMessageReachesSubclassesWithFewerSlots)
{
    s_Calls.clear();
    // The test depends on this order. Neither message has options, so names decide, and
    // "TestMessage" sorts before "TestNativeOnlyMessage".
    ASSERT_LT(m_Message.messageID, m_NativeOnlyMessage.messageID);
    // Leaf registers only the early message and Base only the late one, so Leaf must gain room for
    // an inherited callback beyond the last one it registered.
    m_Handler.RegisterMessageCallback(m_Leaf, m_Message, &HandleOnLeaf, nullptr);
    m_Handler.RegisterMessageCallback(m_Base, m_NativeOnlyMessage, &HandleOnBase, nullptr);
    m_Handler.ResolveCallbacks();

    const struct
    {
        const TypeRecord* record;
        bool early, late;
    } cases[] = {{m_Base, false, true},
                 {m_Derived, false, true},
                 {m_Leaf, true, true},
                 {m_Other, false, false},
                 {m_Root, false, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.early, Handles(c.record, m_Message)) << c.record->className;
        EXPECT_EQ(c.late, Handles(c.record, m_NativeOnlyMessage)) << c.record->className;
        EXPECT_EQ(c.late, m_Handler.HasHandler(nullptr, c.record->runtimeTypeIndex, m_NativeOnlyMessage))
            << c.record->className;
    }
    MessageData data;
    data.SetData(3, GetPlainTypeRecord(kPlainTypeInt));
    m_Handler.HandleMessage(m_Leaf->runtimeTypeIndex, nullptr, m_NativeOnlyMessage.messageID, data);
    m_Handler.HandleMessage(m_Leaf->runtimeTypeIndex, nullptr, m_Message.messageID, data);
    // Other handles neither message, so this delivery does nothing and leaves no third entry in
    // the log.
    m_Handler.HandleMessage(m_Other->runtimeTypeIndex, nullptr, m_NativeOnlyMessage.messageID, data);
    EXPECT_EQ((std::vector<std::string>{"base 3", "leaf 3"}), s_Calls);
}

TEST_F(MessageHandlerTest, AHandlerWithAnotherParameterTypeIsNotCalled)
{
    s_Calls.clear();
    m_Handler.RegisterMessageCallback(m_Base, m_Message, &HandleOnBase, GetPlainTypeRecord(kPlainTypeFloat));
    LogCapture log;
    // The mismatch is found while resolving: the callback is dropped for the class and an error is
    // logged.
    m_Handler.ResolveCallbacks();
    EXPECT_FALSE(Handles(m_Base, m_Message));
    // Every class that inherits the handler is reported.
    std::vector<std::string> texts;
    for (const auto& message : log.messages)
        texts.push_back(message.text);
    // One report each for Base, Derived and Leaf. The text puts the callback's type before the
    // message's, hence "float != int".
    ASSERT_EQ(3u, texts.size());
    EXPECT_EQ("The message: TestMessage in the class with type index: " + std::to_string(m_Base->runtimeTypeIndex) +
                  " uses a parameter type that is different from the message's parameter type: float != int.",
              texts[0]);
    EXPECT_EQ(kLogTypeError, log.messages[0].type);
}

TEST_F(MessageHandlerTest, ScriptClassesAnswerThroughTheirFallback)
{
    s_Calls.clear();
    // No callback is registered for a particular message here; the class gets one fallback to
    // deliver and one function to ask whether an object handles the message.
    m_Handler.SetScriptCallbacks(m_Script, &ScriptFallback, &CanHandle);
    m_Handler.ResolveCallbacks();
    // Only messages that scripts may receive.
    EXPECT_TRUE(Handles(m_Script, m_ScriptMessage));
    EXPECT_FALSE(Handles(m_Script, m_NativeOnlyMessage));
    EXPECT_FALSE(Handles(m_Other, m_ScriptMessage));

    s_ScriptAnswer = false;
    // HasMessageCallback only says that the class might handle the message. HasHandler goes
    // further and returns the answer of CanHandle, so the result changes with s_ScriptAnswer.
    EXPECT_FALSE(m_Handler.HasHandler(nullptr, m_Script->runtimeTypeIndex, m_ScriptMessage));
    s_ScriptAnswer = true;
    EXPECT_TRUE(m_Handler.HasHandler(nullptr, m_Script->runtimeTypeIndex, m_ScriptMessage));
    // Refused without asking, since this message is not sent to scripts; the log below has just
    // two "ask" entries.
    EXPECT_FALSE(m_Handler.HasHandler(nullptr, m_Script->runtimeTypeIndex, m_NativeOnlyMessage));
    MessageData data;
    m_Handler.HandleMessage(m_Script->runtimeTypeIndex, nullptr, m_ScriptMessage.messageID, data);
    // Delivery goes straight to the fallback with the message id and does not ask CanHandle again.
    EXPECT_EQ((std::vector<std::string>{"ask TestScriptMessage empty", "ask TestScriptMessage empty",
                                        "script " + std::to_string(m_ScriptMessage.messageID)}),
              s_Calls);
}

TEST_F(MessageHandlerTest, RegisteringAgainReplacesAndCleanupForgets)
{
    s_Calls.clear();
    m_Handler.RegisterMessageCallback(m_Base, m_Message, &HandleOnBase, nullptr);
    m_Handler.RegisterMessageCallback(m_Base, m_Message, &HandleOnLeaf, nullptr);
    m_Handler.ResolveCallbacks();
    MessageData data;
    m_Handler.HandleMessage(m_Base->runtimeTypeIndex, nullptr, m_Message.messageID, data);
    // Only the second callback ran, so registering for the same class and message replaces the
    // first. The untouched MessageData reads as the integer 0.
    EXPECT_EQ((std::vector<std::string>{"leaf 0"}), s_Calls);
    // The handler covers every type in the runtime table, with or without callbacks, and every
    // message in the global list, not just the fixture's three.
    EXPECT_EQ(static_cast<UInt32>(m_Table.count), m_Handler.GetClassCount());
    EXPECT_EQ(static_cast<int>(GetMessageList().size()), m_Handler.GetMessageCount());

    m_Handler.Cleanup();
    EXPECT_FALSE(Handles(m_Base, m_Message));
    EXPECT_EQ(0u, m_Handler.GetClassCount());
}

TEST(MessageData, CarriesPointersIntegersAndFloats)
{
    MessageData data;
    data.SetData(2.5f, GetPlainTypeRecord(kPlainTypeFloat));
    EXPECT_EQ(2.5f, data.GetData<float>());
    data.SetData(-3, GetPlainTypeRecord(kPlainTypeInt));
    EXPECT_EQ(-3, data.GetData<int>());
    int value = 11;
    data.SetData(&value, nullptr);
    EXPECT_EQ(&value, data.GetData<int*>());
    // With a pointer stored, asking for a reference yields the object pointed to, so the same data
    // gives the address above and the value 11 here.
    EXPECT_EQ(11, data.GetData<int&>());
}

// The one-line registration from member functions, on the process's handler.
class MessageReceiver : public TestBaseObject
{
    REGISTER_CLASS(MessageReceiver, TestBaseObject);

public:
    MessageReceiver(MemoryLabel label, ObjectCreationMode mode) : TestBaseObject(label, mode) {}
    void OnCount(int value) { received.push_back(value); }
    // The negative values are markers: -1 shows that OnPing ran, and -2 would show that the
    // mismatched callback was called.
    void OnPing() { received.push_back(-1); }
    void OnWrongType(float) { received.push_back(-2); }
    void OnComponent(TestBaseObject* object) { lastObject = object; }
    std::vector<int> received;
    TestBaseObject* lastObject = nullptr;
};

TEST(MessageHandlerGlobal, MemberFunctionsRegisterInOneLine)
{
    // Declared before the handler is initialized, so that they are in the global list when the
    // messages are numbered.
    MessageIdentifier count("ReceiverCount", 0, GetPlainTypeRecord(kPlainTypeInt));
    MessageIdentifier ping("ReceiverPing", 0);
    MessageIdentifier wrong("ReceiverWrong", 0, GetPlainTypeRecord(kPlainTypeInt));
    MessageIdentifier component("ReceiverComponent", 0, TypeOf<TestBaseObject>());
    RebuildGlobalTypeRegistry(false,
                              [](TypeRegistry& registry)
                              {
                                  RegisterPlainTypes(registry);
                                  RegisterTestObjectClasses(registry);
                                  registry.RegisterClass(MakeClassDescriptor<MessageReceiver>(9010, kClassFlagNone));
                              });
    MessageHandler& handler = GetMessageHandler();
    handler.Initialize(GetTypeRegistry(), Object::GetClassTypeRecord());
    // The class and parameter type come from the member function itself. OnWrongType takes a
    // float, which is how its clash with the int message is noticed when the callbacks are
    // resolved.
    RegisterMessageHandler<&MessageReceiver::OnCount>(count);
    RegisterMessageHandler<&MessageReceiver::OnPing>(ping);
    RegisterMessageHandler<&MessageReceiver::OnComponent>(component);
    RegisterMessageHandler<&MessageReceiver::OnWrongType>(wrong);
    {
        LogCapture log;
        handler.ResolveCallbacks();
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_NE(std::string::npos, log.messages[0].text.find("float != int")) << log.messages[0].text;
    }

    MessageReceiver* receiver = CreateTestObject<MessageReceiver>();
    TestBaseObject* other = CreateTestObject<TestBaseObject>();
    UInt32 typeIndex = receiver->GetRuntimeTypeIndex();
    // Count delivers 42, ping logs -1 and component sets lastObject. The wrong message has no
    // callback after resolving, so the check skips it and -2 does not appear.
    for (const MessageIdentifier* message : {&count, &ping, &component, &wrong})
    {
        MessageData data;
        if (message == &count)
            data.SetData(42, GetPlainTypeRecord(kPlainTypeInt));
        if (message == &component)
            data.SetData(other, TypeOf<TestBaseObject>());
        // Delivery: a bit test, then one call.
        if (handler.HasMessageCallback(typeIndex, message->messageID))
            handler.HandleMessage(typeIndex, receiver, message->messageID, data);
    }
    EXPECT_EQ((std::vector<int>{42, -1}), receiver->received);
    EXPECT_EQ(other, receiver->lastObject);
    // Inheritance runs downwards only: a callback on MessageReceiver does not make its base class
    // handle the message.
    EXPECT_FALSE(handler.HasMessageCallback(other->GetRuntimeTypeIndex(), count.messageID));
    Object::Delete(receiver);
    Object::Delete(other);
    // The handler is shared by the whole process, so its callbacks are dropped here, while the
    // local identifiers they were registered for still exist.
    handler.Cleanup();
}
} // namespace
