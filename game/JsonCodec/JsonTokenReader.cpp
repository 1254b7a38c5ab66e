/*
 * Turns the scanner's tokens into reader tokens such as BeginObject, MemberName or IntegerValue,
 * one for each successful call of Next. Next is a predictive parser: a stack holds the grammar
 * symbols still expected, and each symbol popped is either matched against the one-token lookahead
 * or replaced by its production. The same grammar runs in two forms that share stack, lookahead
 * and token state: hand-written straight steps for common input, and a table-driven loop that
 * takes over at a matching point for the rest. Numbers and booleans are kept as raw bits and boxed
 * only when get_LastValue is asked for them, while strings go through a small cache of recent
 * texts. The lookahead is read before a token is returned, so the scanner's text must be
 * classified or copied before the next fetch overwrites it.
 */
#include "game/JsonCodec/JsonTokenReader.h"

#include <charconv>
#include <cstring>
#include <string>

#include "game/JsonCodec/JsonMappingError.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Decimal.h"
#include "platform/ro2ded/System/NumberFormatter.h"

namespace json_token_reader
{
using namespace JsonGrammarSymbol;

// The right side of a grammar rule, in reading order. The symbols are pushed last to first, so
// that symbols[0] ends on top of the stack and is handled next.
struct Production
{
    // How many entries of symbols count; the rest are zero filling and must not be pushed.
    int32_t length;
    int32_t symbols[3];
};

// The lookaheads that can begin a value. It must agree with the ValueRule row of Lookup: a token
// added to one and not to the other would let ArrayBody accept a start that ValueRule then
// rejects.
bool IsValueStart(int32_t t)
{
    return t == '"' || t == '[' || t == '{' || t == NumberLiteral || t == TrueLiteral || t == FalseLiteral ||
           t == NullLiteral;
}

// The bracket is split from the body so that BeginArray can be returned as soon as '[' matches,
// while ArrayBody stays on the stack for the next call. kObjectOpen does the same for '{'.
constexpr Production kArrayOpen{2, {'[', ArrayBody}};
constexpr Production kArrayBody{3, {ValueRule, ValueTail, ']'}};
constexpr Production kArrayClose{1, {']'}};
constexpr Production kObjectOpen{2, {'{', ObjectBody}};
constexpr Production kObjectBody{3, {Member, MemberTail, '}'}};
constexpr Production kObjectClose{1, {'}'}};
constexpr Production kMember{3, {StringRule, ':', ValueRule}};
// A comma must be followed by a whole Member, so {"a":1,} fails: after the comma Member is on top,
// and it has no entry for '}'.
constexpr Production kMemberTail{3, {',', Member, MemberTail}};
// Has length 1, not 0: the marker Empty in symbols[0] tells the grammar loop to push nothing and
// go on with the symbol below.
constexpr Production kEmpty{1, {Empty}};
constexpr Production kString{3, {'"', StringChars, '"'}};
constexpr Production kArray{1, {ArrayRule}};
constexpr Production kObject{1, {ObjectRule}};
constexpr Production kStringValue{1, {StringRule}};
// Indexed by token minus NumberLiteral, so the order must stay that of the consecutive codes
// NumberLiteral, TrueLiteral, FalseLiteral, NullLiteral. FalseLiteral, for example, gives index 2.
constexpr Production kLiterals[4] = {{1, {NumberLiteral}}, {1, {TrueLiteral}}, {1, {FalseLiteral}}, {1, {NullLiteral}}};
// Calls for a value after each comma, so [1,] is rejected: ValueRule has no entry for ']'.
constexpr Production kValueTail{3, {',', ValueRule, ValueTail}};

// The parse table: the production for (row, lookahead), or null when the
// table has no entry.
const Production* Lookup(int32_t row, int32_t t)
{
    // The straight steps in Next have these answers written into their branches, so a change to a
    // row here has to be made there too, or the two forms will read the same text differently.
    switch (row)
    {
    case ArrayRule:
        return t == '[' ? &kArrayOpen : nullptr;
    case ArrayBody:
        return IsValueStart(t) ? &kArrayBody : t == ']' ? &kArrayClose : nullptr;
    case ObjectRule:
        return t == '{' ? &kObjectOpen : nullptr;
    case ObjectBody:
        return t == '"' ? &kObjectBody : t == '}' ? &kObjectClose : nullptr;
    case Member:
        return t == '"' ? &kMember : nullptr;
    case MemberTail:
        return t == ',' ? &kMemberTail : t == '}' ? &kEmpty : nullptr;
    case StringRule:
        return t == '"' ? &kString : nullptr;
    // Only an array or an object may be a whole document; a bare number, string or literal at the
    // top has no entry and ends in a JsonMappingError.
    case Document:
        return t == '[' ? &kArray : t == '{' ? &kObject : nullptr;
    case ValueRule:
        if (t == '"')
            return &kStringValue;
        if (t == '[')
            return &kArray;
        if (t == '{')
            return &kObject;
        if (t >= NumberLiteral && t <= NullLiteral)
            return &kLiterals[t - NumberLiteral];
        return nullptr;
    case ValueTail:
        return t == ',' ? &kValueTail : t == ']' ? &kEmpty : nullptr;
    default:
        return nullptr;
    }
}
} // namespace json_token_reader

namespace json_token_reader
{
// Checks the text before a source is made from it. Without this, a null text would get a source
// that is not null, pass the check in the other constructor and read as empty input.
JsonTextSource* SourceOf(System::String* text)
{
    if (text == nullptr)
        ro2ded::RaiseArgumentNullException("text");
    return ro2ded::New<JsonTextSource>(text);
}
} // namespace json_token_reader

