/*
 * Decides whether an input of a material is shown, by evaluating its visibleIf text against the
 * current values of the other inputs. Parser::Run turns the text into a program in reverse Polish
 * form, holding operators back on a stack until their operands are out, and Evaluate runs that
 * program on a second stack. Input tokens carry a pointer into the material's data, so values are
 * read during Evaluate, not while parsing. A mismatched closing parenthesis or a program that
 * cannot be completed is logged and gives visible, while an unrecognized token just ends the
 * reading and leaves what came before it to be evaluated.
 */
#include "Runtime/Graphics/Substance/VisibleIfEvaluator.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace visible_if
{
// The kind selects which Token fields count: b for kBool, f for kFloat, sub and input for kInput,
// sub alone for kOperator.
enum Kind
{
    kBool = 0,
    kFloat = 1,
    kInput = 2,
    kOperator = 3,
};

// The order matters twice: the values index kPrecedence, and Evaluate takes everything up to
// kDivide as binary and what follows as unary or a parenthesis. A new operator needs its place in
// both.
enum Operator
{
    kOr = 0,
    kAnd,
    kEqual,
    kNotEqual,
    kGreater,
    kGreaterEqual,
    kLess,
    kLessEqual,
    kPlus,
    kMinus,
    kTimes,
    kDivide,
    kNegate,
    kUnaryPlus,
    kNot,
    kOpen,
    kClose,
};

// Indexed by Operator; a higher number binds tighter. In 1 + 2 * 3 the times (5) stays above the
// plus (4) on the stack and is output first, giving 1 2 3 * +, which is 7.
const int kPrecedence[17] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7};

struct Token
{
    int kind = kBool;
    // An Operator value for operators; for inputs 16 plus the component number, so 17 to 20.
    int sub = 0;
    bool b = false;
    float f = 0;
    const SubstanceInput* input = nullptr;
};

const char* const kPrefix = "ProceduralInput VisibleIf evaluator error: ";

void Error(const char* text)
{
    ErrorString((core::string(kPrefix) + text).c_str());
}
void Warning(const char* text)
{
    WarningString((core::string(kPrefix) + text).c_str());
}

// Any nonzero number is true. The input and operator cases are fallbacks: Evaluate puts plain
// booleans and floats on its stack.
bool ToBool(const Token& t)
{
    switch (t.kind)
    {
    case kBool:
        return t.b;
    case kFloat:
        return t.f != 0.0f;
    case kInput:
        Warning("ProceduralInput token should have been converted to bool already.");
        return true;
    case kOperator:
        Warning("converting an operator to a bool is not supported.");
        return true;
    default:
        Warning("unknown operator type during to-bool conversion.");
        return true;
    }
}

float ToFloat(const Token& t)
{
    switch (t.kind)
    {
    case kBool:
        return t.b ? 1.0f : 0.0f;
    case kFloat:
        return t.f;
    case kInput:
        Warning("ProceduralInput token should have been converted to float already.");
        return 1.0f;
    case kOperator:
        Warning("converting an operator to a float is not supported.");
        return 1.0f;
    default:
        Warning("unknown operator type during to-float conversion.");
        return 1.0f;
    }
}

Token Bool(bool b)
{
    Token t;
    t.kind = kBool;
    t.b = b;
    return t;
}
Token Float(float f)
{
    Token t;
    t.kind = kFloat;
    t.f = f;
    return t;
}

// The cast is needed because isalnum is undefined for negative char values. The point is not a
// name character, so a name ends before a suffix such as .x.
bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The reverse Polish form of the text; false when the text cannot give one
// (mismatched parentheses), which makes the input visible.
class Parser
{
public:
    // Both arguments are held by reference, so the material and the text must outlive the parser.
    Parser(const ProceduralMaterial& material, const core::string& text) : m_Material(material), m_Text(text) {}

