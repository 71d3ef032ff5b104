/*
 * Carries out the script statements that queue and silence named messages, show popup menus, open
 * or read addresses, change media locations and look up cells in text tables. Each handler parses
 * its argument text through CommandArgs, returns at the first argument it cannot do without, and
 * acts only after that. Results go back to the script through the variable named in the arguments.
 * Message and StopMessage share one name buffer that outlives the statement. The handlers can be
 * reached once RegisterMessageStatements has bound them to their keyword codes.
 */
#include "player/script/message_statements.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "player/model/links.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/number_text.h"
#include "player/model/scenario.h"
#include "player/model/variables.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/popup_menus.h"
#include "player/runtime/screen_instances.h"
#include "player/script/command_args.h"
#include "player/script/script_errors.h"
#include "player/script/statement_registry.h"
#include "player/script/string_expressions.h"
#include "player/script/text_tables.h"
#include "player/script/variables.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace message_statements_impl {
namespace {

constexpr std::int16_t kMessageCode = 23;
constexpr std::int16_t kRestoreCurrentStateCode = 48;
constexpr std::int16_t kSaveCurrentStateCode = 49;
constexpr std::int16_t kCreateMenuCode = 70;
constexpr std::int16_t kLaunchUrlCode = 73;
constexpr std::int16_t kStopMessageCode = 102;
constexpr std::int16_t kSetMediaFileUrlCode = 164;
constexpr std::int16_t kSetMediaInternetUrlCode = 165;
constexpr std::int16_t kGetDBFileStringCode = 166;
constexpr std::int16_t kFindDBFileLineCode = 167;

// A queued name holds at most this many characters.
constexpr std::size_t kQueuedNameLength = 30;
// What LaunchURL keeps of a page, and what GetDBFileString keeps of a cell.
constexpr std::size_t kKeptPageLength = 100;
constexpr std::size_t kKeptCellLength = 100;
constexpr std::size_t kPageReadCapacity = 1025;

// Evaluated names are written straight into this buffer, so it holds the latest name until the
// next Message or StopMessage, or a reset.
std::string MessageName;

std::string Cut(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

// The arguments are name, object and delay. An empty object argument, or one that finds no object
// without raising an error, posts the message with object -1; a pending script error posts
// nothing. Giving a delay also sets repost, so the message keeps coming back until StopMessage
// clears that flag, while a message without a delay is posted with repost 0.
void Message(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({1, 2, 3})) return;
    if (!args.String(1, MessageName)) return;
    std::int16_t object = -1;
    if (!args.Text(2).empty()) {
        std::int32_t instance = -1;
        if (args.Object(2, instance)) {
            object = ObjectInstanceAt(instance).objectIndex;
        } else if (ScriptErrorPending()) {
            return;
        }
    }
    std::int16_t delay = 0;
    std::uint8_t repost = 0;
    if (!args.Text(3).empty()) {
        std::int32_t ticks = 0;
        if (!args.Truncated(3, ticks)) return;
        delay = Low16(ticks);
        repost = 1;
    }
    MessageName = Cut(MessageName, kQueuedNameLength);
    PostEvent(0, kEventNamed, object, MessageName, delay, repost, 0, 0, nullptr);
}

// The events stay queued: each runs once more when due, then is not posted
// again.
void StopMessage(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({1, 2})) return;
    if (!args.String(1, MessageName)) return;
    std::int16_t object = -1;
    if (!args.Text(2).empty()) {
        // An evaluation error stays pending but does not stop the command.
        std::int32_t instance = -1;
        if (args.Object(2, instance)) object = ObjectInstanceAt(instance).objectIndex;
    }
    for (std::int16_t i = 0; i <= LastEventIndex; ++i) {
        QueuedEvent& event = EventQueue[i];
        // The length is bounded by the field, so a name that fills it without a closing zero is
        // not read past its end.
        const std::string_view name(event.name, strnlen(event.name, sizeof event.name));
        if (name != MessageName) continue;
        // Object -1 works as a wildcard: events of this name then match whatever object they were
        // posted for.
        if (object != -1 && event.object != object) continue;
        event.repost = 0;
    }
}

// The arguments are a text media, a variable, and the horizontal and vertical position. All four
// must resolve before the menu appears, so a bad one leaves the variable as it was.
void CreateMenu(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(4)) return;
    std::int16_t media = -1;
    if (!args.MediaByWord(1, kMediaText, media)) return;
    std::int16_t variable = -1;
    if (!args.Variable(2, variable)) return;
    std::int32_t h = 0;
    std::int32_t v = 0;
    if (!args.Truncated(3, h) || !args.Truncated(4, v)) return;
    std::int16_t item = Low16(TruncatedValue(VariableListAt(variable).CurrentValue()));
    // Point takes the vertical coordinate first, the reverse of the script's order. The item
    // starts as the variable's truncated value and is stored back after the call.
    ShowPopupMenuFromFile(tbx::Point{Low16(v), Low16(h)}, ResolvedMediaFile(media), item);
    VariableListAt(variable).SetCurrentValue(item);
}

// The number of arguments picks the job: one opens the address, two read the page into a variable.
void LaunchURL(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({1, 2})) return;
    const std::string url = SubstituteUrlVariables(args.Text(1));
    if (args.Count() == 1) {
        // Web and mail addresses only, handed to the desktop as they are.
        OpenLinkAddress(url);
        return;
    }
    // Starting all zero lets a shorter page end at a zero byte; the conversion to a string in
    // Cut's argument stops at the first one.
    char page[kPageReadCapacity] = {};
    // A failed read ends the command before the variable is touched, so its old value stays.
    if (!ReadUrlToBuffer(url.c_str(), page, sizeof page)) return;
    std::int16_t variable = -1;
    if (!args.Variable(2, variable)) return;
    VariableListAt(variable).SetTextValue(Cut(page, kKeptPageLength));
}

