// The input box over an object: the edit box asked for in the object's text
// style, over its rectangle (its unrotated one when rotated), the text cut
// to 255 characters, the person's endings, objects without a text or a
// style; and the input action command running it.
#include "player/runtime/input_box.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/toolbox/edit_box.h"
#include "support/player/script_variables.h"

namespace input_box_test {
namespace {

using namespace lv6;
using tbx::EditBoxEnding;

// Each test runs over one object whose text record has a style. A scripted backend takes the place
// of real edit boxes: it records what RunInputBox asks for in `requests` and replies with the
// answers queued beforehand.
class InputBoxTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        ResetInputBox();
        std::string styleName = "Field";
        style = NewStyle(styleName);
        ASSERT_NE(style, nullptr);
        style->SetFontName("Arial");
        style->SetSize(12);
        style->SetBold(1);
        style->SetUnderline(1);
        StringRecord* text = AddStringRecord();
        ASSERT_NE(text, nullptr);
        // Differs from what the tests pass to RunInputBox, so a request holding "Anne" shows that
        // the box opens with the caller's string, not the record's.
        text->SetText("^0");
        text->SetStyleId(style->Id());
        textId = text->Id();
        field = AddObject(tbx::MakeRect(20, 10, 120, 30));
        ObjectListAt(field).SetHasText(1);
        ObjectListAt(field).SetTextId(textId);
        AddInstance(field);
    }
    void TearDown() override {
        ResetInputBox();
        displaytest::DisplayTest::TearDown();
    }

    StyleRecord* style = nullptr;
    std::uint16_t textId = 0;
    // Index in the object list, not the object's id; -1 until SetUp has added the object.
    std::int16_t field = -1;
    // Declared before the installed backend, which is given it: members are destroyed in reverse
    // order, so the backend goes while the boxes still exist.
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend installedBoxes{boxes};
};

TEST_F(InputBoxTest, TheBoxIsAskedForOverTheObjectInItsStyle) {
    struct Case {
        std::int16_t alignment;
        tbx::EditBoxAlignment shown;
    };
    // 0, 1 and -1 have a side each; 7 has none and falls back to the left.
    const Case cases[] = {{0, tbx::EditBoxAlignment::Left},
                          {1, tbx::EditBoxAlignment::Centre},
                          {-1, tbx::EditBoxAlignment::Right},
                          {7, tbx::EditBoxAlignment::Left}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        style->SetAlignment(c.alignment);
        std::string text = "Anne";
        RunInputBox(field, text);
        ASSERT_FALSE(boxes.requests.empty());
        const tbx::EditBoxRequest& r = boxes.requests.back();
        EXPECT_EQ(r.alignment, c.shown);
        EXPECT_EQ(r.window, PlayerWindow);
        EXPECT_EQ(r.rect, ObjectListAt(field).Bounds());
        EXPECT_EQ(r.text, "Anne");
        EXPECT_EQ(r.fontName, "Arial");
        // Size 12 becomes 16 pixels, as points do at 96 dots per inch: 12 * 96 / 72 = 16.
        EXPECT_EQ(r.pixelHeight, 16);
        EXPECT_TRUE(r.bold);
        EXPECT_FALSE(r.italic);
        EXPECT_TRUE(r.underline);
        EXPECT_EQ(r.maxLength, kInputBoxTextLength);
    }

    // Rotated: the rectangle its unrotated shape fills.
    ObjectListAt(field).SetRotation(30);
    // Differs from the object's bounds on all four sides, so the check can tell which rectangle
    // the request took.
    ObjectListAt(field).SetCropRect(tbx::MakeRect(5, 6, 95, 46));
    std::string text;
    RunInputBox(field, text);
    EXPECT_EQ(boxes.requests.back().rect, tbx::MakeRect(5, 6, 95, 46));
}