    bool Run()
    {
        size_t p = 0;
        const size_t n = m_Text.size();
        while (true)
        {
            // An unrecognized token is reported with the white space before it.
            const size_t before = p;
            while (p < n && std::isspace(static_cast<unsigned char>(m_Text[p])))
                ++p;
            if (p >= n)
                break;
            const char* at = m_Text.c_str() + p;
            const char c = *at;
            // Signs are taken before numbers, because strtof would swallow them: 1-2 must give an
            // operand, an operator and an operand, not 1 followed by -2.
            if (c == '+' || c == '-')
            {
                if (!OperatorToken(c == '+' ? kPlus : kMinus))
                    return false;
                p += 1;
                continue;
            }
            // A float literal in C notation: digits, a point, or the
            // infinities and NaN ("inf", "infinity", "nan", any case).
            const char lower = char(std::tolower(static_cast<unsigned char>(c)));
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || lower == 'i' || lower == 'n')
            {
                char* end = nullptr;
                const float value = std::strtof(at, &end);
                // Nothing consumed means the text is no number after all. The word input comes
                // this way: it starts with i, but strtof finds no infinity in it.
                if (end != at)
                {
                    Operand(Float(value));
                    p += size_t(end - at);
                    continue;
                }
            }
            // The pairs are tried before the single characters, or >= would be read as > followed
            // by a stray equals sign.
            static const struct
            {
                const char* text;
                int code;
            } kTwo[] = {{"||", kOr},       {"&&", kAnd},          {"==", kEqual},
                        {"!=", kNotEqual}, {">=", kGreaterEqual}, {"<=", kLessEqual}};
            bool matched = false;
            for (const auto& two : kTwo)
                if (std::strncmp(at, two.text, 2) == 0)
                {
                    if (!OperatorToken(two.code))
                        return false;
                    p += 2;
                    matched = true;
                    break;
                }
            if (matched)
                continue;
            static const char kOneText[] = "()*/![]<>";
            static const int kOneCode[] = {kOpen, kClose, kTimes, kDivide, kNot, kOpen, kClose, kLess, kGreater};
            // strchr also finds the terminator, so a NUL inside the text would give index 9, one
            // past the end of kOneCode.
            if (const char* one = std::strchr(kOneText, c); one != nullptr && c != '\0')
            {
                if (!OperatorToken(kOneCode[one - kOneText]))
                    return false;
                p += 1;
                continue;
            }
            size_t used = 0;
            bool stop = false;
            if (InputReference(at, used, stop))
            {
                if (stop)
                    break;
                p += used;
                continue;
            }
            if (std::strncmp(at, "true", 4) == 0)
            {
                Operand(Bool(true));
                p += 4;
                continue;
            }
            if (std::strncmp(at, "false", 5) == 0)
            {
                Operand(Bool(false));
                p += 5;
                continue;
            }
            Error(FormatString("unrecognized token at the end of the visibleIf expression: %s", m_Text.c_str() + before)
                      .c_str());
            break;
        }
        // Operators still waiting go out from the top down. An opening parenthesis that was never
        // closed goes out too, and Evaluate rejects it.
        while (!m_Stack.empty())
        {
            m_Output.push_back(m_Stack.back());
            m_Stack.pop_back();
        }
        return true;
    }

    std::vector<Token>& Output() { return m_Output; }

private:
    void Operand(const Token& t)
    {
        m_Output.push_back(t);
        m_Start = false;
        m_PreviousWasOperator = false;
        m_PreviousOperator = -1;
    }

    bool OperatorToken(int code)
    {
        // A sign is unary at the start or after any operator other than a closing parenthesis: in
        // 2 * -3 it negates, in (2) - 3 it subtracts.
        if ((code == kPlus || code == kMinus) && (m_Start || (m_PreviousWasOperator && m_PreviousOperator != kClose)))
            code = code == kPlus ? kUnaryPlus : kNegate;
        m_Start = false;
        m_PreviousWasOperator = true;
        m_PreviousOperator = code;
        Token t;
        t.kind = kOperator;
        t.sub = code;
        if (code == kOpen)
        {
            m_Stack.push_back(t);
            return true;
        }
        if (code == kClose)
        {
            // Everything since the matching opening parenthesis is output, then the parenthesis
            // itself is dropped, so a correct program contains none.
            while (!m_Stack.empty() && m_Stack.back().sub != kOpen)
            {
                m_Output.push_back(m_Stack.back());
                m_Stack.pop_back();
            }
            if (m_Stack.empty())
            {
                Error("mismatched parentheses.");
                m_Output.clear();
                return false;
            }
            m_Stack.pop_back();
            return true;
        }
        // Popping on equal precedence makes binary operators group from the left: 8 - 3 - 2
        // becomes 8 3 - 2 -, which is 3 and not 7. An opening parenthesis stops the popping,
        // although its precedence is the highest.
        while (!m_Stack.empty() && m_Stack.back().sub != kOpen && kPrecedence[m_Stack.back().sub] >= kPrecedence[code])
        {
            m_Output.push_back(m_Stack.back());
            m_Stack.pop_back();
        }
        m_Stack.push_back(t);
        return true;
    }

    // input.NAME or input["NAME"], optionally followed by .x .y .z or .w.
    // True when the text there is one; stop when tokenizing ends with it.
    bool InputReference(const char* at, size_t& used, bool& stop)
    {
        if (std::strncmp(at, "input", 5) != 0)
            return false;
        const char* p = at + 5;
        const char* name = nullptr;
        size_t length = 0;
        if (*p == '.')
        {
            name = p + 1;
            while (IsNameChar(name[length]))
                ++length;
            p = name + length;
        }
        else if (p[0] == '[' && p[1] == '"')
        {
            name = p + 2;
            while (IsNameChar(name[length]))
                ++length;
            if (name[length] != '"' || name[length + 1] != ']')
                return false;
            p = name + length + 2;
        }
        else
            return false;
        if (length < 1 || length > 127)
            return false;
        const std::string key(name, length);
        const SubstanceInput* input = m_Material.GetData().FindInput(key.c_str());
        if (input == nullptr)
        {
            // An unknown input counts as true, without a message.
            Operand(Bool(true));
            m_Start = false;
            used = size_t(p - at);
            return true;
        }
        int component = 1;
        if (p[0] == '.' && (p[1] == 'x' || p[1] == 'y' || p[1] == 'z' || p[1] == 'w'))
        {
            // Components count from 1, so .z is 3 and is refused for an input with two components.
            // The refusal ends the reading, and no operand is output for this input.
            component = p[1] == 'x' ? 1 : p[1] == 'y' ? 2 : p[1] == 'z' ? 3 : 4;
            if (component > SubstanceComponentCount(input->internalType))
            {
                Error(FormatString("component %c does not exist for input %s.", p[1], key.c_str()).c_str());
                stop = true;
                return true;
            }
            p += 2;
        }
        Token t;
        t.kind = kInput;
        t.sub = 16 + component;
        t.input = input;
        Operand(t);
        m_Start = false;
        used = size_t(p - at);
        return true;
    }

    const ProceduralMaterial& m_Material;
    const core::string& m_Text;
    std::vector<Token> m_Output;
    std::vector<Token> m_Stack;
    bool m_Start = true;
    bool m_PreviousWasOperator = false;
    int m_PreviousOperator = -1;
};