// The reader made the source itself here, so it owns it and Finish closes it.
JsonTokenReader::JsonTokenReader(System::String* text) : JsonTokenReader(json_token_reader::SourceOf(text), true) {}

// With ownsSource false, Finish only drops the reader's pointer and leaves the source open for the
// caller. Nothing is scanned yet; the first lookahead is read by the first call of Next.
JsonTokenReader::JsonTokenReader(JsonTextSource* source, bool ownsSource)
{
    if (source == nullptr)
        ro2ded::RaiseArgumentNullException("source");
    expectStack = ro2ded::New<System::Collections::Generic::Stack<int32_t>>();
    ResetStack();
    this->source = source;
    scanner = ro2ded::New<JsonScanner>(source);
    this->ownsSource = ownsSource;
    typeTagName = System::String::New(json_codec::kDefaultTypeTagName);
}

// EndMark goes to the bottom and Document above it. When a token leaves EndMark on top, nothing
// more is expected and the document is complete, which is how Next sets atEndOfDocument.
void JsonTokenReader::ResetStack()
{
    while (expectStack->get_Count() > 0)
        expectStack->Pop();
    expectStack->Push(JsonGrammarSymbol::EndMark);
    expectStack->Push(JsonGrammarSymbol::Document);
}

namespace json_token_reader
{
// The stack's top symbol, its count already stored (an empty stack raises
// its error).
int32_t TopOf(System::Collections::Generic::Stack<int32_t>* stack, int32_t count)
{
    // Peek is called just for the error it raises on an empty stack; the count is passed in so
    // that the usual case reads the array directly.
    if (count == 0)
        return stack->Peek();
    return stack->_array->Data()[count - 1];
}
} // namespace json_token_reader

// Reads one token ahead into lookahead. The end is judged by the scanner's atEnd and not by the
// result of Scan; in that case Finish runs and lookahead keeps the token read before.
[[gnu::always_inline]] inline bool JsonTokenReader::FetchInput()
{
    if (atEndOfInput)
        return false;
    scanner->Scan();
    if (scanner->atEnd)
    {
        Finish();
        return false;
    }
    lookahead = scanner->token;
    return true;
}

// The straight grammar steps of Next keep the popped symbol, the lookahead
// and the stack's count and version in locals; they go back to the reader
// and the stack before anything else can see them.
#define JSON_STORE()                                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        stack->_size = count;                                                                                          \
        stack->_version = version;                                                                                     \
        topSymbol = symbol;                                                                                            \
    } while (false)
// Clears the slot and counts the version as a pop on the stack itself would, so the stack looks
// the same whether a symbol was popped here or in the grammar loop.
#define JSON_POP()                                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        symbol = data[--count];                                                                                        \
        data[count] = 0;                                                                                               \
        ++version;                                                                                                     \
    } while (false)
// A production taken: its symbols but the first pushed, the first (which
// would be popped again at once) the popped symbol straight. One that does
// not fit goes to the grammar loop, which grows the stack.
#define JSON_TAKE(p)                                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        const Production& taken = (p);                                                                                 \
        if (count + taken.length > capacity)                                                                           \
            JSON_HAND_OVER(lookUp);                                                                                    \
        for (int32_t i = taken.length - 1; i >= 1; --i)                                                                \
            data[count++] = taken.symbols[i];                                                                          \
        data[count] = 0;                                                                                               \
        version += taken.length + 1;                                                                                   \
        symbol = taken.symbols[0];                                                                                     \
    } while (false)
// The token after a matched one: first the scanner's straight path for what
// most likely comes.
#define JSON_FETCH(likely)                                                                                             \
    do                                                                                                                 \
    {                                                                                                                  \
        JSON_STORE();                                                                                                  \
        if (likely)                                                                                                    \
            lookahead = scanner->token;                                                                                \
        else if (!FetchInput())                                                                                        \
            goto inputEnded;                                                                                           \
        next = lookahead;                                                                                              \
    } while (false)
// The target label reads topSymbol and the stack's own fields, so the locals are stored before the
// jump.
#define JSON_HAND_OVER(label)                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        JSON_STORE();                                                                                                  \
        goto label;                                                                                                    \
    } while (false)

