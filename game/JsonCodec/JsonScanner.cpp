/*
 * Splits JSON text into tokens with a table-driven state machine of 28 states, plus direct paths
 * that read common tokens straight from the source text. A step function reads characters, appends
 * token text to textBuffer and leaves its outcome in the shared scan context; ScanStates runs
 * steps until one yields, then looks up the token kind by the yielding state. The direct paths
 * must leave the scanner's position, state and pushed-back character as the steps would, because
 * either way of scanning may continue after the other. Advance finally turns the token's units
 * into a managed string.
 */
#include "game/JsonCodec/JsonScanner.h"

#include "game/JsonCodec/JsonMappingError.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace json_scanner
{
using Ctx = JsonScanContext;

bool IsDigit(int32_t c)
{
    return c >= '0' && c <= '9';
}
// The range from tab to carriage return is 9 to 13, so vertical tab and form feed count as blanks
// too.
bool IsBlank(int32_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsHexDigit(int32_t c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Returning true means only that the input was accepted. The state takes effect in ScanStates,
// which copies nextState into the scanner after the step returns.
bool Go(Ctx* ctx, int32_t state)
{
    ctx->nextState = state;
    return true;
}
// The kind of the finished token comes from the state that yields, not from the state passed here,
// which is where the next token starts.
bool YieldGo(Ctx* ctx, int32_t state)
{
    ctx->yieldToken = true;
    return Go(ctx, state);
}

// Between tokens.
bool State1(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    while (true)
    {
        // The end of input also returns true, since it is no rejected character. ScanStates tests
        // atEnd before it uses yieldToken or nextState, so no token comes of it.
        if (!s->ReadChar())
            return true;
        int32_t c = s->currentChar;
        if (IsBlank(c))
            continue;
        // The first digit is already consumed here and has to be appended now, or the number's
        // text would lack it. Zero has its own case because no digit may follow it.
        if (c >= '1' && c <= '9')
        {
            s->Append(c);
            return Go(ctx, 3);
        }
        switch (c)
        {
        case '"':
            return YieldGo(ctx, 19);
        case '\'':
            if (!s->singleQuotesEnabled)
                return false;
            // State 1 reports currentChar itself as the token, so this replacement makes a
            // single-quoted string open with the same token as a double-quoted one.
            s->currentChar = '"';
            return YieldGo(ctx, 23);
        case ',':
        case ':':
        case '[':
        case ']':
        case '{':
        case '}':
            return YieldGo(ctx, 1);
        case '-':
            s->Append(c);
            return Go(ctx, 2);
        case '/':
            // With comments disabled the solidus is rejected like any unexpected character.
            return s->commentsEnabled && Go(ctx, 25);
        case '0':
            s->Append(c);
            return Go(ctx, 4);
        case 'f':
            // The first letter of a literal is not appended, nor are the later ones, so true,
            // false and null end up with empty text.
            return Go(ctx, 12);
        case 'n':
            return Go(ctx, 16);
        case 't':
            return Go(ctx, 9);
        default:
            return false;
        }
    }
}

// After a minus sign.
bool State2(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    s->ReadChar();
    int32_t c = s->currentChar;
    if (c >= '1' && c <= '9')
    {
        s->Append(c);
        return Go(ctx, 3);
    }
    if (c == '0')
    {
        s->Append(c);
        return Go(ctx, 4);
    }
    return false;
}

// What may follow a number's digits: its end at a blank (consumed) or a
// closer (scanned again), a decimal point where Point allows one, an
// exponent letter where Exponent does.
bool AfterDigits(Ctx* ctx, int32_t c, bool point, bool exponent)
{
    JsonScanner* s = ctx->scanner;
    if (IsBlank(c))
        return YieldGo(ctx, 1);
    if (JsonScanner::IsCloserUnit(c))
    {
        // The closer is a token of its own: in "[12]" the ']' ends the number, is pushed back, and
        // is then read again by state 1. A blank needs no such care, as state 1 would skip it
        // anyway.
        s->PushBack();
        return YieldGo(ctx, 1);
    }
    if (point && c == '.')
    {
        s->Append(c);
        return Go(ctx, 5);
    }
    if (exponent && (c == 'e' || c == 'E'))
    {
        s->Append(c);
        return Go(ctx, 7);
    }
    return false;
}

// A run of digits: integer (3), fraction (6) or exponent (8) digits.
template <bool Point, bool Exponent> bool DigitRun(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    while (true)
    {
        if (!s->ReadChar())
            return true;
        int32_t c = s->currentChar;
        if (!IsDigit(c))
            return AfterDigits(ctx, c, Point, Exponent);
        s->Append(c);
    }
}

// The three runs, as the state table names them.
constexpr auto IntegerDigits = DigitRun<true, true>;
constexpr auto FractionDigits = DigitRun<false, true>;
constexpr auto ExponentDigits = DigitRun<false, false>;

// After a leading zero: a digit rejects.
bool State4(Ctx* ctx)
{
    // For "0.5" the point leads to state 5. For "01" the '1' matches nothing in AfterDigits and
    // becomes the character named in the error.
    JsonScanner* s = ctx->scanner;
    s->ReadChar();
    return AfterDigits(ctx, s->currentChar, true, true);
}

// After the decimal point.
bool State5(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    s->ReadChar();
    if (!IsDigit(s->currentChar))
        return false;
    s->Append(s->currentChar);
    return Go(ctx, 6);
}

// After the exponent letter.
bool State7(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    s->ReadChar();
    int32_t c = s->currentChar;
    if (!IsDigit(c) && c != '+' && c != '-')
        return false;
    s->Append(c);
    return Go(ctx, 8);
}

// One letter of a literal: the next state, or the literal's token.
template <char Letter, int32_t Next, bool Yields> bool LiteralStep(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    s->ReadChar();
    if (s->currentChar != Letter)
        return false;
    // Next plays no part when Yields is true; the scan then returns to state 1. The character
    // after the literal is not looked at, so in "truex" the 'x' is rejected by the following scan.
    return Yields ? YieldGo(ctx, 1) : Go(ctx, Next);
}

// Inside a string quoted by Quote; Self is this state, Closing the state of
// the closing quote.
template <int32_t Quote, int32_t Self, int32_t Closing> bool StringStep(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    // The run of plain characters up to the next quote or backslash, taken
    // from the text at once; the loop below goes on from there.
    JsonTextSource* source = s->source;
    // A pushed-back character comes before the text at position, so copying directly is right only
    // when none is waiting.
    if (s->straightPaths && s->pushedBack == 0 && source != nullptr && source->text != nullptr)
    {
        const char16_t* chars = source->text->GetChars();
        const int32_t length = source->text->get_Length();
        const int32_t start = source->position;
        const int32_t end = JsonScanner::FindQuoteOrBackslash(chars, start, length, Quote);
        if (end > start)
        {
            s->textBuffer->AppendUnits(chars + start, end - start);
            // The bulk copy bypasses ReadChar, so currentChar and position are set to what reading
            // the run one character at a time would have left.
            s->currentChar = chars[end - 1];
            source->position = end;
        }
    }
    while (true)
    {
        if (!s->ReadChar())
            return true;
        int32_t c = s->currentChar;
        if (c == '\\')
        {
            // States 21 and 22 serve both kinds of string, and returnState tells them which one to
            // resume. The text gathered so far stays in textBuffer, because no token is yielded in
            // between.
            ctx->returnState = Self;
            return Go(ctx, 21);
        }
        if (c == Quote)
        {
            // The quote is left for the Closing state, so a string makes three tokens: "ab" gives
            // '"', the characters ab, then '"'. An empty string still yields its middle token,
            // with no text.
            s->PushBack();
            return YieldGo(ctx, Closing);
        }
        s->Append(c);
    }
}

// The closing double quote.
bool State20(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    s->ReadChar();
    return s->currentChar == '"' && YieldGo(ctx, 1);
}

// After a backslash.
bool State21(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    s->ReadChar();
    switch (s->currentChar)
    {
    case '"':
    case '\'':
    case '/':
    case '\\':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        s->Append(JsonScanner::EscapeTarget(s->currentChar));
        return Go(ctx, ctx->returnState);
    case 'u':
        return Go(ctx, 22);
    default:
        return false;
    }
}

// Four hexadecimal digits of a \u escape.
bool State22(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    s->codeUnitAcc = 0;
    int32_t multiplier = 4096;
    for (int i = 0; i < 4; ++i)
    {
        if (!s->ReadChar())
            return true;
        if (!IsHexDigit(s->currentChar))
            return false;
        s->codeUnitAcc += JsonScanner::HexDigitValue(s->currentChar) * multiplier;
        multiplier /= 16;
    }
    s->Append(s->codeUnitAcc);
    return Go(ctx, ctx->returnState);
}

// The closing single quote: reported as a double quote.
bool State24(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    s->ReadChar();
    if (s->currentChar != '\'')
        return false;
    // ScanStates takes the token from currentChar after this step, so the change has to come
    // before the yield, and only once the real quote has been checked.
    s->currentChar = '"';
    return YieldGo(ctx, 1);
}

// After a solidus.
bool State25(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    s->ReadChar();
    if (s->currentChar == '*')
        return Go(ctx, 27);
    if (s->currentChar == '/')
        return Go(ctx, 26);
    return false;
}

// Comment text up to Until: a line comment's end of line (state 26), a
// block comment's '*' (state 27).
template <char Until, int32_t Next> bool CommentStep(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    while (true)
    {
        if (!s->ReadChar())
            return true;
        if (s->currentChar == Until)
            return Go(ctx, Next);
    }
}

// After '*' in a block comment.
bool State28(Ctx* ctx)
{
    JsonScanner* s = ctx->scanner;
    while (true)
    {
        if (!s->ReadChar())
            return true;
        if (s->currentChar == '*')
            continue;
        return Go(ctx, s->currentChar == '/' ? 1 : 27);
    }
}
} // namespace json_scanner

// The context points back to the scanner, since the step functions are free functions that receive
// nothing but the context.
JsonScanner::JsonScanner(JsonTextSource* source)
    : context(ro2ded::New<JsonScanContext>(this)), source(source),
      textBuffer(ro2ded::New<System::Text::StringBuilder>(128))
{
}

// States are numbered from 1 and the entry for state n is at index n - 1. The numbers passed to Go
// and YieldGo depend on this order, and ReturnTable has to follow the same one.
const ScanStep* JsonScanner::StepTable()
{
    using namespace json_scanner;
    static const ScanStep table[kStateCount] = {
        State1,
        State2,
        IntegerDigits,
        State4,
        State5,
        FractionDigits,
        State7,
        ExponentDigits,
        LiteralStep<'r', 10, false>,
        LiteralStep<'u', 11, false>,
        LiteralStep<'e', 1, true>,
        LiteralStep<'a', 13, false>,
        LiteralStep<'l', 14, false>,
        LiteralStep<'s', 15, false>,
        LiteralStep<'e', 1, true>,
        LiteralStep<'u', 17, false>,
        LiteralStep<'l', 18, false>,
        LiteralStep<'l', 1, true>,
        StringStep<'"', 19, 20>,
        State20,
        State21,
        State22,
        StringStep<'\'', 23, 24>,
        State24,
        State25,
        CommentStep<'\n', 1>,
        CommentStep<'*', 28>,
        State28,
    };
    return table;
}

// Indexed by the state that yields the token. SingleChar is a marker that ScanStates replaces with
// the character itself, as for punctuation and quotes.
const int32_t* JsonScanner::ReturnTable()
{
    using namespace JsonGrammarSymbol;
    // 0 for the states that never complete a token.
    static const int32_t table[kStateCount] = {
        SingleChar,
        0,
        NumberLiteral,
        NumberLiteral,
        0,
        NumberLiteral,
        0,
        NumberLiteral,
        0,
        0,
        TrueLiteral,
        0,
        0,
        0,
        FalseLiteral,
        0,
        0,
        NullLiteral,
        StringChars,
        SingleChar,
        0,
        0,
        StringChars,
        SingleChar,
        0,
        0,
        0,
        0,
    };
    return table;
}

bool JsonScanner::Advance()
{
    // When no token is found, tokenText keeps its earlier value.
    if (!Scan())
        return false;
    // Punctuation and literals have no text: one shared empty string.
    tokenText = tokenUnits.empty() ? System::String::Empty()
                                   : System::String::New(tokenUnits.data(), static_cast<int32_t>(tokenUnits.size()));
    // The clear must come after the string is made, because tokenUnits may be a view into this
    // buffer.
    textBuffer->Clear();
    return true;
}

// Returns false without consuming anything from state 1 when the character needs the full state
// machine, such as a blank, a solidus or a single quote; State1 then applies the comment and quote
// settings.
bool JsonScanner::ScanStraight()
{
    // A pushed-back character is next in the input, so it is handled before anything is read at
    // position.
    if (pushedBack != 0)
        return TakePushedBack();
    if (state == 19)
        return TakePlainString();
    const char16_t* chars;
    int32_t length;
    if (state != 1 || !StraightText(chars, length))
        return false;
    const int32_t at = source->position;
    if (at >= length)
        return false;
    const char16_t c = chars[at];
    switch (c)
    {
    case ',':
    case ':':
    case '[':
    case ']':
    case '{':
    case '}':
        source->position = at + 1;
        return Took(c, 1, c, {});
    case '"':
        // State 19 makes the next scan read the string's contents, just as the quote in State1
        // does.
        source->position = at + 1;
        return Took(c, 19, c, {});
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        return ScanPlainNumber(chars, length, at);
    case 't':
    case 'f':
    case 'n':
        return ScanLiteral(chars, length, at);
    default:
        return false;
    }
}

// true, false or null written out in full: the literal states take it
// letter by letter and end on its last letter.
bool JsonScanner::ScanLiteral(const char16_t* chars, int32_t length, int32_t at)
{
    using namespace JsonGrammarSymbol;
    static constexpr std::u16string_view kTrue = u"true", kFalse = u"false", kNull = u"null";
    const std::u16string_view rest(chars + at, static_cast<size_t>(length - at));
    std::u16string_view word;
    int32_t kind;
    switch (chars[at])
    {
    case 't':
        word = kTrue;
        kind = TrueLiteral;
        break;
    case 'f':
        word = kFalse;
        kind = FalseLiteral;
        break;
    default:
        word = kNull;
        kind = NullLiteral;
        break;
    }
    // substr stops at the end of the text, so a word cut short, such as "tru", compares unequal
    // and nothing is read past the end.
    if (rest.substr(0, word.size()) != word)
        return false;
    source->position = at + static_cast<int32_t>(word.size());
    return Took(word.back(), 1, kind, {});
}

// A number in JSON's form up to the blank (read) or closer (read and pushed
// back) after it, as the number states take it; anything else, the end of
// the input among them, is left to them.
bool JsonScanner::ScanPlainNumber(const char16_t* chars, int32_t length, int32_t at)
{
    using json_scanner::IsDigit;
    int32_t i = at;
    const bool negative = chars[i] == '-';
    if (negative)
        ++i;
    if (i >= length || !IsDigit(chars[i]))
        return false;
    // The digits' value on the way (it wraps beyond 19 digits, where it is
    // not used).
    uint64_t digits = 0;
    int32_t digitCount = 0;
    // -1 means there was no decimal point; otherwise this counts the digits after it.
    int32_t fractionDigits = -1;
    // A single zero is taken. In "01" the '1' then fails the check on the ending character, and
    // the number is left to the states, which reject it.
    if (chars[i] == '0')
    {
        ++i;
        digitCount = 1;
    }
    else
    {
        for (; i < length && IsDigit(chars[i]); ++i, ++digitCount)
            digits = digits * 10 + static_cast<uint64_t>(chars[i] - '0');
    }
    if (i < length && chars[i] == '.')
    {
        if (++i >= length || !IsDigit(chars[i]))
            return false;
        fractionDigits = 0;
        for (; i < length && IsDigit(chars[i]); ++i, ++digitCount, ++fractionDigits)
            digits = digits * 10 + static_cast<uint64_t>(chars[i] - '0');
    }
    // Exponent digits are checked but not evaluated. Such a number gets neither the Integer nor
    // the ShortDecimal form below.
    bool exponent = false;
    if (i < length && (chars[i] == 'e' || chars[i] == 'E'))
    {
        exponent = true;
        if (++i < length && (chars[i] == '+' || chars[i] == '-'))
            ++i;
        if (i >= length || !IsDigit(chars[i]))
            return false;
        while (i < length && IsDigit(chars[i]))
            ++i;
    }
    if (i >= length)
        return false;
    const char16_t end = chars[i];
    if (JsonScanner::IsCloserUnit(end))
        pushedBack = end;
    else if (!json_scanner::IsBlank(end))
        return false;
    // Scanner fields change only once the number is known to be complete; the earlier false
    // returns leave position alone so that the states can read it again from its first character.
    source->position = i + 1;
    plainNumber = {};
    // For "-12.5," digits is 125, digitCount 3 and fractionDigits 1, with negative set. With
    // digitCount within kDecimalDigits the form is ShortDecimal; the token text is still "-12.5".
    if (!exponent && fractionDigits < 0 && digitCount <= PlainNumber::kIntegerDigits)
        plainNumber.form = PlainNumber::Integer;
    else if (!exponent && fractionDigits >= 0 && digitCount <= PlainNumber::kDecimalDigits)
        plainNumber.form = PlainNumber::ShortDecimal;
    plainNumber.negative = negative;
    plainNumber.fractionDigits = fractionDigits;
    plainNumber.digits = digits;
    return Took(end, 1, JsonGrammarSymbol::NumberLiteral, std::u16string_view(chars + at, static_cast<size_t>(i - at)));
}

bool JsonScanner::ScanStates()
{
    // Drops the form left by an earlier number, which would otherwise seem to belong to this
    // token.
    plainNumber.form = PlainNumber::None;
    const ScanStep* steps = StepTable();
    textBuffer->Clear();
    // Steps only ever set this flag, so it has to be cleared before each token.
    context->yieldToken = false;
    while (true)
    {
        // A step returns false on a character its state does not allow, and the error carries that
        // character.
        if (!steps[state - 1](context))
            ro2ded::Raise(ro2ded::New<JsonMappingError>(static_cast<char16_t>(currentChar)));
        if (atEnd)
            return false;
        if (context->yieldToken)
            break;
        state = context->nextState;
    }
    // This is a view, not a copy: it holds only until textBuffer is next changed.
    tokenUnits = textBuffer->View();
    // The lookup needs the yielding state, so it comes before state moves on to nextState.
    token = ReturnTable()[state - 1];
    if (token == JsonGrammarSymbol::SingleChar)
        token = currentChar;
    state = context->nextState;
    return true;
}

// Expects a hexadecimal digit, which State22 checks first; anything else falls through to the
// subtraction of '0'.
int32_t JsonScanner::HexDigitValue(int32_t c)
{
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - '0';
}

int32_t JsonScanner::EscapeTarget(int32_t letter)
{
    switch (letter)
    {
    case '"':
    case '\'':
    case '/':
    case '\\':
        return letter;
    case 'b':
        return 0x08;
    case 'f':
        return 0x0C;
    case 'n':
        return 0x0A;
    case 'r':
        return 0x0D;
    case 't':
        return 0x09;
    // State21 passes only the letters handled above, so it does not reach this result.
    default:
        return '?';
    }
}

void JsonTextSource::DefineClass(ro2ded::ClassBuilder<JsonTextSource>& c)
{
    // The managed names are given as text, apart from the member pointers, so renaming a C++
    // member does not change its registered name.
    c.Name(json_codec::kAssembly, "", "JsonTextSource")
        .Field("text", &JsonTextSource::text, ro2ded::kFieldPrivate)
        .Field("position", &JsonTextSource::position, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Method("Read", &JsonTextSource::Read)
        .Method("Close", &JsonTextSource::Close);
}

void JsonScanContext::DefineClass(ro2ded::ClassBuilder<JsonScanContext>& c)
{
    c.Name(json_codec::kAssembly, "", "JsonScanContext")
        .Field("scanner", &JsonScanContext::scanner)
        .Field("yieldToken", &JsonScanContext::yieldToken)
        .Field("nextState", &JsonScanContext::nextState)
        .Field("returnState", &JsonScanContext::returnState);
}

void JsonScanner::DefineClass(ro2ded::ClassBuilder<JsonScanner>& c)
{
    // tokenUnits, plainNumber and straightPaths are used by the scanner but not registered as
    // managed fields.
    c.Name(json_codec::kAssembly, "", "JsonScanner")
        .Field("pushedBack", &JsonScanner::pushedBack, ro2ded::kFieldPrivate)
        .Field("currentChar", &JsonScanner::currentChar, ro2ded::kFieldPrivate)
        .Field("state", &JsonScanner::state, ro2ded::kFieldPrivate)
        .Field("codeUnitAcc", &JsonScanner::codeUnitAcc, ro2ded::kFieldPrivate)
        .Field("context", &JsonScanner::context, ro2ded::kFieldPrivate)
        .Field("source", &JsonScanner::source, ro2ded::kFieldPrivate)
        .Field("textBuffer", &JsonScanner::textBuffer, ro2ded::kFieldPrivate)
        .Field("commentsEnabled", &JsonScanner::commentsEnabled, ro2ded::kFieldPrivate)
        .Field("singleQuotesEnabled", &JsonScanner::singleQuotesEnabled, ro2ded::kFieldPrivate)
        .Field("atEnd", &JsonScanner::atEnd, ro2ded::kFieldPrivate)
        .Field("token", &JsonScanner::token, ro2ded::kFieldPrivate)
        .Field("tokenText", &JsonScanner::tokenText, ro2ded::kFieldPrivate)
        .Constructor<JsonTextSource*>()
        .Method("Advance", &JsonScanner::Advance)
        .Method("get_CommentsEnabled", &JsonScanner::get_CommentsEnabled)
        .Method("set_CommentsEnabled", &JsonScanner::set_CommentsEnabled)
        .Method("get_SingleQuotesEnabled", &JsonScanner::get_SingleQuotesEnabled)
        .Method("set_SingleQuotesEnabled", &JsonScanner::set_SingleQuotesEnabled)
        .Method("get_AtEnd", &JsonScanner::get_AtEnd)
        .Method("get_CurrentToken", &JsonScanner::get_CurrentToken)
        .Method("get_TokenText", &JsonScanner::get_TokenText);
}