// Both values first: an error in either ends the command before the media
// is looked for.
bool MediaAndText(const CommandArgs& args, std::int16_t& media, std::string& text) {
    std::string name;
    if (!args.String(1, name) || !args.String(2, text)) return false;
    const std::int32_t id = LookupMediaIdByName(name);
    // The id has to lie in 0 to 65534 before it is narrowed to 16 bits. The index lookup can still
    // give a negative result, which the next test catches.
    media = id >= 0 && id < 65535 ? LookupMediaIndex(static_cast<std::uint16_t>(id)) : -1;
    if (media >= 0) return true;
    // The same script error that media_statements.cpp names kNoMediaError.
    RaiseScriptError(14);
    return false;
}

void SetMediaFileURL(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t media = -1;
    std::string url;
    if (!MediaAndText(args, media, url)) return;
    ReplaceMediaFileURL(media, url);
}

void SetMediaInternetURL(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t media = -1;
    std::string url;
    if (!MediaAndText(args, media, url)) return;
    ReplaceMediaInternetURL(media, url);
}

void GetDBFileString(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(4)) return;
    std::int16_t media = -1;
    if (!args.MediaByValue(1, media)) return;
    std::int32_t line = 0;
    std::int32_t column = 0;
    if (!args.Truncated(2, line) || !args.Truncated(3, column)) return;
    std::int16_t variable = -1;
    if (!args.Variable(4, variable)) return;
    // Starts empty, so a lookup that fills in nothing sets the variable to empty text.
    std::string cell;
    GetTextTableCell(media, cell, Low16(line), Low16(column));
    VariableListAt(variable).SetTextValue(Cut(std::move(cell), kKeptCellLength));
}

// The variable comes third here, ahead of the column, unlike in GetDBFileString. The line number
// found is stored unchecked, whatever the search returns.
void FindDBFileLine(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(5)) return;
    std::int16_t media = -1;
    if (!args.MediaByValue(1, media)) return;
    std::string pattern;
    if (!args.String(2, pattern)) return;
    std::int16_t variable = -1;
    if (!args.Variable(3, variable)) return;
    std::int32_t column = 0;
    if (!args.Truncated(4, column)) return;
    const std::int16_t line = FindTextTableLine(media, Low16(column), pattern, args.Flag(5));
    VariableListAt(variable).SetCurrentValue(line);
}

}  // namespace
}  // namespace message_statements_impl

// With x = 7.9 and n = "hi", the text a="x"&b="$n" becomes a=7&b=hi.
std::string SubstituteUrlVariables(std::string text) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = text.find('"', from);
        if (open == std::string::npos) break;
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        const std::string reference = text.substr(open + 1, close - open - 1);
        const bool asText = !reference.empty() && reference.front() == '$';
        const std::string name = asText ? reference.substr(1) : reference;
        // The lookup gets a copy, so name reaches EvalStringExpr exactly as written.
        std::string found = name;
        const std::int32_t index = FindVariable(found);
        if (index < 0) {
            // With x = 7, the text "no"x" becomes "no7 when no variable is called no: the quote
            // after no is read again as the opening of "x". Each pass still moves forward, so the
            // loop ends.
            from = close;
            continue;
        }
        const std::string value =
            asText ? EvalStringExpr(name)
                   : IntegerToText(TruncatedValue(VariableListAt(static_cast<std::int16_t>(index)).CurrentValue()));
        text.replace(open, close - open + 1, value);
        // Scanning resumes behind the inserted value, so quotes inside a value are not taken for
        // references and a value cannot expand itself again.
        from = open + value.size();
        // The length is checked after each replacement, which keeps the text from growing without
        // bound. A text in which nothing was replaced is not cut here.
        if (text.size() > kLaunchUrlLimit) {
            text.resize(kLaunchUrlLimit);
            from = std::min(from, text.size());
        }
    }
    return text;
}

// Gives a reference to the live buffer: its content changes with the next Message or StopMessage,
// so copy it to keep a name.
const std::string& MessageNameBuffer() { return message_statements_impl::MessageName; }

void ResetMessageStatements() { message_statements_impl::MessageName.clear(); }

void RegisterMessageStatements() {
    namespace impl = message_statements_impl;
    RegisterStatement(impl::kMessageCode, impl::Message);
    RegisterStatement(impl::kStopMessageCode, impl::StopMessage);
    RegisterStatement(impl::kCreateMenuCode, impl::CreateMenu);
    RegisterStatement(impl::kLaunchUrlCode, impl::LaunchURL);
    RegisterStatement(impl::kSetMediaFileUrlCode, impl::SetMediaFileURL);
    RegisterStatement(impl::kSetMediaInternetUrlCode, impl::SetMediaInternetURL);
    RegisterStatement(impl::kGetDBFileStringCode, impl::GetDBFileString);
    RegisterStatement(impl::kFindDBFileLineCode, impl::FindDBFileLine);
    RegisterNoBodyStatement(impl::kSaveCurrentStateCode);
    RegisterNoBodyStatement(impl::kRestoreCurrentStateCode);
}

}  // namespace lv6
