/*
 * Evaluates one call of a built-in function inside a numeric expression. EvalFunction walks a
 * fixed table, takes the first entry whose name begins the operand, and turns the #k that follows
 * the name into a list of evaluated temporaries, which the body reads as numbers, as written text
 * or as string values. Bodies answer with a double and tell trouble by 0 or a negative number, by
 * the last error code kept in the current script context, or by script error 3. The operand in
 * progress is held file-wide, so that error 3 can keep it as its detail text even when calls nest.
 */
#include "player/script/functions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/model/define_lines.h"
#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/number_utils.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/text_controls.h"
#include "player/script/expressions.h"
#include "player/script/ldb_database.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/script_lists.h"
#include "player/script/script_text.h"
#include "player/script/string_expressions.h"
#include "player/script/variables.h"
#include "player/toolbox/region.h"

namespace lv6 {
namespace {

// The items are pointers to the evaluator's temporaries, not copies. A missing argument reads as 0
// or as empty text, so a body that does not look at Count still gets an answer: Cos without
// arguments is the cosine of 0, which is 1.
struct CallArguments {
    std::vector<const ExpressionTemp*> items;
    std::size_t Count() const { return items.size(); }
    double Value(std::size_t i) const { return i < items.size() ? items[i]->value : 0.0; }
    // As written (the evaluator has already dropped the blanks outside
    // quotes).
    std::string Text(std::size_t i) const { return i < items.size() ? items[i]->text : std::string(); }
    // The text evaluated as a string, the outer evaluation left as it was.
    std::string StringValue(std::size_t i) const { return EvalStringExprNested(Text(i)); }
};

// What follows the name, trimmed: #k gives the group of temporary k. Empty
// parentheses count as no argument.
CallArguments ArgumentsAfter(std::string_view operand, std::size_t nameLength) {
    CallArguments arguments;
    std::string rest(operand.substr(std::min(nameLength, operand.size())));
    TrimWhiteSpace(rest);
    // Anything after the name other than # and at least one more character makes a call without
    // arguments. An operand such as Sine is therefore taken as Sin of nothing and gives 0.
    if (rest.size() < 2 || rest[0] != '#') return arguments;
    char* end = nullptr;
    const unsigned long k = std::strtoul(rest.c_str() + 1, &end, 10);
    // strtoul leaves end at its start when no digit follows the #, which would otherwise pass for
    // temporary 0.
    if (end == rest.c_str() + 1) return arguments;
    const ExpressionTemp* last = ExpressionTempAt(k);
    if (last == nullptr) return arguments;
    // Temporary k is the last of its group and knows the first. With #7 and a groupFirst of 5 the
    // arguments are temporaries 5, 6 and 7, in the order written.
    for (std::size_t i = last->groupFirst; i <= k; ++i) arguments.items.push_back(ExpressionTempAt(i));
    if (arguments.items.size() == 1 && arguments.items[0]->text.empty()) arguments.items.clear();
    return arguments;
}

// A static inside the function is built at its first use, so the text exists whenever it is asked
// for, whatever the start-up order of the program.
std::string& ErrorDetail() {
    static std::string detail;
    return detail;
}

// The operand being evaluated, for the detail text of error 3.
std::string_view g_operand;

// The detail text changes only while no error is pending, so it goes on describing the first
// error. The test has to stand before the raise, because afterwards an error would be pending in
// any case. The 0 lets a body return this call directly.
double ArgumentError() {
    if (!ScriptErrorPending()) ErrorDetail() = std::string(g_operand);
    RaiseScriptError(3);
    return 0;
}

using Body = double (*)(const CallArguments&);

// The name is matched as a prefix of the operand, without regard to case, and its length tells
// where the arguments start.
struct Function {
    std::string_view name;
    Body body;
};

// The table wraps the library functions in lambdas because names such as std::cos are overloaded
// and do not give one plain pointer. Angles are in radians, and a value outside a function's
// domain, such as Sqrt of -1, goes back as NaN without a script error.
double Unary(const CallArguments& a, double (*f)(double)) { return f(a.Value(0)); }

// Draws a whole number from low to high. The 1 added to the span lets high itself come up: for 1
// and 6 a draw of 16384 makes r 0.5, and 1 + 6 * 0.5 gives 4. A wrong number of arguments gives 0
// without an error.
double RandBody(const CallArguments& a) {
    if (a.items.size() != 2) return 0;
    const double low = a.Value(0);
    const double high = a.Value(1);
    const double r = NextRandom() / 32768.0;
    return std::trunc(low + (high + 1 - low) * r);
}

// Casting a double outside the 32-bit range is undefined in C++, so the value is clamped first and
// NaN becomes 0. Thus 3e9 gives 2147483647 and -2.7 gives -2.
std::int32_t Truncated(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// --- Lists ---

constexpr double kListOfNumbers = 2;
// The script functions real and string answer 2 and 4, the same values, so a script can write the
// type as a word: CreateList(string, ...).
constexpr double kListOfTexts = 4;

// The type is checked before the list is made, so a wrong one leaves no list behind. Without
// arguments the list starts empty and no type is asked for.
double CreateListBody(const CallArguments& a) {
    if (a.Count() == 0) return CreateScriptList();
    const double type = a.Value(0);
    if (type != kListOfNumbers && type != kListOfTexts) return ArgumentError();
    const std::int32_t id = CreateScriptList();
    // Argument 0 is the type, so the entries start at 1: CreateList(real, 3, 5) makes a list of
    // two numbers.
    for (std::size_t i = 1; i < a.Count(); ++i) {
        ListElement element;
        if (type == kListOfTexts) element.text = a.StringValue(i);
        else element.value = a.Value(i);
        AppendListEntry(id, element);
    }
    return id;
}

double GetListCountBody(const CallArguments& a) { return ScriptListCount(Truncated(a.Value(0))); }

// Lines of a database answer: the elements of one line share their
// rectangle's top field.
double LdbLineCountBody(const CallArguments& a) {
    const std::int32_t id = Truncated(a.Value(0));
    const std::int32_t n = ScriptListCount(id);
    // Element 0 is read next, so a list without elements has to leave here.
    if (n <= 0) return 0;
    const std::int16_t top = ScriptListElementAt(id, 0)->rect.top;
    std::int32_t c = 0;
    while (c < n && ScriptListElementAt(id, c)->rect.top == top) ++c;
    if (c == n) return 1;
    // Element 0 matches its own top, so c is at least 1 and the division is defined. The first
    // line's length stands for that of the others: 12 elements of which the first 4 share a top
    // make 3 lines.
    return n / c;
}

// The two texts as written, the columns first.
double LdbSearchBody(const CallArguments& a) {
    // The answer to a wrong count is -1 instead of the 0 that ArgumentError returns; error 3 is
    // raised all the same.
    if (a.Count() != 2) {
        ArgumentError();
        return -1;
    }
    return SearchDatabase(a.Text(0), a.Text(1));
}

// --- Layers ---

// The layer name field keeps 29 characters and its terminator: a 30th
// would overwrite the current-layer mark beside it.
constexpr std::size_t kLayerNameLength = 29;

// The name is optional and is taken as written, without evaluation. When no layer could be added,
// the negative index goes back to the script and no name is set.
double CreateLayerBody(const CallArguments& a) {
    const std::int16_t index = AddLayer();
    if (index >= 0 && a.Count() > 0) {
        std::string name = a.Text(0);
        if (name.size() > kLayerNameLength) name.resize(kLayerNameLength);
        LayerListAt(index).SetName(name);
    }
    return index;
}

// The text as written is tried first, so a bare layer name works without quotes and wins over a
// variable of the same name. Only when that finds nothing is the text evaluated as a string.
std::int16_t LayerNamedBy(const CallArguments& a) {
    const std::int16_t index = FindLayerByName(a.Text(0));
    if (index >= 0) return index;
    return FindLayerByName(a.StringValue(0));
}

// A call without a name is error 3, while a name that no layer has gives the negative index of the
// search.
double FindLayerByNameBody(const CallArguments& a) {
    if (a.Count() == 0) return ArgumentError();
    return LayerNamedBy(a);
}

double LayerExistBody(const CallArguments& a) {
    if (a.Count() == 0) return ArgumentError();
    return LayerNamedBy(a) >= 0 ? 1 : 0;
}

// --- Objects and points ---

tbx::RgnHandle RegionOfInstance(std::int32_t instance) {
    // The region stays the object's own: callers only read it and must not dispose of it. The
    // instance must be one that a search has found, as a negative index is not caught here.
    return ObjectListAt(ObjectInstanceAt(instance).objectIndex).shapeRegion.Get();
}

// Without an argument the answer is the event point itself. With an object it is the distance from
// the left or top of its bounds, but only if the point lies in the object's shape: an event at h
// 130 on an object whose left is 100 gives 30. A missing object and a point outside the shape both
// give -1.
double LastEventMouse(const CallArguments& a, bool horizontal) {
    const tbx::Point point = ThePlayerState.eventPoint;
    if (a.Count() == 0) return horizontal ? point.h : point.v;
    const std::int32_t instance = FindObjectByNameOrValue(a.Text(0));
    if (instance < 0) return -1;
    if (!tbx::PtInRgn(point, RegionOfInstance(instance))) return -1;
    const tbx::Rect bounds = ObjectListAt(ObjectInstanceAt(instance).objectIndex).Bounds();
    return horizontal ? point.h - bounds.left : point.v - bounds.top;
}

double IsPointInObjectBody(const CallArguments& a) {
    if (a.Count() != 3) return ArgumentError();
    const std::int32_t instance = FindObjectByNameOrValue(a.Text(0));
    if (instance < 0) return -1;
    // The script gives h and then v, while the toolbox point holds v first, hence argument 2
    // before argument 1.
    const tbx::Point point{static_cast<std::int16_t>(Truncated(a.Value(2))),
                           static_cast<std::int16_t>(Truncated(a.Value(1)))};
    return tbx::PtInRgn(point, RegionOfInstance(instance)) ? 1 : 0;
}

// An instance found by its text as written, else by its string value; an
// error pending after that evaluation is error 3 (kept only when it is the
// first).
bool InstanceNamedBy(const CallArguments& a, std::size_t i, std::int32_t& instance, bool& failed) {
    // A name found as written is not evaluated, so it cannot raise an error. The flag failed is
    // only ever set here, so the caller has to start it at false.
    std::string text = a.Text(i);
    instance = FindObjectByName(text);
    if (instance >= 0) return true;
    std::string value = a.StringValue(i);
    if (ScriptErrorPending()) {
        ArgumentError();
        failed = true;
        return false;
    }
    instance = FindObjectByName(value);
    return instance >= 0;
}

// Both objects of a two-object test; false (result 0) when either is
// missing or the count is wrong.
bool TwoInstances(const CallArguments& a, std::int32_t& first, std::int32_t& second) {
    if (a.Count() != 2) return false;
    bool failed = false;
    // When the first object is missing the second name is not even evaluated, so an error in it
    // goes unnoticed.
    if (!InstanceNamedBy(a, 0, first, failed) || failed) return false;
    return InstanceNamedBy(a, 1, second, failed) && !failed;
}

double ObjectOverlapBody(const CallArguments& a) {
    std::int32_t first = -1;
    std::int32_t second = -1;
    if (!TwoInstances(a, first, second)) return 0;
    // The intersection goes into a region of its own, so neither object's shape is changed. The
    // test uses shapes, not bounds: two objects whose rectangles overlap only in empty corners do
    // not meet. The result is read before the region is disposed of.
    tbx::RgnHandle common = tbx::NewRgn();
    tbx::SectRgn(RegionOfInstance(first), RegionOfInstance(second), common);
    const bool meet = !tbx::EmptyRgn(common);
    tbx::DisposeRgn(common);
    return meet ? 1 : 0;
}

// The order is that of the instance indexes, the higher one being in front. With instances 7 and 3
// ObjectBefore gives 1 and ObjectBehind 0; an object compared with itself gives 0 in both.
double ObjectBeforeBody(const CallArguments& a) {
    std::int32_t first = -1;
    std::int32_t second = -1;
    if (!TwoInstances(a, first, second)) return 0;
    return first > second ? 1 : 0;
}

double ObjectBehindBody(const CallArguments& a) {
    std::int32_t first = -1;
    std::int32_t second = -1;
    if (!TwoInstances(a, first, second)) return 0;
    return first < second ? 1 : 0;
}

// The scenario's object named by the text, else by its string value; -1.
// An error pending after the string evaluation is error 3 (-2).
std::int32_t ScenarioObjectNamedBy(const CallArguments& a) {
    const std::int32_t object = FindScenarioObject(a.Text(0));
    if (object >= 0) return object;
    const std::string value = a.StringValue(0);
    if (ScriptErrorPending()) {
        // The -2 tells a failed evaluation from a plain miss, but both callers test only for a
        // negative number, so the script sees 0 in either case.
        ArgumentError();
        return -2;
    }
    return FindScenarioObject(value);
}

double ObjectExistBody(const CallArguments& a) { return ScenarioObjectNamedBy(a) >= 0 ? 1 : 0; }

double ObjectInScreenBody(const CallArguments& a) {
    const std::int32_t object = ScenarioObjectNamedBy(a);
    if (object < 0) return 0;
    const tbx::Rect bounds = ObjectListAt(static_cast<std::int16_t>(object)).Bounds();
    // A rectangle lists top, left, bottom and right, so the height comes before the width. Any
    // overlap with the document counts; the object need not lie wholly inside it.
    const tbx::Rect document{0, 0, TheScenario.DocumentHeight, TheScenario.DocumentWidth};
    tbx::Rect common;
    return tbx::SectRect(bounds, document, &common) ? 1 : 0;
}

double FindTextBody(const CallArguments& a) {
    if (a.Count() != 2) {
        // A wrong count is told through the last error code here, not through error 3, so the
        // script runs on with a result of 0.
        SetLastErrorCode(5);
        return 0;
    }
    std::int32_t instance = -1;
    bool failed = false;
    if (!InstanceNamedBy(a, 0, instance, failed)) return 0;
    const std::int16_t objectIndex = TheInstanceList.Items()[instance].objectIndex;
    // The index comes from the instance and is checked against the scenario's objects before it is
    // used to reach a record.
    if (objectIndex < 0 || objectIndex >= TheScenario.Objects.Count()) return 0;
    return FindTextInControl(ObjectListAt(objectIndex).Id(), a.StringValue(1)) ? 1 : 0;
}

// --- Media, files, screens, styles, variables ---

double MediaSize(const CallArguments& a, bool width) {
    std::int32_t id = LookupMediaIdByName(a.Text(0));
    if (id < 0) id = LookupMediaIdByName(a.StringValue(0));
    // Only ids from 0 to 65534 reach the cast. A larger one would wrap onto another media, as
    // 65536 would become 0, so it is treated as missing, with code 1.
    const std::int16_t index = id >= 0 && id < 65535 ? MediaIndexFromId(static_cast<std::uint16_t>(id)) : -1;
    if (index < 0) {
        SetLastErrorCode(1);
        return 0;
    }
    const tbx::Rect bounds = MediaListAt(index).NaturalBounds();
    return width ? bounds.right - bounds.left : bounds.bottom - bounds.top;
}

double EffectExistBody(const CallArguments& a) {
    if (EffectMediaIdFromName(a.Text(0)) >= 0) return 1;
    return EffectMediaIdFromName(a.StringValue(0)) >= 0 ? 1 : 0;
}

// Paths, screens and styles are looked up by their string value alone; the text as written is not
// tried first, as it is for layers, media and effects.
double FileExistBody(const CallArguments& a) { return FileExistsAtPath(a.StringValue(0)) ? 1 : 0; }

double GetFileSizeBody(const CallArguments& a) { return GetFileSizeByPath(a.StringValue(0)); }

double ScreenExistBody(const CallArguments& a) { return ScreenIdFromName(a.StringValue(0)) != 65535 ? 1 : 0; }

double StyleExistBody(const CallArguments& a) { return StyleIdFromName(a.StringValue(0)) != 65535 ? 1 : 0; }

// The plain name with its scope prefix rewritten; an element is found only
// by its stored name (element 0 is stored as "a[").
double VarExistBody(const CallArguments& a) {
    // The text is not evaluated, since that would look for a variable named by the value instead
    // of the one written.
    std::string name = a.Text(0);
    RewriteScopedName(name);
    return VariableIdFromName(name) != 65535 ? 1 : 0;
}

// The order decides which name wins when one begins another.
const std::array<Function, 44> kFunctions = {{
    {"CreateList", CreateListBody},
    {"GetListCount", GetListCountBody},
    {"CreateLayer", CreateLayerBody},
    {"Integer", [](const CallArguments& a) { return std::trunc(a.Value(0)); }},
    {"Cos", [](const CallArguments& a) { return Unary(a, [](double x) { return std::cos(x); }); }},
    {"LastEventMouseH", [](const CallArguments& a) { return LastEventMouse(a, true); }},
    {"LastEventMouseV", [](const CallArguments& a) { return LastEventMouse(a, false); }},
    {"FindLayerByName", FindLayerByNameBody},
    {"LayerExist", LayerExistBody},
    {"IsPointInObject", IsPointInObjectBody},
    {"real", [](const CallArguments&) { return 2.0; }},
    {"string", [](const CallArguments&) { return 4.0; }},
    {"CtrlDown", [](const CallArguments&) { return IsCtrlDown() ? 1.0 : 0.0; }},
    {"ShiftDown", [](const CallArguments&) { return IsShiftDown() ? 1.0 : 0.0; }},
    {"AltDown", [](const CallArguments&) { return IsAltDown() ? 1.0 : 0.0; }},
    {"ldb_getlinecount", LdbLineCountBody},
    {"ldb_search", LdbSearchBody},
    {"EffectExist", EffectExistBody},
    {"FileExist", FileExistBody},
    {"GetFileSize", GetFileSizeBody},
    {"ScreenExist", ScreenExistBody},
    {"FindText", FindTextBody},
    {"Sin", [](const CallArguments& a) { return Unary(a, [](double x) { return std::sin(x); }); }},
    {"IsObjectScript", [](const CallArguments&) { return CurrentScriptObject() != 65535 ? 1.0 : 0.0; }},
    {"GetMediaWidth", [](const CallArguments& a) { return MediaSize(a, true); }},
    {"GetMediaHeight", [](const CallArguments& a) { return MediaSize(a, false); }},
    {"Rand", RandBody},
    {"Tan", [](const CallArguments& a) { return Unary(a, [](double x) { return std::tan(x); }); }},
    {"ACos", [](const CallArguments& a) { return Unary(a, [](double x) { return std::acos(x); }); }},
    {"ASin", [](const CallArguments& a) { return Unary(a, [](double x) { return std::asin(x); }); }},
    {"ATan", [](const CallArguments& a) { return Unary(a, [](double x) { return std::atan(x); }); }},
    {"Exp", [](const CallArguments& a) { return Unary(a, [](double x) { return std::exp(x); }); }},
    {"Log", [](const CallArguments& a) { return Unary(a, [](double x) { return std::log(x); }); }},
    {"Abs", [](const CallArguments& a) { return Unary(a, [](double x) { return std::fabs(x); }); }},
    {"VarExist", VarExistBody},
    {"StyleExist", StyleExistBody},
    {"Trunc", [](const CallArguments& a) { return std::trunc(a.Value(0)); }},
    {"Sqrt", [](const CallArguments& a) { return Unary(a, [](double x) { return std::sqrt(x); }); }},
    {"ObjectOverlap", ObjectOverlapBody},
    {"ObjectBefore", ObjectBeforeBody},
    {"ObjectBehind", ObjectBehindBody},
    {"ObjectExist", ObjectExistBody},
    {"ObjectInScreen", ObjectInScreenBody},
    {"LastErrorCode", [](const CallArguments&) { return static_cast<double>(GetLastErrorCode()); }},
}};

}  // namespace

bool EvalFunction(std::string_view operand, double& value) {
    for (const Function& function : kFunctions) {
        if (!StartsWithNoCase(function.name, operand)) continue;
        const std::string_view outer = g_operand;
        // A body may evaluate a nested expression that comes back here, so the outer operand is
        // set aside and restored afterwards. Otherwise a later error 3 of the outer call would
        // show the inner operand.
        g_operand = operand;
        value = function.body(ArgumentsAfter(operand, function.name.size()));
        g_operand = outer;
        return true;
    }
    return false;
}

// The text is not cleared between errors, so it means something only while error 3 is the current
// one.
const std::string& ScriptErrorDetailText() { return ErrorDetail(); }

// The runner keeps the code as a signed 16-bit number, and the two casts cancel out: 65535 is
// stored as -1 and read back as 65535.
std::uint16_t GetLastErrorCode() {
    return static_cast<std::uint16_t>(CurrentScriptContext().runner.lastErrorCode);
}
void SetLastErrorCode(std::uint16_t code) {
    CurrentScriptContext().runner.lastErrorCode = static_cast<std::int16_t>(code);
}

}  // namespace lv6
