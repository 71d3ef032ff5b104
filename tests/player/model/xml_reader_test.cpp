/*
 * Checks how the XML reader finds elements, cuts out their parts and reports them through two
 * callbacks. The callbacks append one line per element to the shared list Reported, so a whole
 * walk can be compared with an expected list. Texts in memory go straight to an XmlStream, while
 * the file tests open, parse and close a temporary file in that order. The cursor tests go one
 * level lower and check exact character positions in the searched text, and the prolog tests check
 * what is overwritten with spaces before the first element.
 */
#include "player/model/xml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/toolbox/file_spec.h"
#include "support/player/temp_dir.h"

namespace xml_reader_test {
namespace {

using namespace lv6;

// What the walk reported, one line per element: "E name|attributes" for an
// element with children, "F name|text" for a field.
std::vector<std::string> Reported;

// Both callbacks build strings of their own from the views, so the lines stay usable after the
// walked text is gone or its file is closed.
void RecordElement(std::string_view name, std::string_view attributes) {
    Reported.push_back("E " + std::string(name) + "|" + std::string(attributes));
}
void RecordField(std::string_view name, std::string_view text) {
    Reported.push_back("F " + std::string(name) + "|" + std::string(text));
}
constexpr XmlCallbacks kRecorder{RecordElement, RecordField};

// Expects success for every text, including those in which nothing is found: a walk that reports
// no element still returns true. The list is cleared first because it outlives the single walk,
// and the caller gets a copy.
std::vector<std::string> Walk(const std::string& text) {
    Reported.clear();
    XmlStream stream(kRecorder);
    EXPECT_TRUE(stream.ParseXmlText(text.data(), static_cast<std::int32_t>(text.size())));
    return Reported;
}

using Lines = std::vector<std::string>;

struct WalkCase {
    const char* what;
    std::string text;
    Lines reported;
};

TEST(XmlWalk, ReportsElementsAsTheReaderFindsThem) {
    // In the same-name case the outer element ends at the first closing tag, so its content is
    // "<a>x", which has no closing tag of its own. Only the outer element is reported, and the
    // "<b>" after it is not reached either.
    const WalkCase cases[] = {
        {"text before and between elements is skipped", "junk<a>x</a> more\n<b>y</b>tail", {"F a|x", "F b|y"}},
        {"a name, a blank and one attribute",
         "<r><command type=\"gotoScreen\"><f>1</f></command></r>",
         {"E r|", "E command|type=\"gotoScreen\"", "F f|1"}},
        {"empty elements are fields without text, the slash not in the name",
         "<r><a/><b /><c x=\"1\"/></r>",
         {"E r|", "F a|", "F b|", "F c|"}},
        {"a tab after the name: the element is not found, nor what follows it",
         "<r><a\tx=\"1\">t</a><b>u</b></r>",
         {"E r|"}},
        {"a line break after the name", "<r><a\nx=\"1\">t</a><b>u</b></r>", {"E r|"}},
        {"same-name nesting: the inner closing tag closes the outer element", "<a><a>x</a></a><b>1</b>", {"E a|"}},
        {"a leaf's text comes back raw", "<t>  a &amp; b\r\n\t</t>", {"F t|  a &amp; b\r\n\t"}},
        {"a comment before the root ends the walk", "<!-- note --><r><a>1</a></r>", {}},
        {"a compact file goes on with the siblings of an element whose last child touches its end",
         "<r><o><n>1</n></o><p>2</p></r><s><t>3</t></s>",
         {"E r|", "E o|", "F n|1", "F p|2", "E s|", "F t|3"}},
        {"the same with line breaks", "<r>\n<o>\n<n>1</n>\n</o>\n<p>2</p>\n</r>\n", {"E r|", "E o|", "F n|1", "F p|2"}},
        {"an element holding only text is a field", "<r><media>text</media><x/></r>", {"E r|", "F media|text", "F x|"}},
        {"no element at all", "plain text > only", {}},
        {"an opening tag never closed", "<r><a>1</a>", {}},
    };
    for (const WalkCase& c : cases) EXPECT_EQ(Walk(c.text), c.reported) << c.what;
}

TEST(XmlWalk, NamesAttributesAndTextsAreCutToTheirLimits) {
    // The three lengths lie above the limits. The attribute is 304 characters long with its name
    // and quotes, so the cut to 255 also drops the closing quote; the text loses just its last
    // character, 30000 to 29999.
    const std::string longName(300, 'n');
    const std::string longText(30000, 't');
    const std::string longAttribute = "k=\"" + std::string(300, 'v') + "\"";
    const Lines got = Walk("<" + longName + " " + longAttribute + "><f>" + longText + "</f></" + longName + ">");
    // Stops here when the count is wrong, because the next two checks index into the list.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "E " + longName.substr(0, 255) + "|" + longAttribute.substr(0, 255));
    EXPECT_EQ(got[1], "F f|" + longText.substr(0, 29999));
}

TEST(XmlWalk, RefusesNoTextAndNoLength) {
    XmlStream stream(kRecorder);
    // A length does not make up for a missing text, nor a text for a zero length: both are refused
    // with false, unlike a text without elements, which succeeds.
    EXPECT_FALSE(stream.ParseXmlText(nullptr, 10));
    EXPECT_FALSE(stream.ParseXmlText("<a>1</a>", 0));
}

TEST(XmlCursorTest, ANewCursorHasNoPositions) {
    XmlCursor c;
    // A position other than zero shows that the call really resets the field.
    c.position = 9;
    NewXmlCursor(c);
    EXPECT_EQ(c.buffer, nullptr);
    EXPECT_EQ(c.length, 0);
    EXPECT_EQ(c.position, 0);
    for (const std::int32_t p : {c.tagStart, c.tagEnd, c.closeStart, c.closeEnd, c.nameStart, c.nameEnd,
                                 c.attributesStart, c.attributesEnd, c.contentStart, c.contentEnd})
        EXPECT_EQ(p, -1);
    EXPECT_EQ(GetXmlCursorPointer(c), nullptr);
    // Starts at 5 so that the zero found afterwards must have been written by the call, although
    // it returns no pointer.
    std::int32_t length = 5;
    EXPECT_EQ(GetXmlRemainder(c, length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(GetXmlContentEnd(c), nullptr);
    EXPECT_EQ(GetXmlElementName(c), "");
}

TEST(XmlCursorTest, AnElementWithChildren) {
    // Counted from 0, the opening tag takes 2 to 10, the content 11 to 16, the closing tag 17 to
    // 20, and "<c>" starts at 27 of 30 characters.
    const std::string text = "  <a x=\"1\">hi<b/></a> tail <c>";
    XmlCursor c;
    ASSERT_TRUE(FindXmlElement(c, text.data(), static_cast<std::int32_t>(text.size())));
    EXPECT_EQ(c.tagStart, 2);
    // The two ends are counted differently: tagEnd is the place of the ">" itself, while closeEnd
    // below is one past the ">" of the closing tag, 21 rather than 20.
    EXPECT_EQ(c.tagEnd, 10);
    EXPECT_EQ(GetXmlElementName(c), "a");
    EXPECT_EQ(GetXmlAttributes(c), "x=\"1\"");
    EXPECT_EQ(GetXmlElementText(c), "hi<b/>");
    EXPECT_TRUE(HasXmlChildElements(c));
    std::int32_t length = 0;
    EXPECT_EQ(GetXmlContent(c, length), text.data() + 11);
    // The content runs from 11 up to the closing tag at 17, which gives 6.
    EXPECT_EQ(length, 6);
    EXPECT_EQ(c.closeStart, 17);
    EXPECT_EQ(c.closeEnd, 21);
    EXPECT_EQ(GetXmlContentEnd(c), text.data() + 17);
    // The next search starts at the next "<".
    EXPECT_EQ(GetXmlCursorPointer(c), text.data() + 27);
    // The length is what is left of the searched range, 30 - 27 = 3, so pointer and length can be
    // handed on to the next search as they are.
    EXPECT_EQ(GetXmlRemainder(c, length), text.data() + 27);
    EXPECT_EQ(length, 3);
    // "<c>" is never closed.
    EXPECT_FALSE(FindXmlElement(c, text.data() + 27, length));
}

TEST(XmlCursorTest, AnEmptyElementAndALeaf) {
    const std::string empty = "<b/>";
    XmlCursor c;
    ASSERT_TRUE(FindXmlElement(c, empty.data(), 4));
    EXPECT_EQ(GetXmlElementName(c), "b");
    EXPECT_EQ(GetXmlAttributes(c), "");
    EXPECT_EQ(GetXmlElementText(c), "");
    EXPECT_FALSE(HasXmlChildElements(c));
    std::int32_t length = 7;
    // An empty element has no content pointer at all, so callers must not count on a pointer with
    // length 0. The preset 7 shows that the length is written even then.
    EXPECT_EQ(GetXmlContent(c, length), nullptr);
    EXPECT_EQ(length, 0);
    // Just past the element: still a valid cursor, nothing left.
    EXPECT_EQ(GetXmlRemainder(c, length), empty.data() + 4);
    EXPECT_EQ(length, 0);

    for (const auto& [tag, attributes] : {std::pair<std::string, std::string>{"<b />", ""}, {"<c x=\"1\"/>", "x=\"1\""},
                                          {"<c x=\"1\">", "x=\"1\""}, {"<c>", ""}}) {
        // The two open tags need this closing tag to be found. Behind the self-closed ones it is
        // only text that follows the element and must not change the name or the attributes.
        const std::string text = tag + "</c>";
        ASSERT_TRUE(FindXmlElement(c, text.data(), static_cast<std::int32_t>(text.size()))) << tag;
        EXPECT_EQ(GetXmlElementName(c), tag[1] == 'b' ? "b" : "c") << tag;
        EXPECT_EQ(GetXmlAttributes(c), attributes) << tag;
    }

    const std::string leaf = "<name>Home screen</name>";
    ASSERT_TRUE(FindXmlElement(c, leaf.data(), static_cast<std::int32_t>(leaf.size())));
    EXPECT_EQ(GetXmlElementText(c), "Home screen");
    EXPECT_FALSE(HasXmlChildElements(c));
    // With no further "<" the next search would start at the end of the range, here 24.
    EXPECT_EQ(c.position, static_cast<std::int32_t>(leaf.size()));

    // The cursor was filled by the search before, and a null text or a zero length still makes the
    // new search fail.
    EXPECT_FALSE(FindXmlElement(c, nullptr, 4));
    EXPECT_FALSE(FindXmlElement(c, leaf.data(), 0));
    // Searches stay inside the range: the closing tag lies past it.
    EXPECT_FALSE(FindXmlElement(c, leaf.data(), static_cast<std::int32_t>(leaf.size()) - 1));
}

TEST(XmlProlog, BlanksOnlyTheDeclarationAndTheDocumentType) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t blanked;
    };
    const std::string decl = "<?xml version=\"1.0\"?>";
    // The quoted entity value holds "]>" too. Only the last "]>" ends the document type, so a
    // search for the first one would stop in the middle of it.
    const std::string doctype = "<!DOCTYPE scenario [\n<!ENTITY e \"a]>b\">\n]>";
    const Case cases[] = {
        {"no prolog, a script holding \"]>\"", "<r><s>If a[1]>2</s></r>", 0},
        {"a declaration", decl + "\n<r/>", decl.size()},
        {"a declaration and a document type with its internal subset", decl + "\n" + doctype + "<r/>",
         decl.size() + 1 + doctype.size()},
        {"a comment between them goes with them", decl + "<!-- c -->" + doctype + "<r/>", decl.size() + 10 + doctype.size()},
        {"a comment after the prolog stays", decl + "<!-- c --><r/>", decl.size()},
        {"a declaration after the first element stays", "<r/>" + decl, 0},
        {"a document type never closed", "<!DOCTYPE r [ <r/>", 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // The result is the number of characters blanked, counted from the start. With a
        // declaration of 21 characters, a line break and a document type of 42 it is 64.
        EXPECT_EQ(BlankXmlProlog(text.data(), static_cast<std::int32_t>(text.size())), static_cast<std::int32_t>(c.blanked))
            << c.what;
        // The line break or comment between the two parts becomes spaces as well. The text keeps
        // its length, so the positions of the elements do not move.
        EXPECT_EQ(text.substr(0, c.blanked), std::string(c.blanked, ' ')) << c.what;
        EXPECT_EQ(text.substr(c.blanked), c.text.substr(c.blanked)) << c.what;
    }
}

class XmlFileTest : public ::testing::Test {
protected:
    // The open file is held by the reader and not by the fixture, so a test that stops half way
    // would otherwise leave it to the next one.
    void TearDown() override { ResetXmlReaderState(); }

    // Each call writes the same file anew and closes it again, so one test can parse several
    // contents in turn. Returns a copy of the list, which the next call clears.
    Lines ParseFile(const std::string& content) {
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir.Write("scene.xml", content), spec), tbx::noErr);
        EXPECT_TRUE(OpenXmlFile(spec));
        Reported.clear();
        EXPECT_TRUE(ParseXmlFile(kRecorder));
        EXPECT_TRUE(CloseXmlFile());
        return Reported;
    }

