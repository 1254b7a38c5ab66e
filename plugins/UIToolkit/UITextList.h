#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/GrowableList.h"

struct UILabel;
struct UIProgressBar;

enum class UITextListStyle : int32_t
{
    Text = 0,
    Chat = 1,
};
void DefineClass(ro2ded::ClassBuilder<UITextListStyle>& c);

// A scrollable log or chat history in one label: paragraphs broken into the
// label's lines, as many whole lines shown as fit, from a line chosen by a
// scroll value. The paragraphs belong to the object's name, so a list made
// again under the same name shows the same history.
struct UITextList : DazazEngine::MonoBehaviour
{
    typedef UITextListStyle Style;

    struct Paragraph : System::Object
    {
        System::String* text = nullptr;
        System::ArrayOf<System::String*>* lines = nullptr;

        static void DefineClass(ro2ded::ClassBuilder<Paragraph>& c);
    };
    typedef GrowableList<Paragraph*> ParagraphList;

    // Put between the visible lines; the rebuild splits at line feeds.
    static constexpr const char* kLineSeparator = "\n";

    UILabel* textLabel = nullptr;
    UIProgressBar* scrollBar = nullptr;
    Style style = Style::Text;
    int32_t paragraphHistory = 100;
    System::ArrayOf<char16_t>* lineSeparators = DefaultSeparators();
    float scroll = 0.0f;
    int32_t totalLines = 0;
    int32_t lastWidth = 0;
    int32_t lastHeight = 0;
    ParagraphList* paragraphList = nullptr;

    static inline System::Collections::Generic::Dictionary<System::String*, ParagraphList*>* history = nullptr;

    ParagraphList* get_paragraphs();
    bool get_isValid();
    float get_scrollValue() { return scroll; }
    void set_scrollValue(float value);
    float get_lineHeight();
    int32_t get_scrollHeight();

    void Add(System::String* text);
    void Clear();
    void OnScroll(float delta);
    void OnDrag(DazazEngine::Vector2 delta);
    void OnScrollBar();
    void Start();
    void Update();

    static System::ArrayOf<char16_t>* DefaultSeparators();
    static void ForgetStatics() { history = nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<UITextList>& c);

private:
    void Rebuild();
    void UpdateVisibleText();
};