// Reads up to the next token and returns true with it, or false once the input has ended. The
// token after it has then been fetched as well: for the last '}' of the text the fetch fails,
// Finish runs, and the call still returns true with EndObject; the call after that returns false.
// Empty input gives false at once and no error.
bool JsonTokenReader::Next()
{
    using namespace JsonGrammarSymbol;
    using json_token_reader::Production;
    if (atEndOfInput)
        return false;
    // The previous token closed a document but the input goes on. The stack is set up anew and
    // lookahead is kept, since it already holds the first token of what follows: in {} [] it is
    // '[' by now.
    if (atEndOfDocument)
    {
        atEndOfDocument = false;
        ResetStack();
    }
    // The results of the last token are dropped here. ClassifyScanned and the literal steps rely
    // on value being null, because get_LastValue prefers a value that is set to the scalar.
    inString = false;
    tokenReady = false;
    token = JsonReadToken::NoToken;
    value = nullptr;
    scalar = Scalar::None;
    // Done once per reader, not once per document; a later document begins with the lookahead left
    // by the one before.
    if (!started)
    {
        started = true;
        if (!FetchInput())
            return false;
    }
    // The expectation stack's count and version live in locals while the
    // grammar runs (the stack's own fields, stored through every push and
    // pop, made each step wait on the one before); they go back to the stack
    // before anything else runs.
    auto* stack = expectStack;
    System::ArrayOf<int32_t>* items = stack->_array;
    int32_t count = stack->_size;
    int32_t version = stack->_version;
    // data and capacity can stay fixed through the straight steps because none of them grows the
    // array. Growth happens in the grammar loop, which does not jump back up here.
    int32_t* const data = items != nullptr ? items->Data() : nullptr;
    const int32_t capacity = items != nullptr ? items->get_Length() : 0;
    int32_t symbol = topSymbol;
    int32_t next = lookahead;
    const Production* production = nullptr;

    // The straight steps up to the grammar loop run the grammar as that
    // loop does, with the parse table's answer for each symbol and lookahead
    // written out: the same pops, pushes, version counts, token effects and
    // scanner calls in the same order, so that the stack, the tokens and the
    // errors are the loop's. Where they do not know the way (a lookahead
    // without a production, a stack to grow, rare symbols) they hand over to
    // the loop at the matching point.
    if (!straightPaths || data == nullptr)
        goto grammarLoop;
dispatch:
    // No token is ready here.
    if (count == 0)
        JSON_HAND_OVER(grammarLoop);
    JSON_POP();
    // The symbol is already off the stack at this point, so a case that gives up must go to lookUp
    // or applySymbol and not to grammarLoop, which would pop a second one.
    switch (symbol)
    {
    case ValueRule:
        goto valueRule;
    case ':':
        if (next != ':')
            JSON_HAND_OVER(lookUp);
        // No guess is made about the token after a colon, as any kind of value may follow.
        JSON_FETCH(false);
        // A look at the top saves the trip through the switch when it holds the expected symbol.
        // The same test follows the other fetches inside a production; anything else goes to
        // dispatch.
        if (count == 0 || data[count - 1] != ValueRule)
            goto dispatch;
        JSON_POP();
        goto valueRule;
    case MemberTail:
        // MemberTail is already popped and nothing replaces it, so dispatch finds the '}' that
        // kObjectBody left below and ends the object.
        if (next == '}')
            goto dispatch; // the empty production
        if (next != ',')
            JSON_HAND_OVER(lookUp);
        JSON_TAKE(json_token_reader::kMemberTail);
        // A comma inside an object is mostly followed straight by the quote of the next name. When
        // white space comes first, the guess takes nothing and FetchInput reads the token the
        // general way.
        JSON_FETCH(scanner->TakePunctuation('"'));
        if (count == 0 || data[count - 1] != Member)
            goto dispatch;
        JSON_POP();
        goto member;
    case ValueTail:
        if (next == ']')
            goto dispatch; // the empty production
        if (next != ',')
            JSON_HAND_OVER(lookUp);
        JSON_TAKE(json_token_reader::kValueTail);
        JSON_FETCH(false);
        if (count == 0 || data[count - 1] != ValueRule)
            goto dispatch;
        JSON_POP();
        goto valueRule;
    case ObjectBody:
        if (next == '"')
        {
            // Leaves '}' and MemberTail on the stack and Member as the popped symbol, which is why
            // the jump goes to member without another pop.
            JSON_TAKE(json_token_reader::kObjectBody);
            goto member;
        }
        if (next != '}')
            JSON_HAND_OVER(lookUp);
        JSON_TAKE(json_token_reader::kObjectClose);
        goto closeBrace;
    case ArrayBody:
        if (next == ']')
        {
            JSON_TAKE(json_token_reader::kArrayClose);
            goto closeBracket;
        }
        if (!json_token_reader::IsValueStart(next))
            JSON_HAND_OVER(lookUp);
        JSON_TAKE(json_token_reader::kArrayBody);
        goto valueRule;
    case '}':
    closeBrace:
        // The token is set before the lookahead is checked, in the order of the grammar loop,
        // which applies a symbol before it compares it.
        token = JsonReadToken::EndObject;
        tokenReady = true;
        if (next != '}')
            JSON_HAND_OVER(lookUp);
        JSON_FETCH(scanner->TakePunctuation(','));
        goto ready;
    case ']':
    closeBracket:
        token = JsonReadToken::EndArray;
        tokenReady = true;
        if (next != ']')
            JSON_HAND_OVER(lookUp);
        JSON_FETCH(scanner->TakePunctuation(','));
        goto ready;
    case Member:
        goto member;
    case StringRule:
        goto stringRule;
    case ArrayRule:
        goto arrayRule;
    case ObjectRule:
        goto objectRule;
    case Document:
        if (next == '[')
        {
            JSON_TAKE(json_token_reader::kArray);
            goto arrayRule;
        }
        if (next != '{')
            JSON_HAND_OVER(lookUp);
        JSON_TAKE(json_token_reader::kObject);
        goto objectRule;
    // The remaining symbols, such as a quote or StringChars on its own, are left to the grammar
    // loop, which goes on from the symbol popped here.
    default:
        JSON_HAND_OVER(applySymbol);
    }

valueRule:
    switch (next)
    {
    case NumberLiteral:
        JSON_TAKE(json_token_reader::kLiterals[0]);
        // ClassifyScanned can raise an error, so the stack and topSymbol are stored before it and
        // not only by the fetch below.
        JSON_STORE();
        // Must come before the fetch, which makes the scanner overwrite the number's text and its
        // plainNumber.
        ClassifyScanned();
        tokenReady = true;
        // A number ends only when the character after it has been read. In [12,3] the comma is
        // already held back by the scanner once 12 is complete, so it is taken from there and not
        // from the text.
        JSON_FETCH(scanner->TakePushedBack());
        goto ready;
    case TrueLiteral:
    case FalseLiteral:
        JSON_TAKE(json_token_reader::kLiterals[next - NumberLiteral]);
        token = JsonReadToken::BoolValue;
        scalar = Scalar::Boolean;
        // After the production is taken, symbol is its only entry, the literal itself.
        scalarBits = symbol == TrueLiteral ? 1 : 0;
        tokenReady = true;
        JSON_FETCH(scanner->TakePunctuation(','));
        goto ready;
    case NullLiteral:
        JSON_TAKE(json_token_reader::kLiterals[3]);
        token = JsonReadToken::NullValue;
        tokenReady = true;
        JSON_FETCH(scanner->TakePunctuation(','));
        goto ready;
    case '"':
        JSON_TAKE(json_token_reader::kStringValue);
        goto stringRule;
    case '[':
        JSON_TAKE(json_token_reader::kArray);
        goto arrayRule;
    case '{':
        JSON_TAKE(json_token_reader::kObject);
        goto objectRule;
    default:
        JSON_HAND_OVER(lookUp);
    }

// The kind is set before the string is read; the string steps set TextValue only while token is
// still NoToken, so a name keeps MemberName.
member:
    token = JsonReadToken::MemberName;
    if (next != '"')
        JSON_HAND_OVER(lookUp);
    // The room asked for is the highest point the single steps would reach: two symbols left from
    // kMember plus three of kString, so 5. With less, those steps would have to grow the stack.
    // The scanner call stands last because it consumes input when it succeeds.
    if (count + 5 <= capacity && !inString && scanner->TakeWholePlainString(true))
    {
        // A name without escapes and the colon right after it at once, as
        // the steps below leave them: the member's and the string's
        // productions taken (the latter's symbols popped again), the name,
        // and the colon as the lookahead.
        data[count] = ValueRule;
        // The colon lies above ValueRule, so the next call pops it first, matches it with the
        // lookahead set below and goes on to the value.
        data[count + 1] = ':';
        count += 2;
        // Six pushes and four pops: the three symbols of each production, less StringRule, the two
        // quotes and StringChars. The number must follow any change to kMember or kString.
        version += 10;
        symbol = '"';
        value = TokenString();
        scanner->tokenUnits = {};
        tokenReady = true;
        // The scanner has already moved past the colon, so no fetch is due; the lookahead is set
        // by hand and a fetch here would skip the start of the value.
        lookahead = next = ':';
        JSON_STORE();
        goto ready;
    }
    JSON_TAKE(json_token_reader::kMember);
stringRule:
    if (next != '"')
        JSON_HAND_OVER(lookUp);
    // Room for the three symbols of kString is asked for although none stays, so that the stack
    // grows in the same cases as in the loop. The version rises by 6 for three pushes and three
    // pops. Reached for values, and for names whose colon does not follow at once.
    if (count + 3 <= capacity && !inString && scanner->TakeWholePlainString(false))
    {
        // A string without escapes and its closing quote at once: the
        // string's production taken and its symbols popped again.
        version += 6;
        symbol = '"';
        // Coming from member the token is already MemberName and stays so; only a string in value
        // position becomes TextValue.
        if (token == JsonReadToken::NoToken)
            token = JsonReadToken::TextValue;
        value = TokenString();
        scanner->tokenUnits = {};
        tokenReady = true;
        lookahead = next = '"';
        JSON_FETCH(scanner->TakePunctuation(token == JsonReadToken::MemberName ? ':' : ','));
        goto ready;
    }
    // The stepwise way, for a string the scanner could not take whole, such as one with an escape:
    // opening quote, characters and closing quote are matched as three tokens.
    JSON_TAKE(json_token_reader::kString);
    // The opening quote.
    if (inString)
    {
        inString = false;
        tokenReady = true;
        JSON_FETCH(false);
        goto ready;
    }
    inString = true;
    if (token == JsonReadToken::NoToken)
        token = JsonReadToken::TextValue;
    // On success the scanner has read the closing quote too and holds it back, which is why the
    // fetch after the characters tries TakePushedBack.
    JSON_FETCH(scanner->TakePlainString());
    if (count == 0 || data[count - 1] != StringChars)
        goto dispatch;
    JSON_POP();
    // The characters are made a string before the next fetch, since TokenUnits lasts only until
    // the next scan.
    value = TokenString();
    if (next != StringChars)
        JSON_HAND_OVER(lookUp);
    JSON_FETCH(scanner->TakePushedBack());
    if (count == 0 || data[count - 1] != '"')
        goto dispatch;
    JSON_POP();
    // The closing quote.
    if (!inString)
        JSON_HAND_OVER(applySymbol);
    inString = false;
    tokenReady = true;
    if (next != '"')
        JSON_HAND_OVER(lookUp);
    JSON_FETCH(scanner->TakePunctuation(token == JsonReadToken::MemberName ? ':' : ','));
    goto ready;

arrayRule:
    if (next != '[')
        JSON_HAND_OVER(lookUp);
    JSON_TAKE(json_token_reader::kArrayOpen);
    token = JsonReadToken::BeginArray;
    tokenReady = true;
    // After '[' a value of any kind or a ']' may come, so no guess is made.
    JSON_FETCH(false);
    goto ready;

objectRule:
    if (next != '{')
        JSON_HAND_OVER(lookUp);
    JSON_TAKE(json_token_reader::kObjectOpen);
    token = JsonReadToken::BeginObject;
    tokenReady = true;
    // In {} the guess fails without consuming anything and FetchInput reads the '}'.
    JSON_FETCH(scanner->TakePunctuation('"'));
    goto ready;

ready:
    // A token is ready, and everything is stored.
    if (count == 0)
        goto grammarLoop;
    // Only EndMark is left, so this token closed the document; the next call will reset the stack.
    if (data[count - 1] == EndMark)
        atEndOfDocument = true;
    return true;

// The table-driven form. For [1] the first call turns Document into ArrayRule and that into '['
// and ArrayBody, matches '[' and returns BeginArray. The second turns ArrayBody into a value,
// ValueTail and ']', and returns IntegerValue once the number matches. The third drops ValueTail
// on seeing ']', matches ']' and returns EndArray with EndMark on top.
grammarLoop:
    while (true)
    {
        if (tokenReady)
        {
            stack->_size = count;
            stack->_version = version;
            if (json_token_reader::TopOf(stack, count) == EndMark)
                atEndOfDocument = true;
            return true;
        }
        // Pop raises the stack's own error here, so the index below cannot fall to -1.
        if (count == 0)
        {
            stack->_size = count;
            stack->_version = version;
            stack->Pop();
        }
        topSymbol = items->Data()[--count];
        items->Data()[count] = 0;
        ++version;
        stack->_size = count;
        stack->_version = version;
    applySymbol:
        ApplySymbol();
        // Equal means a terminal has been matched and used up, so the next token is fetched.
        // Otherwise the symbol is looked up; a terminal has no row in the table, so a mismatch
        // ends in the error below.
        if (topSymbol == lookahead)
        {
            if (FetchInput())
                continue;
        // The input ended right after a match. That is fine only if nothing more is expected:
        // after the last '}' EndMark is on top and the token is still returned, while a lone '['
        // leaves ArrayBody there and raises.
        inputEnded:
            if (json_token_reader::TopOf(stack, count) != EndMark)
                json_codec::RaiseMappingError("Input doesn't evaluate to proper JSON text");
            return tokenReady;
        }
    lookUp:
        production = json_token_reader::Lookup(topSymbol, lookahead);
        if (production == nullptr)
            ro2ded::Raise(ro2ded::New<JsonMappingError>(
                lookahead, ro2ded::New<System::Collections::Generic::KeyNotFoundException>()));
        // The symbol was popped already, so dropping it is all the empty production needs.
        if (production->symbols[0] == Empty)
            continue;
        if (count + production->length > items->get_Length())
        {
            // Grows the stack.
            for (int32_t i = production->length - 1; i >= 0; --i)
                stack->Push(production->symbols[i]);
            // Push may have replaced the array, so all three locals are read again. The first
            // symbol was really pushed on this path and is popped by the next round.
            items = stack->_array;
            count = stack->_size;
            version = stack->_version;
            continue;
        }
        // The production's first symbol would be popped again at once (a
        // nonterminal leaves no token ready): it is taken straight, and the
        // stack ends as pushing and popping it would leave it.
        for (int32_t i = production->length - 1; i >= 1; --i)
        {
            items->Data()[count++] = production->symbols[i];
            ++version;
        }
        items->Data()[count] = 0;
        // The two steps stand for the push and the pop of the first symbol. Together with the loop
        // above, a production of length 3 adds 4 in all, as in JSON_TAKE.
        version += 2;
        topSymbol = production->symbols[0];
        stack->_size = count;
        stack->_version = version;
        goto applySymbol;
    }
}
#undef JSON_STORE
#undef JSON_POP
#undef JSON_TAKE
#undef JSON_FETCH
#undef JSON_HAND_OVER

