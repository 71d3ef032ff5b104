// The message, menu, address and media-location statements, run as script
// lines in the headless player window on the fake clock: messages over the
// event queue, addresses opened by a recording shell or read from a
// loopback server.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/script/message_statements.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/shell.h"
#include "statements_fixture.h"
#include "support/player/loopback_http_server.h"

namespace message_statements_test {
namespace {

using namespace lv6;
using queuetest::QueuedSummary;

// Posts and stops messages through script lines and inspects the records in `EventQueue` directly,
// since nothing runs until a test calls `ProcessEventQueue`. Two named objects serve as message
// targets, and variables supply names, addresses and results to the other statements. The
// statements keep state of their own, such as the message name buffer, so it is reset before and
// after each test, inside the base fixture's set-up and tear-down.
class MessageStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        ResetMessageStatements();
        button = AddNamedObject("Button1", tbx::MakeRect(10, 10, 60, 40));
        other = AddNamedObject("Button2", tbx::MakeRect(80, 10, 130, 40));
    }
    void TearDown() override {
        ResetMessageStatements();
        StatementsTest::TearDown();
    }
    // Valid only for indexes up to `LastEventIndex`. It refers to the queue's own record, so after
    // `ProcessEventQueue` the same index may hold another event.
    static QueuedEvent& Record(std::int16_t i) { return EventQueue[i]; }
    // Ticks left until the event is due; zero or less means that it may run at once.
    static std::int32_t DueIn(std::int16_t i) { return Record(i).dueTick - TickCount(); }
    static std::int16_t AddText(std::string_view name, std::string_view text) {
        // The last number is 200 plus the current last variable index, so calls made as the table
        // grows pass different numbers.
        return lv6test::AppendTestVariable(name, 0, 1, text, 1,
                                           static_cast<std::uint16_t>(200 + TheScenario.LastVariableIndex));
    }
    static VariableRecord& Var(std::string_view name) {
        const std::int16_t index = lv6test::IndexOfVariableName(name);
        EXPECT_GE(index, 0) << name;
        // A function returning a reference cannot use ASSERT, so an unknown name is recorded as a
        // failure and the first variable stands in, to avoid indexing with a negative number.
        return VariableListAt(index < 0 ? 0 : index);
    }

    // -1 is also what the queue stores for a message without an object, so the tests depend on
    // `SetUp` having put real indexes here.
    std::int16_t button = -1;
    std::int16_t other = -1;
};

TEST_F(MessageStatementsTest, MessagePostsANamedEventForAnObjectOrNone) {
    ASSERT_EQ(Line("Message Go"), 0);
    ASSERT_EQ(Line("Message Go, Button1"), 0);
    ASSERT_EQ(Line("Message Go, Nobody"), 0);
    ASSERT_EQ(Line("Message \"Hi \" ++ \"there\", \"Button\" ++ \"2\""), 0);
    // An unknown object does not stop the message: it is posted with -1, just as if none had been
    // given. Both arguments may be expressions, so the last line posts "Hi there" for Button2.
    const std::vector<QueuedSummary> expected = {
        {kEventNamed, -1, "Go"}, {kEventNamed, button, "Go"}, {kEventNamed, -1, "Go"}, {kEventNamed, other, "Hi there"}};
    EXPECT_EQ(Queued(), expected);
    for (std::int16_t i = 0; i <= LastEventIndex; ++i) {
        EXPECT_EQ(Record(i).repost, 0) << i;
        EXPECT_EQ(Record(i).delay, 0) << i;
        EXPECT_LE(DueIn(i), 0) << i;
    }
}

