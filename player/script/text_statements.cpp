/*
 * Carries out the script statements that load texts from a file, change style records and act on
 * text controls. Each handler wraps its argument text in CommandArgs, checks the count, evaluates
 * what it needs and returns at the first failure, before anything is changed. Statements on styles
 * and strings alter the scenario's records and then redraw the texts shown; those on controls find
 * the object's id and pass it to the text control functions without that redraw.
 * RegisterTextStatements ties the handlers to their statement codes and has to run before scripts
 * can reach them.
 */
#include "player/script/text_statements.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/charsets.h"
#include "player/model/file_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/text_controls.h"
#include "player/script/command_args.h"
#include "player/script/functions.h"
#include "player/script/script_errors.h"
#include "player/script/statement_registry.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace text_statements_impl {
namespace {

// Each number is the key under which one handler is registered at the end, so no two may be equal.
constexpr std::int16_t kLoadStringFileCode = 157;
constexpr std::int16_t kSetStyleFontCode = 230;
constexpr std::int16_t kSetStyleHeightCode = 231;
constexpr std::int16_t kReplaceTextCode = 245;
constexpr std::int16_t kSetTextSliderCode = 247;
constexpr std::int16_t kSetTextStyleCode = 258;
constexpr std::int16_t kSetFontCode = 259;
constexpr std::int16_t kScrollTextByLineCode = 260;
constexpr std::int16_t kScrollTextByPageCode = 261;
constexpr std::int16_t kCreateNewStyleCode = 262;
constexpr std::int16_t kSetFontStyleCode = 264;
constexpr std::int16_t kSetFontColorCode = 265;

// Values for LastErrorCode. They are set only when no evaluation error is pending, so that the
// first cause is the one kept.
constexpr std::uint16_t kNameInUse = 2;
constexpr std::uint16_t kNotFound = 4;
constexpr std::uint16_t kNoSuchStyle = 5;
// What StyleIdFromName answers for an unknown name; it must be caught before the id is turned into
// an index.
constexpr std::uint16_t kNoStyleId = 65535;
// The style record's font field keeps a zero after them.
constexpr std::size_t kFontNameLength = 30;
// A string record's text field, its zero aside.
constexpr std::size_t kStringTextLength = StringRecord::kTextSize - 1;
// The end of a text in a string file; one more character (the line's
// carriage return) follows it.
constexpr std::string_view kTextEnd = "!@";

// The style named by the argument as written, else by its value; -1 when
// none or when the evaluation failed (its error pending).
std::int16_t FindStyle(const CommandArgs& args, std::int32_t k) {
    // The argument is first taken literally, so a bare style name works without being evaluated.
    // Only when no style has that name is it evaluated as an expression and the result looked up.
    std::uint16_t id = StyleIdFromName(args.Text(k));
    if (id == kNoStyleId) {
        std::string name;
        if (!args.String(k, name)) return -1;
        id = StyleIdFromName(name);
    }
    return id == kNoStyleId ? static_cast<std::int16_t>(-1) : StyleIndexFromId(id);
}

// A style or string can be shared by several objects, and nothing here records which, so every
// walked instance with text is refreshed. The last index is included; at -1 the loop does nothing.
void RerenderTexts() {
    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) {
        if (ObjectListAt(ObjectInstanceAt(i).objectIndex).HasText()) RefreshTextObject(i);
    }
}

// Counts bytes: a name of 34 keeps its first 30.
std::string CutFontName(std::string name) {
    if (name.size() > kFontNameLength) name.resize(kFontNameLength);
    return name;
}

// The style of argument 1; false with LastErrorCode 4 when there is none.
bool StyleArgument(const CommandArgs& args, std::int16_t& style) {
    style = FindStyle(args, 1);
    if (style >= 0) return true;
    // A failed evaluation has already left its own error, which the not-found code must not cover.
    if (!ScriptErrorPending()) SetLastErrorCode(kNotFound);
    return false;
}