// Can be called more than once; only the first call has an effect. From then on Next and
// FetchInput return false, so calling it early also ends the reading before the text is used up.
void JsonTokenReader::Finish()
{
    if (atEndOfInput)
        return;
    atEndOfInput = true;
    atEndOfDocument = true;
    if (ownsSource && source != nullptr)
        source->Close();
    source = nullptr;
}

// The effect of a popped symbol on the current token, applied before it is compared with the
// lookahead. The opening quote, StringChars and Member leave tokenReady false, because more
// symbols must match before their token is complete. The straight steps in Next repeat these
// effects inline, so both have to be changed together.
void JsonTokenReader::ApplySymbol()
{
    using namespace JsonGrammarSymbol;
    switch (topSymbol)
    {
    case '[':
        token = JsonReadToken::BeginArray;
        tokenReady = true;
        break;
    case ']':
        token = JsonReadToken::EndArray;
        tokenReady = true;
        break;
    case '{':
        token = JsonReadToken::BeginObject;
        tokenReady = true;
        break;
    case '}':
        token = JsonReadToken::EndObject;
        tokenReady = true;
        break;
    // The same symbol opens and closes a string; inString tells which of the two this is, and only
    // the closing one completes the token.
    case '"':
        if (inString)
        {
            inString = false;
            tokenReady = true;
        }
        else
        {
            inString = true;
            if (token == JsonReadToken::NoToken)
                token = JsonReadToken::TextValue;
        }
        break;
    case NumberLiteral:
        // Works from the text and not from the scanner's plainNumber, so the loop gives its result
        // whichever way the number was scanned.
        ClassifyNumber(scanner->TokenUnits());
        tokenReady = true;
        break;
    case TrueLiteral:
    case FalseLiteral:
        token = JsonReadToken::BoolValue;
        scalar = Scalar::Boolean;
        scalarBits = topSymbol == TrueLiteral ? 1 : 0;
        tokenReady = true;
        break;
    case NullLiteral:
        token = JsonReadToken::NullValue;
        tokenReady = true;
        break;
    case StringChars:
        value = TokenString();
        break;
    case Member:
        token = JsonReadToken::MemberName;
        break;
    default:
        break;
    }
}