    lv6test::TempDir dir;
};

TEST_F(XmlFileTest, ReadsTheWholeFile) {
    // The file may end directly at the last tag or with a line break, and its root may itself be a
    // field.
    EXPECT_EQ(ParseFile("<r><a>1</a></r>"), (Lines{"E r|", "F a|1"}));
    EXPECT_EQ(ParseFile("<r><a>1</a></r>\n"), (Lines{"E r|", "F a|1"}));
    EXPECT_EQ(ParseFile("<a>1</a>"), (Lines{"F a|1"}));
}

TEST_F(XmlFileTest, APrologDoesNotHideTheRecords) {
    EXPECT_EQ(ParseFile("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                        "<!DOCTYPE scenario [\n  <!ELEMENT scenario ANY>\n]>\n"
                        "<scenario><a>1</a></scenario>\n"),
              (Lines{"E scenario|", "F a|1"}));
}

TEST_F(XmlFileTest, AScriptHoldingTheSubsetEndKeepsTheRecordsBeforeIt) {
    // There is no document type here, so the "]>" inside the script ends nothing, and the screen's
    // name in front of it must still be reported.
    const std::string text =
        "<scenario>\n<screen><name>Home</name></screen>\n"
        "<command type=\"script\"><scriptText>If a[1]>2 then beep</scriptText></command>\n</scenario>\n";
    EXPECT_EQ(ParseFile(text), (Lines{"E scenario|", "E screen|", "F name|Home", "E command|type=\"script\"",
                                      "F scriptText|If a[1]>2 then beep"}));
}

TEST_F(XmlFileTest, APrologOfAnyLength) {
    // Its end lies past 32767 characters, where a 16-bit position would
    // turn negative.
    const std::string subset(40000, ' ');
    EXPECT_EQ(ParseFile("<?xml version=\"1.0\"?><!DOCTYPE r [" + subset + "]><r><a>1</a></r>"), (Lines{"E r|", "F a|1"}));
}

TEST_F(XmlFileTest, RefusesWhatCannotBeRead) {
    tbx::FSSpec spec;
    // With no file open, both parsing and closing are refused.
    EXPECT_FALSE(ParseXmlFile(kRecorder));
    EXPECT_FALSE(CloseXmlFile());
    ASSERT_EQ(tbx::FSSpecFromHostPath(dir.Write("empty.xml", ""), spec), tbx::noErr);
    // An empty file can be opened and closed; only the parsing in between fails.
    ASSERT_TRUE(OpenXmlFile(spec));
    EXPECT_FALSE(ParseXmlFile(kRecorder));
    EXPECT_TRUE(CloseXmlFile());
    // The spec is passed on in spite of the error, and it is the opening that refuses it.
    EXPECT_EQ(tbx::FSSpecFromHostPath(dir / "missing.xml", spec), tbx::fnfErr);
    EXPECT_FALSE(OpenXmlFile(spec));
}

}  // namespace
}  // namespace xml_reader_test