// Style first, then font: a missing style ends the statement before the font is evaluated, and the
// record is touched only once both are known.
void SetStyleFont(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t style = -1;
    if (!StyleArgument(args, style)) return;
    std::string font;
    if (!args.String(2, font)) return;
    StyleListAt(style).SetFontName(CutFontName(font));
    RerenderTexts();
}

void SetStyleHeight(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t style = -1;
    if (!StyleArgument(args, style)) return;
    std::int32_t size = 0;
    if (!args.Truncated(2, size)) return;
    // The record holds sixteen unsigned bits, so 65548 is stored as 12.
    StyleListAt(style).SetSize(static_cast<std::uint16_t>(Low16(size)));
    RerenderTexts();
}

// The arguments are name, font, size, alignment, colour, anti-aliasing, bold, italic and
// underline. Just the name is required, and those left out at the end keep what NewStyle put in
// the record.
void CreateNewStyle(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({1, 2, 3, 4, 5, 6, 7, 8, 9})) return;
    std::string name;
    if (!args.String(1, name)) return;
    // Tested before the other arguments are evaluated, so a name already in use costs no further
    // evaluation.
    if (StyleIdFromName(name) != kNoStyleId) {
        SetLastErrorCode(kNameInUse);
        return;
    }
    // Everything evaluated before the style is made, so that a failed
    // argument leaves no half-set style behind.
    std::string font;
    if (args.Count() >= 2 && !args.String(2, font)) return;
    std::int32_t numbers[9] = {};
    for (std::int32_t k = 3; k <= args.Count(); ++k) {
        // Argument k lands in slot k - 1, so the size, argument 3, is numbers[2]. The first two
        // slots stay unused, as name and font are strings.
        if (!args.Truncated(k, numbers[k - 1])) return;
    }
    StyleRecord* style = NewStyle(name);
    if (!style) return;
    const std::int32_t count = args.Count();
    if (count >= 2) style->SetFontName(CutFontName(font));
    if (count >= 3) style->SetSize(static_cast<std::uint16_t>(Low16(numbers[2])));
    if (count >= 4) style->SetAlignment(Low16(numbers[3]));
    // This and the flags after it are cut to one byte, so 256 arrives as 0 and 257 as 1.
    if (count >= 5) style->SetObjectColor(static_cast<std::uint8_t>(numbers[4]));
    if (count >= 6) style->SetAntiAliased(static_cast<std::uint8_t>(numbers[5]));
    if (count >= 7) style->SetBold(static_cast<std::uint8_t>(numbers[6]));
    if (count >= 8) style->SetItalic(static_cast<std::uint8_t>(numbers[7]));
    if (count >= 9) style->SetUnderline(static_cast<std::uint8_t>(numbers[8]));
}

void SetTextStyle(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int32_t instance = -1;
    // A missing object is remembered rather than reported at once, so that the style argument is
    // still evaluated. An error raised there comes first, then the missing object, then the
    // missing style.
    const bool hasObject = args.Object(1, instance);
    if (ScriptErrorPending()) return;
    const std::int16_t style = FindStyle(args, 2);
    if (ScriptErrorPending()) return;
    if (!hasObject) {
        SetLastErrorCode(kNotFound);
        return;
    }
    if (style < 0) {
        SetLastErrorCode(kNoSuchStyle);
        return;
    }
    // The style belongs to the string record, not to the object: instance, object, text id,
    // string. Other objects that show the same string change with it. An object without text, or
    // whose string is not found, ends the statement without an error.
    const ObjectRecord& object = ObjectListAt(ObjectInstanceAt(instance).objectIndex);
    if (!object.HasText()) return;
    const std::int16_t string = StringIndexFromId(object.TextId());
    if (string < 0) return;
    StringListAt(string).SetStyleId(StyleListAt(style).Id());
    RerenderTexts();
}

// What a rich-edit command acts on: its range (-1, -1 for the selection)
// and the object's id.
struct RichEditTarget {
    std::int32_t start = -1;
    std::int32_t end = -1;
    std::uint16_t objectId = 0;
};