TEST_F(MessageStatementsTest, ALongNameIsCutTo30AndStopMessageNeedsItExactly) {
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    ASSERT_EQ(forty.size(), 40u);
    // The empty second argument means no object, and the delay of 60 makes the event repeat, which
    // gives `StopMessage` a flag to clear.
    ASSERT_EQ(Line("Message " + forty + ", , 60"), 0);
    ASSERT_EQ(LastEventIndex, 0);
    // The first 30 characters are the 26 letters and 0123.
    EXPECT_EQ(std::string(Record(0).name), forty.substr(0, 30));
    EXPECT_EQ(MessageNameBuffer(), forty.substr(0, 30));
    // `StopMessage` does not cut its name, as the buffer shows. All 40 characters are compared
    // with the stored 30, nothing matches and the event goes on repeating.
    ASSERT_EQ(Line("StopMessage " + forty), 0);
    EXPECT_EQ(MessageNameBuffer(), forty);
    EXPECT_EQ(Record(0).repost, 1);
    ASSERT_EQ(Line("StopMessage " + forty.substr(0, 30)), 0);
    EXPECT_EQ(Record(0).repost, 0);
}

TEST_F(MessageStatementsTest, AMessageWithADelayFiresEvery60TicksUntilStopped) {
    ASSERT_EQ(Line("Message Tick, , 60"), 0);
    ASSERT_EQ(LastEventIndex, 0);
    EXPECT_EQ(Record(0).object, -1);
    EXPECT_EQ(Record(0).delay, 60);
    EXPECT_EQ(Record(0).repost, 1);
    std::int32_t due = Record(0).dueTick;
    EXPECT_EQ(DueIn(0), 60);
    for (int round = 0; round < 3; ++round) {
        // A repeating event is posted again as soon as it runs, so the queue holds one event
        // either way. The changed sequence number is what shows that it ran.
        const std::uint32_t sequence = Record(0).sequence;
        // 59 ticks are one short of the delay, so the first call must leave the event alone and
        // the one after the next tick must run it.
        host.PassTicks(59);
        ProcessEventQueue();
        ASSERT_EQ(LastEventIndex, 0);
        EXPECT_EQ(Record(0).sequence, sequence) << "ran early in round " << round;
        host.PassTicks(1);
        ProcessEventQueue();
        ASSERT_EQ(LastEventIndex, 0);
        EXPECT_NE(Record(0).sequence, sequence) << "did not run in round " << round;
        // The next due time is the previous one plus the delay: an event due at tick 160 is next
        // due at 220.
        EXPECT_EQ(Record(0).dueTick, due + 60);
        EXPECT_EQ(Record(0).repost, 1);
        due = Record(0).dueTick;
    }
    ASSERT_EQ(Line("StopMessage Tick"), 0);
    // Still queued: it runs once more, then is not posted again.
    ASSERT_EQ(LastEventIndex, 0);
    EXPECT_EQ(Record(0).repost, 0);
    // Stopping clears only the re-post flag. The event already queued still waits out its 60
    // ticks, and the queue is empty once it has run.
    host.PassTicks(60);
    ProcessEventQueue();
    EXPECT_EQ(LastEventIndex, -1);
}

