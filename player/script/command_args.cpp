/*
 * Turns a statement's argument text into the values its body works with, and carries out three
 * assignment commands that way. The constructor cuts the text into views once, and the readers
 * then evaluate or look up one argument when asked, so expressions run in the order the body asks
 * for them. Results come back through reference parameters, while a false return tells the body to
 * stop. Failures travel through the shared pending script error, which the evaluating readers test
 * after the expression has run.
 */
#include "player/script/command_args.h"

#include <algorithm>
#include <cmath>

#include "player/model/media_records.h"
#include "player/model/number_text.h"
#include "player/model/number_utils.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/text_ops.h"
#include "player/model/variables.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/screen_instances.h"
#include "player/script/assignment.h"
#include "player/script/expressions.h"
#include "player/script/script_errors.h"
#include "player/script/statement_registry.h"
#include "player/script/string_expressions.h"
#include "player/script/variables.h"

namespace lv6 {

namespace {

constexpr std::int16_t kNum2StringCode = 20;
constexpr std::int16_t kString2NumCode = 21;
constexpr std::int16_t kMakeStringCode = 22;

// The raw word compare folds at most this many characters.
constexpr std::size_t kRawWordLength = 255;

// Both sides of a comparison go through this, so two words that differ only after character 255
// count as equal.
std::string_view CutRawWord(std::string_view text) { return text.substr(0, std::min(text.size(), kRawWordLength)); }

}  // namespace

CommandArgs::CommandArgs(const std::string& argumentText) {
    std::size_t lastStart = 0;
    count_ = CutArguments(argumentText, views_, lastStart);
    // The first cut fills only the inline views, yet count_ is the full count. With 7 arguments,
    // the second cut yields 7 views and moreViews_ keeps just the last one.
    if (static_cast<std::size_t>(count_) <= kInlineTexts) return;
    // Cut again for the rest, rarely needed.
    std::vector<std::string_view> all(std::min<std::size_t>(static_cast<std::size_t>(count_), kArgumentSlotCount));
    CutArguments(argumentText, all, lastStart);
    moreViews_.assign(all.begin() + kInlineTexts, all.end());
}

std::string_view CommandArgs::View(std::int32_t k) const {
    if (k < 1 || k > count_) return {};
    const auto n = static_cast<std::size_t>(k - 1);
    if (n < kInlineTexts) return views_[n];
    // Argument 7 gives n = 6 and so moreViews_[0]. The size test matters when the count exceeds
    // kArgumentSlotCount: those further arguments are counted but have no view, and read as empty.
    return n - kInlineTexts < moreViews_.size() ? moreViews_[n - kInlineTexts] : std::string_view();
}

bool CommandArgs::Accept(std::initializer_list<std::int32_t> counts) const {
    if (std::find(counts.begin(), counts.end(), count_) != counts.end()) return true;
    RaiseScriptError(2);
    return false;
}

const std::string& CommandArgs::Text(std::int32_t k) const {
    static const std::string kEmpty;
    const std::string_view view = View(k);
    if (view.empty()) return kEmpty;
    if (texts_.empty()) texts_.resize(kInlineTexts + moreViews_.size());
    std::string& text = texts_[static_cast<std::size_t>(k - 1)];
    // The view is not empty here, so a size mismatch means the slot has not been filled yet. Since
    // texts_ is never resized again, references handed out earlier stay valid.
    if (text.size() != view.size()) text.assign(view);
    return text;
}

bool CommandArgs::Number(std::int32_t k, double& value) const {
    // The evaluator gets its own copy, so whatever it does to the string leaves the argument text
    // and its views as they were.
    std::string text(View(k));
    value = EvalNumericExpr(text);
    return !ScriptErrorPending();
}

bool CommandArgs::Rounded(std::int32_t k, std::int32_t& value) const {
    double v = 0;
    const bool ok = Number(k, v);
    // Written even when the evaluation failed, so callers must test the result before using the
    // value.
    value = RoundedValue(v);
    return ok;
}

bool CommandArgs::Truncated(std::int32_t k, std::int32_t& value) const {
    double v = 0;
    const bool ok = Number(k, v);
    value = TruncatedValue(v);
    return ok;
}

bool CommandArgs::String(std::int32_t k, std::string& value) const {
    value = EvalStringExpr(View(k));
    if (value.size() > kStringResultLimit) value.resize(kStringResultLimit);
    return !ScriptErrorPending();
}

bool CommandArgs::Object(std::int32_t k, std::int32_t& instanceIndex) const {
    instanceIndex = FindObjectByNameOrValue(View(k));
    // A pending error and a plain miss both return false; only the pending error tells them apart.
    if (ScriptErrorPending()) return false;
    return instanceIndex >= 0;
}

bool CommandArgs::IsWord(std::int32_t k, std::string_view word) const {
    return EqualTextNoCase(CutRawWord(View(k)), CutRawWord(word));
}

bool CommandArgs::Flag(std::int32_t k) const { return IsWord(k, "True"); }

// The first media in list order with the right kind and name wins; one of another kind with the
// same name is passed over.
bool CommandArgs::MediaByWord(std::int32_t k, std::uint16_t kind, std::int16_t& mediaIndex) const {
    const std::string_view word = CutRawWord(View(k));
    for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i) {
        const MediaRecord& media = MediaListAt(i);
        if (media.Kind() == kind && EqualTextNoCase(media.Name(), word)) {
            mediaIndex = i;
            return true;
        }
    }
    mediaIndex = -1;
    RaiseScriptError(14);
    return false;
}

