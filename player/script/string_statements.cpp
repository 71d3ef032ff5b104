/*
 * Runs the statements that copy, measure and search strings or write times as text, and those that
 * declare variables. The string statements share one pattern: check the argument count, find the
 * target variable in argument 1, evaluate the rest, and store the result only when all of that
 * succeeded. The declarations take each argument apart with Declared, look its name up and let
 * Append create the record. The two kinds differ in which form of the name they look up and in
 * what an existing variable means to them.
 */
#include "player/script/string_statements.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/date_time_text.h"
#include "player/model/define_lines.h"
#include "player/model/scenario.h"
#include "player/model/variables.h"
#include "player/script/command_args.h"
#include "player/script/script_errors.h"
#include "player/script/statement_registry.h"
#include "player/script/variables.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace string_statements_impl {
namespace {

constexpr std::int16_t kTime2StringCode = 117;
constexpr std::int16_t kCopyStringCode = 145;
constexpr std::int16_t kStringLengthCode = 146;
constexpr std::int16_t kStringPosCode = 147;
constexpr std::int16_t kVarCode = 198;
constexpr std::int16_t kGlobalVarCode = 200;

constexpr std::int16_t kWrongCount = 2;
constexpr std::int16_t kNameInUse = 20;
constexpr std::int32_t kCopyLimit = 100;

VariableRecord& Record(std::int16_t index) { return VariableListAt(index); }

void CopyString(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(4)) return;
    std::int16_t variable = -1;
    if (!args.Variable(1, variable)) return;
    std::string text;
    if (!args.String(2, text)) return;
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (!args.Rounded(3, first) || !args.Rounded(4, last)) return;
    if (first < 1) first = 1;
    // The limit is on the end position, not on the length: from 95 to 200 copies characters 95 to
    // 100 at most, and a start above 100 copies nothing.
    if (last > kCopyLimit) last = kCopyLimit;
    std::string result;
    // Positions count from 1: 2 to 4 of "hello" gives "ell". The size test keeps the start inside
    // the text, where substr would otherwise throw once it lay past the end; an end past the text
    // is simply cut. In the remaining cases the variable is set to empty text.
    if (first <= last && static_cast<std::size_t>(first) <= text.size())
        result = text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
    Record(variable).SetTextValue(result);
}

void StringLength(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t variable = -1;
    if (!args.Variable(1, variable)) return;
    std::string text;
    if (!args.String(2, text)) return;
    Record(variable).SetCurrentValue(static_cast<double>(text.size()));
}

void StringPos(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    std::int16_t variable = -1;
    if (!args.Variable(1, variable)) return;
    std::string text;
    std::string pattern;
    if (!args.String(2, text) || !args.String(3, pattern)) return;
    const std::size_t at = text.find(pattern);
    // Positions count from 1, which leaves 0 for not found: "cd" in "abcd" gives 3. An empty
    // pattern is found at once and gives 1.
    Record(variable).SetCurrentValue(at == std::string::npos ? 0.0 : static_cast<double>(at + 1));
}

// A time of 0 stands for the present moment and takes the locale functions; other times are
// formatted from their value. Formats 4 and 5 give the same text, and an unknown format gives
// empty text, which the caller still stores.
std::string TimeText(std::int32_t time, std::int32_t format) {
    const bool now = time == 0;
    switch (format) {
    case 1:
    case 2:
        return now ? FormatLocaleTime(format == 2) : FormatTimeText(time, format == 2);
    case 3:
    case 4:
    case 5:
        return now ? FormatLocaleDate(format != 3) : FormatDateText(time, format != 3);
    default:
        return {};
    }
}

void Time2String(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    std::int16_t variable = -1;
    if (!args.Variable(1, variable)) return;
    std::int32_t time = 0;
    std::int32_t format = 0;
    if (!args.Truncated(2, time) || !args.Truncated(3, format)) return;
    Record(variable).SetTextValue(TimeText(time, format));
}

