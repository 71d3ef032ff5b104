/*
 * Turns a script's string expression into text. Evaluate splits it at each "++", trims the parts
 * and joins the values that ValueOfPart finds for them. ValueOfPart tries the possible meanings in
 * a fixed order, from quoted literal through system variables, variables and character codes down
 * to the text itself, and the first match wins. Numbers are written by ScriptNumberText, so their
 * text follows the current DecimalCount.
 */
#include "player/script/string_expressions.h"

#include "player/model/define_lines.h"
#include "player/model/number_text.h"
#include "player/model/number_utils.h"
#include "player/model/seams.h"
#include "player/model/variables.h"
#include "player/runtime/screen_timers.h"
#include "player/script/expressions.h"
#include "player/script/script_text.h"
#include "player/script/system_variables.h"
#include "player/script/variables.h"

namespace lv6 {

namespace {

void CutToResultLimit(std::string& text) {
    if (text.size() > kStringResultLimit) text.resize(kStringResultLimit);
}

// A quoted literal: its first character is a double quote and the next
// quote not after a backslash is its last character.
bool QuotedLiteral(std::string_view part, std::string& text) {
    if (part.empty() || part.front() != '"') return false;
    std::size_t closing = std::string_view::npos;
    for (std::size_t i = 1; i < part.size(); ++i) {
        if (part[i] == '"' && part[i - 1] != '\\') {
            closing = i;
            break;
        }
    }
    // A closing quote before the end, as in "a" b, means this is no literal. A lone quote also
    // fails, since closing is still npos.
    if (closing != part.size() - 1) return false;
    const std::string_view inner = part.substr(1, part.size() - 2);
    if (inner.find('\\') == std::string_view::npos) {
        text.assign(inner);
        return true;
    }
    text.clear();
    // Only a backslash before a quote is dropped: a\"b becomes a"b, while a\n keeps both its
    // characters.
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\\' && i + 1 < inner.size() && inner[i + 1] == '"') {
            text += '"';
            ++i;
        } else {
            text += inner[i];
        }
    }
    return true;
}

std::string ValueOfPart(std::string_view part, bool nested) {
    std::string text;
    // First: no system variable, property or variable is named with quotes.
    if (QuotedLiteral(part, text)) return text;
    // Carries the name into the lookup and the value out of it.
    text.assign(part);
    if (StringSystemVariable(text)) {
        CutToResultLimit(text);
        return text;
    }
    double value = 0;
    if (NumericSystemVariable(part, value)) return ScriptNumberText(value);

    // An underscore anywhere rules out a variable, which leaves parts such as _65 to the character
    // code below.
    if (part.find('"') == std::string_view::npos && part.find('_') == std::string_view::npos) {
        std::string name(part);
        const std::int32_t index = FindVariable(name);
        if (index >= 0) {
            const auto i = static_cast<std::int16_t>(index);
            text = VariableListAt(i).TextValue();
            // An empty text value means that the variable's number is read instead.
            if (text.empty()) return ScriptNumberText(GetVariableValue(i));
            CutToResultLimit(text);
            return text;
        }
    }
    if (!part.empty() && part.front() == '_') {
        std::string code(part.substr(1));
        const double v = nested ? EvalNumericExprNested(code) : EvalNumericExpr(code);
        // The rounded number keeps its low 8 bits: _65 gives A, and so does _321 (256 + 65). A
        // result of 0, as from _256, gives empty text.
        const char c = static_cast<char>(static_cast<std::uint32_t>(RoundToLong(v)) & 0xFF);
        if (c == '\0') return {};
        return std::string(1, c);
    }
    // Set again from the part, whatever the system variable lookup left in text.
    text.assign(part);
    CutToResultLimit(text);
    return text;
}

std::string Evaluate(std::string_view text, bool nested) {
    std::string result;
    std::string_view rest = text;
    for (;;) {
        const std::size_t join = rest.find("++");
        // For the last part join is npos and substr takes all that is left. An empty expression
        // still passes through once, as one empty part.
        const std::string_view part = TrimmedWhiteSpace(rest.substr(0, join));
        // Every part is read even once the result is full: a character code
        // may still raise its error.
        if (result.empty())
            result = ValueOfPart(part, nested);
        else
            result += ValueOfPart(part, nested);
        // ValueOfPart returns a quoted literal uncut, so this is the cut that bounds it.
        CutToResultLimit(result);
        if (join == std::string_view::npos) break;
        rest.remove_prefix(join + 2);
    }
    return result;
}

}  // namespace

std::string ScriptNumberText(double value) {
    std::string text = DoubleToText(value, DecimalCount);
    CutToResultLimit(text);
    return text;
}

std::string StringValueOfPart(std::string_view part) { return ValueOfPart(part, false); }

std::string EvalStringExpr(std::string_view text) { return Evaluate(text, false); }

std::string EvalStringExprNested(std::string_view text) { return Evaluate(text, true); }

}  // namespace lv6