bool Evaluate(const std::vector<Token>& program)
{
    // Blank text and a bare pair of parentheses both end up here.
    if (program.empty())
        return true;
    std::vector<Token> stack;
    for (const Token& t : program)
    {
        if (t.kind == kBool || t.kind == kFloat)
        {
            stack.push_back(t);
            continue;
        }
        if (t.kind == kInput)
        {
            if (t.input->type == kSubstanceBoolean)
                stack.push_back(Bool(t.input->value.scalar[0] != 0.0f));
            else
                stack.push_back(Float(t.input->value.scalar[t.sub - 17]));
            continue;
        }
        if (t.sub == kOpen || t.sub == kClose)
        {
            Error("unrecognized operand during RPN evaluation.");
            return true;
        }
        const size_t needed = t.sub <= kDivide ? 2 : 1;
        if (stack.size() < needed)
        {
            Error("not enough operands during RPN evaluation.");
            return true;
        }
        // The right operand was pushed last and comes off first: 5 - 2 is stored as 5 2 -, so 2 is
        // popped before 5. The order matters for subtraction, division and the comparisons.
        const Token right = stack.back();
        stack.pop_back();
        if (needed == 1)
        {
            if (t.sub == kNegate)
                stack.push_back(Float(-ToFloat(right)));
            else if (t.sub == kUnaryPlus)
                stack.push_back(Float(ToFloat(right)));
            else
                stack.push_back(Bool(!ToBool(right)));
            continue;
        }
        const Token left = stack.back();
        stack.pop_back();
        switch (t.sub)
        {
        case kOr:
            stack.push_back(Bool(ToBool(left) || ToBool(right)));
            break;
        case kAnd:
            stack.push_back(Bool(ToBool(left) && ToBool(right)));
            break;
        case kEqual:
            // Both sides are compared as floats, so a boolean input can be tested against true or
            // against 1 alike.
            stack.push_back(Bool(ToFloat(left) == ToFloat(right)));
            break;
        case kNotEqual:
            stack.push_back(Bool(ToFloat(left) != ToFloat(right)));
            break;
        case kGreater:
            stack.push_back(Bool(ToFloat(left) > ToFloat(right)));
            break;
        case kGreaterEqual:
            stack.push_back(Bool(ToFloat(left) >= ToFloat(right)));
            break;
        case kLess:
            stack.push_back(Bool(ToFloat(left) < ToFloat(right)));
            break;
        case kLessEqual:
            stack.push_back(Bool(ToFloat(left) <= ToFloat(right)));
            break;
        case kPlus:
            stack.push_back(Float(ToFloat(left) + ToFloat(right)));
            break;
        case kMinus:
            stack.push_back(Float(ToFloat(left) - ToFloat(right)));
            break;
        case kTimes:
            stack.push_back(Float(ToFloat(left) * ToFloat(right)));
            break;
        default:
            // This is kDivide. With IEEE floats a zero divisor gives an infinity or NaN, and both
            // count as true in ToBool.
            stack.push_back(Float(ToFloat(left) / ToFloat(right)));
            break;
        }
    }
    if (stack.empty())
    {
        Error("empty stack at the end of RPN evaluation.");
        return true;
    }
    // Operands without an operator between them, such as 1 2, leave two values here.
    if (stack.size() > 1)
    {
        Error("too many operands left in the stack at the end of RPN evaluation.");
        return true;
    }
    // A numeric result is allowed: input.a - 1 hides the input when a is 1 and shows it for other
    // values.
    return ToBool(stack.back());
}
} // namespace visible_if

bool EvaluateVisibleIf(ProceduralMaterial& material, const char* name)
{
    const SubstanceInput* input = material.GetData().FindInput(name);
    if (input == nullptr)
    {
        // The empty string replaces a null name because formatting a null pointer with %s is
        // undefined.
        WarningString(FormatString("ProceduralMaterial %s does not have an input named or labeled '%s'.",
                                   material.GetName(), name != nullptr ? name : "")
                          .c_str());
        return true;
    }
    if (input->visibleIf.empty())
        return true;
    visible_if::Parser parser(material, input->visibleIf);
    if (!parser.Run())
        return true;
    return visible_if::Evaluate(parser.Output());
}