bool CommandArgs::MediaByValue(std::int32_t k, std::int16_t& mediaIndex) const {
    std::string name;
    mediaIndex = -1;
    if (!String(k, name)) return false;
    const std::int32_t id = LookupMediaIdByName(name);
    // Ids up to 65534 fit the 16-bit cast unchanged. Anything outside that range leaves mediaIndex
    // at -1 and ends in error 14.
    if (id >= 0 && id < 65535) mediaIndex = LookupMediaIndex(static_cast<std::uint16_t>(id));
    if (mediaIndex >= 0) return true;
    RaiseScriptError(14);
    return false;
}

std::int32_t CommandArgs::FindVariableArgument(std::int32_t k) const {
    std::string name(View(k));
    return FindVariable(name);
}

bool CommandArgs::Variable(std::int32_t k, std::int16_t& variableIndex) const {
    const std::int32_t index = FindVariableArgument(k);
    if (index < 0) {
        variableIndex = -1;
        RaiseScriptError(19);
        return false;
    }
    variableIndex = static_cast<std::int16_t>(index);
    return true;
}

std::int32_t RoundedValue(double value) { return RoundToLong(value); }

std::int32_t TruncatedValue(double value) {
    // Held to the 32-bit range as RoundToLong holds it; not-a-number is 0.
    if (std::isnan(value)) return 0;
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined. So -2.7 gives -2, and 3000000000 gives 2147483647.
    const double t = std::trunc(value);
    if (t >= 2147483647.0) return 2147483647;
    if (t <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(t);
}

// Higher bits are dropped, not clamped: 40000 becomes -25536 and 65536 becomes 0.
std::int16_t Low16(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu));
}

// Multiplying as unsigned makes overflow wrap in a defined way. 1.5 rounds to 2 and gives 512,
// where the truncating form gives 384; 256 wraps to 0 in both.
std::uint16_t ColourComponentRounded(double value) {
    return static_cast<std::uint16_t>(Low16(static_cast<std::int32_t>(static_cast<std::uint32_t>(RoundedValue(value)) * 256u)));
}

std::uint16_t ColourComponentTruncated(double value) {
    return static_cast<std::uint16_t>(Low16(TruncatedValue(value * 256.0)));
}

void MakeString(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::string name = args.Text(1);
    // The lookup and the creation share this one local string, so any rewriting FindVariable does
    // to the name carries over to MakeKeptVariable.
    std::int32_t index = FindVariable(name);
    if (index < 0) {
        index = MakeKeptVariable(name, 1);
        if (index < 0) return;
    }
    // The target variable is found or made before this runs, so it already exists while the
    // expression is evaluated. The cut that String() makes at kStringResultLimit is not applied
    // here.
    const std::string text = EvalStringExpr(args.Text(2));
    VariableListAt(static_cast<std::int16_t>(index)).SetTextValue(text);
}

void Num2String(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t index = -1;
    // Unlike MakeString, an unknown variable is not created: error 19 is raised and the second
    // argument is never evaluated.
    if (!args.Variable(1, index)) return;
    double value = 0;
    if (!args.Number(2, value)) return;
    VariableListAt(index).SetTextValue(DoubleToText(value, DecimalCount));
}

void String2Num(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t index = -1;
    if (!args.Variable(1, index)) return;
    std::string text;
    if (!args.String(2, text)) return;
    VariableListAt(index).SetCurrentValue(TextToDouble(text));
}

void RegisterCommandStatements() {
    RegisterStatement(kMakeStringCode, MakeString);
    RegisterStatement(kNum2StringCode, Num2String);
    RegisterStatement(kString2NumCode, String2Num);
}

}  // namespace lv6