// The range, read first when given, then the object. False when the body
// must end.
bool ReadRichEditTarget(const CommandArgs& args, std::int32_t rangeAt, RichEditTarget& target) {
    // rangeAt is the number of arguments before the range. SetFont passes 2 and finds start and
    // end in arguments 3 and 4; SetFontColor passes 4 and finds them in 5 and 6. Since the range
    // is read first, an error in it is met before a missing object.
    if (args.Count() > rangeAt) {
        if (!args.Truncated(rangeAt + 1, target.start) || !args.Truncated(rangeAt + 2, target.end)) return false;
    }
    std::int32_t instance = -1;
    if (!args.Object(1, instance)) {
        if (!ScriptErrorPending()) SetLastErrorCode(kNotFound);
        return false;
    }
    // The text control functions are given the object's id, not the instance index.
    target.objectId = ObjectListAt(ObjectInstanceAt(instance).objectIndex).Id();
    return true;
}

void SetFont(std::string& arguments) {
    CommandArgs args(arguments);
    // Three arguments are refused: start and end come together or not at all.
    if (!args.Accept({2, 4})) return;
    RichEditTarget target;
    if (!ReadRichEditTarget(args, 2, target)) return;
    std::string face;
    if (!args.String(2, face)) return;
    SetTextControlFont(target.objectId, face, target.start, target.end);
}

void SetFontStyle(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({2, 4})) return;
    RichEditTarget target;
    if (!ReadRichEditTarget(args, 2, target)) return;
    std::int32_t flags = 0;
    if (!args.Truncated(2, flags)) return;
    SetTextControlStyle(target.objectId, static_cast<std::uint8_t>(flags), target.start, target.end);
}

void SetFontColor(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({4, 6})) return;
    RichEditTarget target;
    if (!ReadRichEditTarget(args, 4, target)) return;
    double components[3] = {};
    // Arguments 2 to 4 fill components 0 to 2 as full numbers. They are converted once all three
    // have been read, so a failed one leaves the control's colour alone.
    for (std::int32_t k = 2; k <= 4; ++k) {
        if (!args.Number(k, components[k - 2])) return;
    }
    const tbx::RGBColor color{ColourComponentTruncated(components[0]), ColourComponentTruncated(components[1]),
                              ColourComponentTruncated(components[2])};
    SetTextControlColor(target.objectId, color, target.start, target.end);
}

void ReplaceText(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({2, 4})) return;
    RichEditTarget target;
    if (!ReadRichEditTarget(args, 2, target)) return;
    std::string text;
    if (!args.String(2, text)) return;
    ReplaceTextInControl(target.objectId, text, target.start, target.end);
}

void SetTextSlider(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    RichEditTarget target;
    // Two arguments are the limit here, so the range is never read and the target serves only for
    // its object id.
    if (!ReadRichEditTarget(args, 2, target)) return;
    std::int32_t show = 0;
    if (!args.Truncated(2, show)) return;
    ShowTextScrollBar(target.objectId, static_cast<std::uint8_t>(show));
}

// Only an object of the open screen scrolls; any other is left quietly.
void ScrollText(std::string& arguments, void (*scroll)(std::uint16_t, std::int32_t)) {
    // Both scroll statements share this body and differ in the function passed in. The amount goes
    // through with its sign, and no error code is set here when the object is not found.
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int32_t instance = -1;
    if (!args.Object(1, instance)) return;
    std::int32_t amount = 0;
    if (!args.Truncated(2, amount)) return;
    scroll(ObjectListAt(ObjectInstanceAt(instance).objectIndex).Id(), amount);
}

void ScrollTextByLine(std::string& arguments) { ScrollText(arguments, ScrollTextByLines); }
void ScrollTextByPage(std::string& arguments) { ScrollText(arguments, ScrollTextByPages); }