namespace json_token_reader
{
// A number's text as the scanner accepts it (JSON's form), read straight:
// false where the general parsers must decide (out of range, or not that
// form), which then give the same values the slower way.
bool ReadPlainInteger(std::u16string_view units, int64_t& signedValue, uint64_t& unsignedValue, bool& isSigned)
{
    size_t at = 0;
    const bool negative = !units.empty() && units[0] == u'-';
    if (negative)
        at = 1;
    // A lone minus has no digits and is refused too. A text of 20 digits such as
    // 18446744073709551615 still fits 64 bits, but is left to ParseUnsigned.
    if (at == units.size() || units.size() - at > 19)
        return false; // up to 19 digits cannot overflow 64 bits
    uint64_t magnitude = 0;
    for (; at < units.size(); ++at)
    {
        const char16_t c = units[at];
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - u'0');
    }
    if (negative)
    {
        // A negative number may reach one further than a positive one: 9223372036854775808 is
        // allowed here, since its negation is INT64_MIN.
        if (magnitude > uint64_t(1) << 63)
            return false;
        // Negated as unsigned, because negating the signed value would overflow for INT64_MIN.
        signedValue = static_cast<int64_t>(uint64_t(0) - magnitude);
        isSigned = true;
        return true;
    }
    if (magnitude <= static_cast<uint64_t>(INT64_MAX))
    {
        signedValue = static_cast<int64_t>(magnitude);
        isSigned = true;
        return true;
    }
    // From 9223372036854775808 up to the largest number of 19 digits the value fits only the
    // unsigned type; isSigned tells the caller which of the two results was written.
    unsignedValue = magnitude;
    isSigned = false;
    return true;
}