// Compares without regard to ASCII case. Only text is folded, so word must be given in lower case.
bool IsType(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// The name is kept in two forms: as typed, and as RewriteScopedName leaves it. Records are created
// under the second.
struct Declaration {
    std::string written;
    std::string fullName;
    std::string type;
};

Declaration Declared(std::string_view text) {
    Declaration d;
    // Splits at the first colon: "score : Real" gives the name "score" and the type "Real".
    // Without a colon the whole text is the name and the type stays empty.
    const std::size_t colon = text.find(':');
    d.written = std::string(text.substr(0, colon));
    if (colon != std::string_view::npos) d.type = std::string(text.substr(colon + 1));
    TrimWhiteSpace(d.written);
    TrimWhiteSpace(d.type);
    d.fullName = d.written;
    RewriteScopedName(d.fullName);
    return d;
}

bool Append(const Declaration& d, std::uint8_t kept) {
    // Tested before the record is added, so a refused name leaves no nameless record behind.
    if (!AcceptVariableName(d.fullName)) return false;
    VariableRecord* record = AddVariableRecord("");
    if (!record) {
        RaiseScriptError(kWrongCount);
        return false;
    }
    record->SetName(d.fullName);
    // A missing or unknown type raises no error; the record keeps the value type it was created
    // with.
    if (IsType(d.type, "real")) record->SetValueType(0);
    if (IsType(d.type, "string")) record->SetValueType(1);
    record->SetPersistent(kept);
    return true;
}

// Turns the id 65535, which means no such variable, into -1, so callers need only test for an
// index of 0 or more.
std::int16_t IndexNamed(std::string_view name) {
    const std::uint16_t id = VariableIdFromName(name);
    return id == 65535 ? static_cast<std::int16_t>(-1) : VariableIndexFromId(id);
}

void Var(std::string& arguments) {
    CommandArgs args(arguments);
    if (args.Count() < 1) {
        RaiseScriptError(kWrongCount);
        return;
    }
    // Declares one name at a time and stops at the first failure. If the second of three names is
    // in use, the first stays declared and the third is not reached.
    for (std::int32_t k = 1; k <= args.Count(); ++k) {
        const Declaration d = Declared(args.Text(k));
        // The name as written: a local "@x" is not found under its screen's
        // name here, as the declarations have always behaved.
        if (IndexNamed(d.written) >= 0) {
            RaiseScriptError(kNameInUse);
            return;
        }
        if (!Append(d, 0)) return;
    }
}

void GlobalVar(std::string& arguments) {
    CommandArgs args(arguments);
    if (args.Count() < 1) {
        RaiseScriptError(kWrongCount);
        return;
    }
    for (std::int32_t k = 1; k <= args.Count(); ++k) {
        const Declaration d = Declared(args.Text(k));
        if (const std::int16_t index = IndexNamed(d.fullName); index >= 0) {
            // A name that is already persistent is passed over with its value untouched, so the
            // same line can run again. One that exists without being persistent is an error.
            if (Record(index).Persistent() != 0) continue;
            RaiseScriptError(kNameInUse);
            return;
        }
        // The 1 marks the record persistent, which is what the test above finds the next time the
        // line runs.
        if (!Append(d, 1)) return;
    }
}

}  // namespace
}  // namespace string_statements_impl

void RegisterStringStatements() {
    namespace impl = string_statements_impl;
    RegisterStatement(impl::kTime2StringCode, impl::Time2String);
    RegisterStatement(impl::kCopyStringCode, impl::CopyString);
    RegisterStatement(impl::kStringLengthCode, impl::StringLength);
    RegisterStatement(impl::kStringPosCode, impl::StringPos);
    RegisterStatement(impl::kVarCode, impl::Var);
    RegisterStatement(impl::kGlobalVarCode, impl::GlobalVar);
}

}  // namespace lv6