TEST_F(InputBoxTest, ReturnTabAndAPressOutsideAcceptEscKeepsTheText) {
    struct Case {
        EditBoxEnding ending;
        bool accepted;
        const char* text;
    };
    const Case cases[] = {{EditBoxEnding::Return, true, "Bruno"},
                          {EditBoxEnding::Tab, true, "Bruno"},
                          {EditBoxEnding::PressOutside, true, "Bruno"},
                          {EditBoxEnding::Escape, false, "Anne"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ending));
        // The typed text is the same for each ending, so the outcome depends on the ending alone:
        // Escape returns false and leaves "Anne", the others write "Bruno" into the caller's
        // string.
        boxes.QueueAnswer("Bruno", c.ending);
        std::string text = "Anne";
        EXPECT_EQ(RunInputBox(field, text), c.accepted);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(InputBoxTest, TextsAreCutTo255Characters) {
    // 300 characters go each way in different letters: the 'i's show the cut made before the box
    // opens, the 't's the cut made before the typed text reaches the caller. An overlong answer
    // still counts as accepted.
    boxes.QueueAnswer(std::string(300, 't'), EditBoxEnding::Return);
    std::string text(300, 'i');
    EXPECT_TRUE(RunInputBox(field, text));
    EXPECT_EQ(boxes.requests.back().text, std::string(255, 'i'));
    EXPECT_EQ(text, std::string(255, 't'));
}

TEST_F(InputBoxTest, WithoutATextOrItsStyleNothingIsShown) {
    const std::int16_t plain = AddObject(tbx::MakeRect(20, 40, 120, 60));
    StringRecord* unstyled = AddStringRecord();
    ASSERT_NE(unstyled, nullptr);
    unstyled->SetStyleId(999);
    const std::int16_t orphan = AddObject(tbx::MakeRect(20, 70, 120, 90));
    ObjectListAt(orphan).SetTextId(unstyled->Id());
    for (const std::int16_t object : {plain, orphan, static_cast<std::int16_t>(-1), static_cast<std::int16_t>(500)}) {
        SCOPED_TRACE(object);
        // With an accepting answer ready, a box that did open would return true and change the
        // text to "Typed". Since none opens, the answer stays unused and is cleared below, or it
        // would still be waiting in the next round.
        boxes.QueueAnswer("Typed", EditBoxEnding::Return);
        std::string text = "Anne";
        EXPECT_FALSE(RunInputBox(object, text));
        EXPECT_EQ(text, "Anne");
        boxes.answers.clear();
    }
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(InputBoxTest, NoBoxMadeIsACancel) {
    boxes.refuse = true;
    std::string text = "Anne";
    EXPECT_FALSE(RunInputBox(field, text));
    EXPECT_EQ(text, "Anne");
}

// The input action command: the typed text into the variable and the end
// of input posted, or nothing at all on Esc.
TEST_F(InputBoxTest, TheInputCommandRunsTheBoxOverItsObject) {
    lv6test::AppendTestVariable("Name", 0, 1, "Anne", 1, 9);
    // The command names the object and the variable by their ids, whereas the event checked below
    // carries the object's list index.
    const std::int16_t command = AddCommand(27, {1, ObjectListAt(field).Id(), 9});
    boxes.QueueAnswer("Bruno", EditBoxEnding::Escape);
    ExecuteCommand(command, 0, -1, {});
    EXPECT_EQ(VariableListAt(VariableIndexFromId(9)).TextValue(), "Anne");
    EXPECT_EQ(LastEventIndex, -1);

    boxes.QueueAnswer("Bruno", EditBoxEnding::PressOutside);
    ExecuteCommand(command, 0, -1, {});
    EXPECT_EQ(VariableListAt(VariableIndexFromId(9)).TextValue(), "Bruno");
    ASSERT_EQ(LastEventIndex, 0);
    EXPECT_EQ(EventQueue[0].kind, kEventEndOfInput);
    EXPECT_EQ(EventQueue[0].object, field);
    ASSERT_EQ(boxes.requests.size(), 2u);
    // The second box opens with the variable's value, still "Anne" because the Escape before it
    // changed nothing.
    EXPECT_EQ(boxes.requests[1].text, "Anne");
}

}  // namespace
}  // namespace input_box_test