// Indexed by the number of digits after the point. The readers that use it stop at 15 digits,
// which is also the last index.
constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A decimal of at most 15 digits without an exponent: its digits as an
// integer and the power of ten to divide by are both exact doubles, so the
// one division rounds as correctly as the general parse (and gives its
// result). False leaves the text to it.
bool ReadShortDecimal(std::u16string_view units, double& real)
{
    // For -12.50 the loop collects digits 1250 with fraction 2, divides by 100 and negates, giving
    // -12.5. The sign is put on last, so -0.0 keeps its negative zero.
    size_t at = 0;
    const bool negative = !units.empty() && units[0] == u'-';
    if (negative)
        at = 1;
    uint64_t digits = 0;
    int32_t count = 0;
    int32_t fraction = -1; // digits after the point, -1 before it
    for (; at < units.size(); ++at)
    {
        const char16_t c = units[at];
        if (c >= u'0' && c <= u'9')
        {
            // Leading zeros count as well, so 0.001 uses four of the 15 digits. The largest
            // integer possible, 999999999999999, lies below 2 to the power of 53 and is therefore
            // exact as a double.
            if (++count > 15)
                return false;
            digits = digits * 10 + static_cast<uint64_t>(c - u'0');
            if (fraction >= 0)
                ++fraction;
        }
        else if (c == u'.' && fraction < 0)
            fraction = 0;
        else
            return false;
    }
    if (count == 0)
        return false;
    // With no point, or none of its digits after it, the divisor is 1; the test keeps -1 from
    // being used as an index.
    const double value = static_cast<double>(digits) / kPowersOfTen[fraction > 0 ? fraction : 0];
    real = negative ? -value : value;
    return true;
}

// Tries the single division first and then std::from_chars, which needs the text narrowed to char.
// Texts over 64 characters are left to the general parser, so no memory is allocated here.
bool ReadPlainReal(std::u16string_view units, double& real)
{
    if (ReadShortDecimal(units, real))
        return true;
    char ascii[64];
    if (units.empty() || units.size() > sizeof ascii)
        return false;
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t c = units[i];
        // Only characters of a number pass, which also makes the narrowing below lossless and
        // keeps out words such as inf and nan that from_chars would accept.
        if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' || c == u'e' || c == u'E'))
            return false;
        ascii[i] = static_cast<char>(c);
    }
    if (ascii[0] == '+')
        return false;
    const char* end = ascii + units.size();
    auto parsed = std::from_chars(ascii, end, real);
    // The whole text must have been used. A number out of range, such as 1e400, reports an error
    // here and goes on to ParseFloatingPoint.
    return parsed.ec == std::errc() && parsed.ptr == end;
}
} // namespace json_token_reader

// Gives a number its token kind and value, trying the quick readers first and then the general
// parsers from narrow to wide: signed, unsigned, Decimal. A point or exponent selects the real
// form. The result lies in scalar and scalarBits, except for a Decimal, which is boxed into value
// at once.
void JsonTokenReader::ClassifyNumber(std::u16string_view units)
{
    value = nullptr;
    scalar = Scalar::None;
    // A plain loop: find_first_of tries each of the three per character.
    bool realForm = false;
    for (const char16_t c : units)
        if (c == u'.' || c == u'e' || c == u'E')
        {
            realForm = true;
            break;
        }
    if (realForm)
    {
        double real;
        if (json_token_reader::ReadPlainReal(units, real))
        {
            token = JsonReadToken::RealValue;
            scalar = Scalar::Real;
            // The double's bit pattern is stored, not its converted value; LastReal copies it back
            // the same way.
            memcpy(&scalarBits, &real, sizeof real);
            return;
        }
    }
    else
    {
        int64_t signedValue;
        uint64_t unsignedValue;
        bool isSigned;
        if (json_token_reader::ReadPlainInteger(units, signedValue, unsignedValue, isSigned))
        {
            token = JsonReadToken::IntegerValue;
            scalar = isSigned ? Scalar::Signed : Scalar::Unsigned;
            scalarBits = isSigned ? static_cast<uint64_t>(signedValue) : unsignedValue;
            return;
        }
    }
    if (realForm)
    {
        double real;
        if (ro2ded::ParseFloatingPoint(units, false, real) == ro2ded::NumberParseResult::Ok)
        {
            token = JsonReadToken::RealValue;
            scalar = Scalar::Real;
            memcpy(&scalarBits, &real, sizeof real);
            return;
        }
    }
    int64_t signedValue;
    if (ro2ded::ParseSigned(units, INT64_MIN, INT64_MAX, signedValue) == ro2ded::NumberParseResult::Ok)
    {
        token = JsonReadToken::IntegerValue;
        scalar = Scalar::Signed;
        scalarBits = static_cast<uint64_t>(signedValue);
        return;
    }
    uint64_t unsignedValue;
    if (ro2ded::ParseUnsigned(units, UINT64_MAX, unsignedValue) == ro2ded::NumberParseResult::Ok)
    {
        token = JsonReadToken::IntegerValue;
        scalar = Scalar::Unsigned;
        scalarBits = unsignedValue;
        return;
    }
    // Reached by integers too large for 64 bits, for example 18446744073709551616. They are
    // reported as RealValue, and scalar stays None because the value does not fit scalarBits.
    System::Decimal decimal;
    if (System::Decimal::TryParse(units, decimal))
    {
        token = JsonReadToken::RealValue;
        value = ro2ded::Box(decimal);
        return;
    }
    // Set before the error is raised, so the reader is left with an integer 0 as its last token if
    // the caller catches it.
    token = JsonReadToken::IntegerValue;
    value = ro2ded::Box(int32_t{0});
    ro2ded::Raise(ro2ded::New<JsonMappingError>(System::String::Concat(
        System::String::New(u"Can't read the number '"),
        System::String::New(units.data(), static_cast<int32_t>(units.size())), System::String::New(u"'"))));
}