// The whole file; false when it cannot be opened. Read failures leave what
// was read.
bool ReadWholeFile(const std::string& path, std::string& content) {
    FSSpec spec;
    const OSErr found = PathToFileSpec(path, spec);
    if (found != 0) return false;
    std::int16_t ref = 0;
    if (tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref) != 0) return false;
    std::int32_t size = 0;
    tbx::GetEOF(ref, &size);
    tbx::SetFPos(ref, tbx::fsFromStart, 0);
    // FSRead writes straight into the string's buffer, which therefore needs its full size
    // beforehand.
    content.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::int32_t count = size;
    if (size > 0) tbx::FSRead(ref, &count, content.data());
    // FSRead puts the number of bytes really read into count: if 60 of 100 arrive, the string is
    // cut to 60 and no filler zeros remain.
    content.resize(static_cast<std::size_t>(count > 0 ? count : 0));
    tbx::FSClose(ref);
    return true;
}

// Fills the string records in list order, the first text of the file going to record 0. A file
// that cannot be opened leaves all strings as they were, and no error code is set here.
void LoadStringFile(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::string path;
    if (!args.String(1, path)) return;
    std::string content;
    if (!ReadWholeFile(path, content)) return;
    // The file ends at its first zero byte, as a C text would.
    if (const std::size_t zero = content.find('\0'); zero != std::string::npos) content.resize(zero);
    // Lines ending in carriage return and line feed are reduced to the carriage return, which is
    // the one character skipped after each end mark.
    std::erase(content, '\n');

    std::size_t cursor = 0;
    for (std::int16_t i = 0; i <= TheScenario.LastStringIndex; ++i) {
        // When the marks run out, the remaining records keep their old text, and whatever follows
        // the last mark is ignored.
        const std::size_t mark = content.find(kTextEnd, cursor);
        if (mark == std::string::npos) break;
        std::string text = content.substr(cursor, mark - cursor);
        if (text.size() > kStringTextLength) text.resize(kStringTextLength);
        const int length = static_cast<int>(text.size());
        // A flag of 1 turns Mac characters into ANSI, 2 does the reverse, and other values leave
        // the bytes as read. The length is taken after the cut above, so it fits the text being
        // converted.
        if (TheScenario.ByteOrderFlag == 1) MacToAnsiText(text, length);
        if (TheScenario.ByteOrderFlag == 2) AnsiToMacText(text, length);
        StringListAt(i).SetText(text);
        // In "One!@", a carriage return and "Two!@", the first mark is at 3, so the cursor moves
        // to 3 + 2 + 1 = 6, the T of Two. The minimum keeps it within the content when the file
        // stops right after a mark.
        cursor = std::min(mark + kTextEnd.size() + 1, content.size());
    }
    RerenderTexts();
}

}  // namespace
}  // namespace text_statements_impl

// A new statement needs a code of its own, a handler that takes the argument text by reference,
// and a line here to connect them.
void RegisterTextStatements() {
    namespace impl = text_statements_impl;
    RegisterStatement(impl::kLoadStringFileCode, impl::LoadStringFile);
    RegisterStatement(impl::kSetStyleFontCode, impl::SetStyleFont);
    RegisterStatement(impl::kSetStyleHeightCode, impl::SetStyleHeight);
    RegisterStatement(impl::kReplaceTextCode, impl::ReplaceText);
    RegisterStatement(impl::kSetTextSliderCode, impl::SetTextSlider);
    RegisterStatement(impl::kSetTextStyleCode, impl::SetTextStyle);
    RegisterStatement(impl::kSetFontCode, impl::SetFont);
    RegisterStatement(impl::kScrollTextByLineCode, impl::ScrollTextByLine);
    RegisterStatement(impl::kScrollTextByPageCode, impl::ScrollTextByPage);
    RegisterStatement(impl::kCreateNewStyleCode, impl::CreateNewStyle);
    RegisterStatement(impl::kSetFontStyleCode, impl::SetFontStyle);
    RegisterStatement(impl::kSetFontColorCode, impl::SetFontColor);
}

}  // namespace lv6
