#pragma once
// The argument conventions every statement body follows, and the assignment
// commands built on them (MakeString, Num2String, String2Num).
//
// A body splits its argument text once, checks the count, then reads each
// argument in the form its command gives it:
//
//     CommandArgs args(arguments);
//     if (!args.Accept({2, 3})) return;          // else error 2
//     std::int32_t instance;
//     if (!args.Object(1, instance)) return;     // not found: silent
//     double x;
//     if (!args.Number(2, x)) return;            // error pending
//
// Every reader answers false when the body must end: an error is pending
// after an evaluation, or the thing named was not found (with the error the
// convention gives, if any).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lv6 {

class CommandArgs {
public:
    // Splits at top-level commas and trims each argument; an empty text is
    // 0 arguments. The texts are kept apart from the shared argument slots,
    // so evaluating one argument cannot change another; they are parts of
    // `argumentText`, which must outlive the arguments unchanged.
    explicit CommandArgs(const std::string& argumentText);
    explicit CommandArgs(std::string&&) = delete;

    std::int32_t Count() const { return count_; }
    // True when the count is one of `counts`; otherwise raises script
    // error 2.
    bool Accept(std::initializer_list<std::int32_t> counts) const;
    bool Accept(std::int32_t count) const { return Accept({count}); }

    // Argument k (1-based) as written, trimmed; empty past the count.
    const std::string& Text(std::int32_t k) const;

    // A numeric expression (EvalNumericExpr).
    bool Number(std::int32_t k, double& value) const;
    // The same, rounded (halves away from zero) or truncated toward zero.
    bool Rounded(std::int32_t k, std::int32_t& value) const;
    bool Truncated(std::int32_t k, std::int32_t& value) const;
    // A string expression, at most 255 characters.
    bool String(std::int32_t k, std::string& value) const;
    // An instance of the current screen: the text as a name, else its string
    // value as a name. False (no error) when not found.
    bool Object(std::int32_t k, std::int32_t& instanceIndex) const;
    // The argument as written equals the word (case and accents folded).
    bool IsWord(std::int32_t k, std::string_view word) const;
    // The raw word "True"; anything else, empty included, is false.
    bool Flag(std::int32_t k) const;
    // A media named as written among the media of one kind (MediaKind);
    // not found: script error 14.
    bool MediaByWord(std::int32_t k, std::uint16_t kind, std::int16_t& mediaIndex) const;
    // A media named by the argument's string value (LookupMediaIdByName);
    // not found: script error 14.
    bool MediaByValue(std::int32_t k, std::int16_t& mediaIndex) const;
    // A variable (FindVariable: & and @ rewritten, array elements); not
    // found: script error 19.
    bool Variable(std::int32_t k, std::int16_t& variableIndex) const;
    // FindVariable alone: -1 without raising anything.
    std::int32_t FindVariableArgument(std::int32_t k) const;

private:
    // Most commands take a few arguments: they are kept without a block of
    // their own.
    static constexpr std::size_t kInlineTexts = 6;
    // Argument k as a part of the argument text; empty past the count.
    std::string_view View(std::int32_t k) const;

    std::array<std::string_view, kInlineTexts> views_;
    std::vector<std::string_view> moreViews_;
    // Text() of each argument, made when first asked for: empty, or equal
    // to its view. Sized once, at the first Text().
    mutable std::vector<std::string> texts_;
    std::int32_t count_ = 0;
};

// Integers from script numbers.
std::int32_t RoundedValue(double value);
std::int32_t TruncatedValue(double value);
// What a 16-bit field keeps of a value.
std::int16_t Low16(std::int32_t value);
// A script colour component (0 to 255) as a 16-bit one: × 256, rounded
// first or truncated after the product as each command says.
std::uint16_t ColourComponentRounded(double value);
std::uint16_t ColourComponentTruncated(double value);

// The bodies, also registered by RegisterCommandStatements.
void MakeString(std::string& arguments);
void Num2String(std::string& arguments);
void String2Num(std::string& arguments);

// Registers these statements' bodies in the statement registry.
void RegisterCommandStatements();

}  // namespace lv6