// Takes over what the scanner worked out while reading the digits, so the text is not parsed
// twice. It does not clear value, as ClassifyNumber does, and so depends on Next having done it.
void JsonTokenReader::ClassifyScanned()
{
    // The scanner's own reading of a plain number: what ClassifyNumber
    // gives for that text (the same integer, the same one division).
    const JsonScanner::PlainNumber& number = scanner->plainNumber;
    switch (number.form)
    {
    case JsonScanner::PlainNumber::Integer:
        token = JsonReadToken::IntegerValue;
        // Eighteen digits at most are below INT64_MAX, so no unsigned case is needed here.
        scalar = Scalar::Signed;
        // The unsigned subtraction gives the two's complement bits: digits 5 with a minus become
        // the bits of -5.
        scalarBits = number.negative ? uint64_t(0) - number.digits : number.digits;
        return;
    case JsonScanner::PlainNumber::ShortDecimal:
    {
        // For 12.5 the scanner gives digits 125 and fractionDigits 1, so this is 125 / 10.
        const double magnitude =
            static_cast<double>(number.digits) / json_token_reader::kPowersOfTen[number.fractionDigits];
        const double real = number.negative ? -magnitude : magnitude;
        token = JsonReadToken::RealValue;
        scalar = Scalar::Real;
        memcpy(&scalarBits, &real, sizeof real);
        return;
    }
    case JsonScanner::PlainNumber::None:
        break;
    }
    ClassifyNumber(scanner->TokenUnits());
}

// Reads the bits without looking at scalar, so the result has a meaning only while scalar is Real.
double JsonTokenReader::LastReal() const
{
    double real;
    memcpy(&real, &scalarBits, sizeof real);
    return real;
}

// Boxes the scalar on the first request and keeps the object, so repeated calls for one token
// return the same one and a caller that reads the scalar directly costs no allocation. Tokens
// without a value, such as BeginObject or NullValue, give null.
System::Object* JsonTokenReader::get_LastValue()
{
    if (value == nullptr)
    {
        switch (scalar)
        {
        case Scalar::Boolean:
            value = ro2ded::Box(LastBoolean());
            break;
        case Scalar::Signed:
            value = ro2ded::Box(LastSigned());
            break;
        case Scalar::Unsigned:
            value = ro2ded::Box(LastUnsigned());
            break;
        case Scalar::Real:
            value = ro2ded::Box(LastReal());
            break;
        case Scalar::None:
            break;
        }
    }
    return value;
}

namespace json_token_reader
{
// Texts up to this length are looked up among the recent ones first.
constexpr size_t kRecentTextLength = 32;
// Must stay a power of two, because TextSlot uses the count minus one as a bit mask.
constexpr int32_t kRecentTextSlots = 64;

// From the length and a few characters: a collision only costs a string.
// Shifts and adds only, no chain of multiplications: the slot is on the way
// to every name's string.
uint32_t TextSlot(std::u16string_view units)
{
    // The text must not be empty, as its first and last characters are read; TokenString returns
    // before this for an empty one. For "id" the sum is 2 + 840 + 6400 + 51200 = 58442, and
    // folding it down to six bits gives slot 21.
    const size_t n = units.size();
    const uint32_t mix = static_cast<uint32_t>(n) + (static_cast<uint32_t>(units[0]) << 3) +
                         (static_cast<uint32_t>(units[n / 2]) << 6) + (static_cast<uint32_t>(units[n - 1]) << 9);
    return (mix ^ (mix >> 6) ^ (mix >> 12)) & (kRecentTextSlots - 1);
}
} // namespace json_token_reader

// Makes the scanner's characters a string, reusing the one made before when the same short text
// comes again, as member names do in an array of like objects. Each slot keeps only its latest
// text, so two texts that share a slot replace each other. The same String object may therefore be
// handed out for many tokens.
System::String* JsonTokenReader::TokenString()
{
    std::u16string_view units = scanner->TokenUnits();
    if (units.empty())
        return System::String::Empty();
    if (units.size() > json_token_reader::kRecentTextLength)
        return System::String::New(units.data(), static_cast<int32_t>(units.size()));
    // The table is made on the first short text, so a reader that meets none does not allocate it.
    if (recentTexts == nullptr)
        recentTexts = System::ArrayOf<System::String*>::New(json_token_reader::kRecentTextSlots);
    System::String*& slot = recentTexts->Data()[json_token_reader::TextSlot(units)];
    // Texts that meet in one slot mostly differ near their end (numbered
    // names): compared from there.
    const size_t length = units.size();
    // With equal lengths established, the loop below can index both texts by the same range.
    bool same = slot != nullptr && static_cast<size_t>(slot->get_Length()) == length;
    if (same)
    {
        const char16_t* known = slot->GetChars();
        for (size_t i = length; i-- > 0;)
            if (known[i] != units[i])
            {
                same = false;
                break;
            }
    }
    if (!same)
        slot = System::String::New(units.data(), static_cast<int32_t>(length));
    // After a miss the slot already holds the new string, as slot is a reference into the table.
    return slot;
}