TEST_F(MessageStatementsTest, StopMessageMatchesTheNameAsWrittenAndTheObject) {
    struct Case {
        const char* stop;
        // The re-post flags after it of: Go, Tick for Button1, Tick for
        // Button2, Tick for none.
        std::vector<std::uint8_t> reposts;
    };
    // Without an object, or with an unknown one, every event of that name is stopped, whatever its
    // object. With a known object only its own events are, so Go, posted for none, is not touched
    // by Button2. Part of a name does not match.
    const Case cases[] = {
        {"StopMessage go", {1, 1, 1, 1}},  // case counts
        {"StopMessage Tick, Button1", {1, 0, 1, 1}},
        {"StopMessage Tick, Nobody", {1, 0, 0, 0}},
        {"StopMessage Tick", {1, 0, 0, 0}},
        {"StopMessage Tic", {1, 1, 1, 1}},
        {"StopMessage Go, Button2", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Each case needs the same four repeating events, in the order in which the expected flags
        // are listed.
        ResetEventQueueModule();
        ASSERT_EQ(Line("Message Go, , 5"), 0);
        ASSERT_EQ(Line("Message Tick, Button1, 5"), 0);
        ASSERT_EQ(Line("Message Tick, Button2, 5"), 0);
        ASSERT_EQ(Line("Message Tick, , 5"), 0);
        ASSERT_EQ(Line(c.stop), 0) << c.stop;
        std::vector<std::uint8_t> reposts;
        for (std::int16_t i = 0; i <= LastEventIndex; ++i) reposts.push_back(Record(i).repost);
        EXPECT_EQ(reposts, c.reposts) << c.stop;
    }
}

TEST_F(MessageStatementsTest, ArgumentCountsAndEvaluationErrors) {
    struct Case {
        const char* line;
        std::int16_t error;
        int queued;
    };
    // A line that fails must leave nothing in the queue, including one whose name was good and
    // whose delay was not. The two state statements accept their arguments, or none, without an
    // error and post nothing.
    const Case cases[] = {
        {"Message", 2, 0},
        {"Message a, b, 1, 2", 2, 0},
        {"StopMessage", 2, 0},
        {"StopMessage a, b, c", 2, 0},
        {"Message Go, , 10/0.5", 21, 0},  // the delay's error ends it
        {"SaveCurrentState whatever, you, like", 0, 0},
        {"RestoreCurrentState", 0, 0},
    };
    for (const Case& c : cases) {
        ResetEventQueueModule();
        EXPECT_EQ(Line(c.line), c.error) << c.line;
        EXPECT_EQ(LastEventIndex + 1, c.queued) << c.line;
    }
}

TEST_F(MessageStatementsTest, QuotedReferencesTakeVariableValues) {
    AddNumber("n", 7);
    // Distinguishes the two forms of reference: the plain one inserts the number truncated toward
    // zero, -7, and the one with $ the text, -7.90.
    AddNumber("neg", -7.9);
    AddText("s", "abc");
    AddText("long", std::string(100, 'L'));
    struct Case {
        std::string url;
        std::string expected;
    };
    // The limit is 511 characters, so after 505 only 6 of the 100 inserted letters fit, and after
    // 500 only 11.
    const std::string pad(505, 'x');
    const Case cases[] = {
        {"http://h/?a=\"n\"&b=\"$s\"", "http://h/?a=7&b=abc"},
        {"\"neg\"", "-7"},
        {"\"$neg\"", "-7.90"},  // a number's text as string expressions write it
        {"\"q\"x\"n\"", "\"q\"x7"},
        // The unknown name's closing quote opens the next reference.
        {"\"q\"n\"", "\"q7"},
        {"a\"\"b", "a\"\"b"},
        {"a\"$\"b", "a\"$\"b"},
        {"no quotes", "no quotes"},
        {"one \" quote", "one \" quote"},
        {"\"s\"", "0"},  // a text variable's number
        // The inserted value is not scanned again.
        {"\"$q2\"\"n\"", "\"$q2\"7"},
        // Past 511 characters the text is cut, later references with it.
        {pad + "\"$long\"\"n\"", pad + "LLLLLL"},
        {std::string(500, 'y') + "\"$long\"", std::string(500, 'y') + std::string(11, 'L')},
    };
    // An unknown reference stays in the text and its closing quote may open another. In "q"x"n"
    // neither q nor x is a variable, but the quote after x opens n, which gives "q"x7.
    for (const Case& c : cases) EXPECT_EQ(SubstituteUrlVariables(c.url), c.expected) << c.url;
}

TEST_F(MessageStatementsTest, LaunchURLOpensWebAndMailAddressesOnly) {
    AddNumber("n", 7);
    AddText("who", "someone@example.org");
    tbx::RecordingShell shell;
    // Declared after the shell it refers to, so it is destroyed first and never outlives it.
    tbx::ScopedShellBackend use(shell);
    ASSERT_EQ(Line("LaunchURL http://example.org/page?id=\"n\""), 0);
    ASSERT_EQ(Line("LaunchURL mailto:\"$who\""), 0);
    // This address and the next two are passed over silently: the line returns 0 and the shell
    // receives no request. A script therefore cannot tell from the error that nothing was opened.
    ASSERT_EQ(Line("LaunchURL file:///etc/passwd"), 0);
    ASSERT_EQ(Line("LaunchURL /usr/bin/xterm"), 0);
    ASSERT_EQ(Line("LaunchURL javascript:alert(1)"), 0);
    ASSERT_EQ(shell.requests.size(), 2u);
    EXPECT_EQ(shell.requests[0].kind, tbx::ShellTarget::WebAddress);
    EXPECT_EQ(shell.requests[0].target, "http://example.org/page?id=7");
    EXPECT_EQ(shell.requests[1].kind, tbx::ShellTarget::MailAddress);
    EXPECT_EQ(shell.requests[1].target, "mailto:someone@example.org");
    EXPECT_EQ(Line("LaunchURL"), 2);
    EXPECT_EQ(Line("LaunchURL a, b, c"), 2);
    EXPECT_EQ(shell.requests.size(), 2u);
}

TEST_F(MessageStatementsTest, LaunchURLReadsTheStartOfAPageIntoAVariable) {
    lv6test::LoopbackHttpServer server;
    std::string page;
    // The letters repeat every 26 characters, so text taken from a wrong place would normally
    // differ from the expected start of the page.
    for (int i = 0; i < 5000; ++i) page += static_cast<char>('a' + i % 26);
    server.Serve("/page.txt", {200, page});
    server.Serve("/7.txt", {200, "seven"});
    AddText("v", "before");
    AddNumber("n", 7);
    // With a second argument the address is read and not opened. Of the 5000 characters the
    // variable receives the first 100.
    ASSERT_EQ(Line("LaunchURL " + server.Url("/page.txt") + ", v"), 0);
    EXPECT_EQ(Var("v").TextValue(), page.substr(0, 100));
    EXPECT_EQ(Var("v").ValueType(), 1);
    // The reference is replaced before the request is sent: n is 7, so the server is asked for
    // /7.txt.
    ASSERT_EQ(Line("LaunchURL " + server.Url("/\"n\".txt") + ", v"), 0);
    EXPECT_EQ(Var("v").TextValue(), "seven");
    // A failed read stores nothing and raises nothing, even without the
    // variable; a read that succeeds needs it.
    EXPECT_EQ(Line("LaunchURL " + server.Url("/missing") + ", v"), 0);
    EXPECT_EQ(Var("v").TextValue(), "seven");
    EXPECT_EQ(Line("LaunchURL " + server.Url("/missing") + ", nobody"), 0);
    // The variable is looked up only once there is text to store, hence 19 here and 0 for the
    // failed read just before.
    EXPECT_EQ(Line("LaunchURL " + server.Url("/7.txt") + ", nobody"), 19);
    // An address of this kind is not read either, and the variable keeps its last value without an
    // error.
    EXPECT_EQ(Line("LaunchURL file:///etc/hostname, v"), 0);
    EXPECT_EQ(Var("v").TextValue(), "seven");
}

TEST_F(MessageStatementsTest, MediaLocationsChangeByName) {
    // The index is raised first and the record cleared before it is filled, so no values from an
    // earlier use of that entry remain.
    MediaListAt(++TheScenario.LastMediaIndex).Clear();
    MediaRecord& media = MediaListAt(TheScenario.LastMediaIndex);
    media.SetName("Photo");
    media.SetId(40);
    media.SetKind(kMediaImage);
    const std::int16_t index = TheScenario.LastMediaIndex;
    AddText("where", "http://example.org/photo.png");
    ASSERT_EQ(Line("SetMediaFileURL \"photo\", \"file:///C:/Data/a.png\""), 0);
    // The media's name may be quoted or bare and its case is ignored, while the address is a
    // value, here taken from a variable.
    ASSERT_EQ(Line("SetMediaInternetURL Photo, where"), 0);
    std::string file, internet;
    GetMediaFileURL(index, file);
    GetMediaInternetURL(index, internet);
    EXPECT_EQ(file, "file:///C:/Data/a.png");
    EXPECT_EQ(internet, "http://example.org/photo.png");
    // Replaces one part of a location that already holds both, so the internet address must come
    // through unchanged.
    ASSERT_EQ(Line("SetMediaFileURL Photo, \"file:///C:/Data/b.png\""), 0);
    GetMediaFileURL(index, file);
    GetMediaInternetURL(index, internet);
    EXPECT_EQ(file, "file:///C:/Data/b.png");
    EXPECT_EQ(internet, "http://example.org/photo.png");
    EXPECT_EQ(Line("SetMediaFileURL Nothing, \"x\""), 14);
    EXPECT_EQ(Line("SetMediaInternetURL Nothing, \"x\""), 14);
    EXPECT_EQ(Line("SetMediaFileURL Photo"), 2);
    GetMediaFileURL(index, file);
    EXPECT_EQ(file, "file:///C:/Data/b.png");
}

TEST_F(MessageStatementsTest, CreateMenuChecksItsArgumentsAndStoresTheAnswer) {
    MediaRecord& text = MediaListAt(++TheScenario.LastMediaIndex);
    text.Clear();
    text.SetName("Choices");
    text.SetId(41);
    text.SetKind(kMediaText);
    MediaRecord& picture = MediaListAt(++TheScenario.LastMediaIndex);
    picture.Clear();
    picture.SetName("Picture");
    picture.SetId(42);
    picture.SetKind(kMediaImage);
    tbx::FSSpec spec;
    // The text's lines end in carriage returns, and each of them becomes one entry of the menu.
    ASSERT_EQ(tbx::FSSpecFromHostPath(dir.Write("choices.txt", "One\rTwo\r"), spec), tbx::noErr);
    // The text was added before the picture, so its index is one below the last.
    SetMediaFileSpec(static_cast<std::int16_t>(TheScenario.LastMediaIndex - 1), spec);
    AddNumber("Sel", 2);
    struct Case {
        const char* line;
        std::int16_t error;
    };
    // The media must be a text named by a bare word, otherwise the error is 14; an unknown
    // variable gives 19 and a missing coordinate 2. Sel keeps its value in each case.
    const Case cases[] = {
        {"CreateMenu \"Choices\", Sel, 100, 50", 14},  // a raw word, not a value
        {"CreateMenu Picture, Sel, 100, 50", 14},
        {"CreateMenu Choices, Nobody, 100, 50", 19},
        {"CreateMenu Choices, Sel, 100", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Line(c.line), c.error) << c.line;
        EXPECT_EQ(Var("Sel").CurrentValue(), 2) << c.line;
    }
    // Set up after the failing lines, so the requests counted below come only from the lines that
    // should open a menu.
    tbx::ScriptedPopupMenus menus;
    tbx::ScopedPopupMenuBackend use(menus);
    menus.QueueChoice(2);
    ASSERT_EQ(Line("CreateMenu choices, Sel, 100, 50"), 0);
    EXPECT_EQ(Var("Sel").CurrentValue(), 2);
    ASSERT_EQ(menus.requests.size(), 1u);
    const std::vector<tbx::MenuEntry>& entries = menus.requests[0].entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "One");
    EXPECT_EQ(entries[0].number, 1);
    EXPECT_EQ(entries[1].text, "Two");
    EXPECT_EQ(entries[1].number, 2);
    // The point of the window, on the screen.
    const tbx::Point origin = host.WindowOrigin();
    EXPECT_EQ(menus.requests[0].where.h, origin.h + 100);
    EXPECT_EQ(menus.requests[0].where.v, origin.v + 50);
    // Dismissed: 0.
    ASSERT_EQ(Line("CreateMenu Choices, Sel, 10.9, -5.9"), 0);
    EXPECT_EQ(Var("Sel").CurrentValue(), 0);
    ASSERT_EQ(menus.requests.size(), 2u);
    EXPECT_EQ(menus.requests[1].where.h, origin.h + 10);
    EXPECT_EQ(menus.requests[1].where.v, origin.v - 5);
}

}  // namespace
}  // namespace message_statements_test