// A name without a comma carries no assembly, so the game's assembly is tried first and the bare
// name second. A name with a comma is looked up only as written. Null when no class is found; name
// itself must not be null.
System::Type* ResolveGameTypeName(System::String* name)
{
    std::string plain = name->ToUtf8();
    RuntimeClass* klass = nullptr;
    if (plain.find(',') == std::string::npos)
        klass = ro2ded::GetClassByTypeName((plain + ", " + json_codec::kGameAssemblyName).c_str());
    if (klass == nullptr)
        klass = ro2ded::GetClassByTypeName(plain.c_str());
    return klass != nullptr ? System::Type::GetTypeObject(klass) : nullptr;
}

// Moves the reader on by one token and takes that token's value as the type tag, so the tag is
// consumed once this returns.
System::Type* JsonTokenReader::ReadTypeTag()
{
    Next();
    System::Object* tag = get_LastValue();
    // A resolver takes the place of the built-in lookup entirely and also receives a null tag or
    // one that is not a string; the checks below apply only without it.
    if (typeResolver != nullptr)
        return typeResolver->Invoke(tag);
    if (tag == nullptr)
        return nullptr;
    // Another kind raises the invalid-cast error.
    System::String* name = ro2ded::Cast<System::String>(tag);
    return ResolveGameTypeName(name);
}

void DefineClass(ro2ded::ClassBuilder<JsonReadToken>& c)
{
    c.Name(json_codec::kAssembly, "", "JsonReadToken")
        .Value("NoToken", JsonReadToken::NoToken)
        .Value("NullValue", JsonReadToken::NullValue)
        .Value("BeginObject", JsonReadToken::BeginObject)
        .Value("MemberName", JsonReadToken::MemberName)
        .Value("EndObject", JsonReadToken::EndObject)
        .Value("BeginArray", JsonReadToken::BeginArray)
        .Value("EndArray", JsonReadToken::EndArray)
        .Value("RealValue", JsonReadToken::RealValue)
        .Value("IntegerValue", JsonReadToken::IntegerValue)
        .Value("TextValue", JsonReadToken::TextValue)
        .Value("BoolValue", JsonReadToken::BoolValue);
}

void JsonTypeResolver::DefineClass(ro2ded::ClassBuilder<JsonTypeResolver>& c)
{
    DefineDelegate(c, json_codec::kAssembly, "", "JsonTypeResolver");
}

// Registers the reader with the runtime. The scalar and its bits are not among the registered
// fields, so a number or boolean shows up in the value field only after get_LastValue has boxed
// it.
void JsonTokenReader::DefineClass(ro2ded::ClassBuilder<JsonTokenReader>& c)
{
    c.Name(json_codec::kAssembly, "", "JsonTokenReader")
        .Field("expectStack", &JsonTokenReader::expectStack, ro2ded::kFieldPrivate)
        .Field("scanner", &JsonTokenReader::scanner, ro2ded::kFieldPrivate)
        .Field("source", &JsonTokenReader::source, ro2ded::kFieldPrivate)
        .Field("lookahead", &JsonTokenReader::lookahead, ro2ded::kFieldPrivate)
        .Field("topSymbol", &JsonTokenReader::topSymbol, ro2ded::kFieldPrivate)
        .Field("inString", &JsonTokenReader::inString, ro2ded::kFieldPrivate)
        .Field("tokenReady", &JsonTokenReader::tokenReady, ro2ded::kFieldPrivate)
        .Field("started", &JsonTokenReader::started, ro2ded::kFieldPrivate)
        .Field("ownsSource", &JsonTokenReader::ownsSource, ro2ded::kFieldPrivate)
        .Field("ignoreUnknownMembers", &JsonTokenReader::ignoreUnknownMembers, ro2ded::kFieldPrivate)
        .Field("readTypeTags", &JsonTokenReader::readTypeTags, ro2ded::kFieldPrivate)
        .Field("typeTagName", &JsonTokenReader::typeTagName, ro2ded::kFieldPrivate)
        .Field("atEndOfInput", &JsonTokenReader::atEndOfInput, ro2ded::kFieldPrivate)
        .Field("atEndOfDocument", &JsonTokenReader::atEndOfDocument, ro2ded::kFieldPrivate)
        .Field("token", &JsonTokenReader::token, ro2ded::kFieldPrivate)
        .Field("value", &JsonTokenReader::value, ro2ded::kFieldPrivate)
        .Field("typeResolver", &JsonTokenReader::typeResolver, ro2ded::kFieldPrivate)
        .Field("recentTexts", &JsonTokenReader::recentTexts, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Constructor<JsonTextSource*, bool>()
        .Method("Next", &JsonTokenReader::Next)
        .Method("Finish", &JsonTokenReader::Finish)
        .Method("ReadTypeTag", &JsonTokenReader::ReadTypeTag)
        .Method("get_LastToken", &JsonTokenReader::get_LastToken)
        .Method("get_LastValue", &JsonTokenReader::get_LastValue)
        .Method("get_AtEndOfInput", &JsonTokenReader::get_AtEndOfInput)
        .Method("get_AtEndOfDocument", &JsonTokenReader::get_AtEndOfDocument);
}
