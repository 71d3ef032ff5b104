/*
 * Checks how script variables built into the player are looked up by name: one function answers
 * with a number, the other replaces the name held in a string with the variable's text. Most tests
 * call the two directly through small helpers, and the last goes through the expression evaluator
 * to show that scripts reach the same values. Several tests first set state shared by the whole
 * process, such as the media provider, the component flags and the last OS error. The fixture's
 * TearDown clears the provider and the flags so that they do not leak into a later test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "expressions_fixture.h"
#include "player/model/last_os_error.h"
#include "player/model/media_records.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/script/properties.h"
#include "player/script/string_expressions.h"
#include "player/script/system_variables.h"
#include "player/toolbox/capabilities.h"
#include "player/toolbox/locale_time.h"
#include "player/toolbox/media_support.h"

namespace system_variables_test {
namespace {

using lv6test::ExpressionsTest;

// Returns whether the name is known. The value is written either way, with 0 for an unknown name,
// so tests seed it with -1 to tell a written 0 from an untouched variable.
bool Numeric(std::string_view name, double& value) { return lv6::NumericSystemVariable(name, value); }

// Takes a copy because the look-up rewrites its argument in place. The success flag is dropped: an
// unknown name such as "ScreenName " comes back as it was passed.
std::string Text(std::string text) {
    lv6::StringSystemVariable(text);
    return text;
}

// Stands in for the media layer with a version chosen by the test. It is registered by address, so
// it must outlive every look-up that may ask it.
class FixedMediaLayer final : public tbx::MediaProvider {
public:
    explicit FixedMediaLayer(std::int32_t version) : version_(version) {}
    tbx::OSErr Gestalt(tbx::OSType selector, std::int32_t* response) override {
        if (selector != tbx::gestaltQuickTimeVersion) return tbx::gestaltUndefSelectorErr;
        *response = version_;
        return tbx::noErr;
    }
    bool HasComponent(std::string_view) override { return false; }
    tbx::OSErr EnterMovies() override { return tbx::noErr; }

private:
    std::int32_t version_;
};

class SystemVariablesTest : public ExpressionsTest {
protected:
    // A test's provider is a local of its body and is already destroyed here, so the pointer to it
    // is dropped before the base fixture tears down.
    void TearDown() override {
        tbx::SetMediaProvider(nullptr);
        lv6::ComponentPresent = {};
        ExpressionsTest::TearDown();
    }
};

TEST_F(SystemVariablesTest, NamesMatchIgnoringAsciiCaseOnlyAndUntrimmed) {
    double value = -1;
    for (const char* name : {"Ticks", "TICKS", "ticks"}) {
        EXPECT_TRUE(Numeric(name, value)) << name;
        // The tick count may advance between the two reads, hence the tolerance of 1.
        EXPECT_NEAR(value, lv6::TickCount(), 1) << name;
    }
    EXPECT_FALSE(Numeric(" Ticks", value));
    // The failed look-up wrote 0 over the tick count left by the loop.
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(Numeric("Tick", value));
    std::string padded = "ScreenName ";
    EXPECT_FALSE(lv6::StringSystemVariable(padded));
    EXPECT_EQ(padded, "ScreenName ");
}

// The shortest and longest names, each first letter in either case: a
// look-up that rules names out early must still find every one of them.
TEST_F(SystemVariablesTest, EveryNumericNameIsFoundInAnyCaseAndNearMissesAreNot) {
    double value = -1;
    for (const char* name : {"true", "FALSE", "quicktimestreaming", "QUICKTIMEVR", "sceneleft", "ScreenDepth",
                             "freeram", "mouseh", "GLOBALMOUSEV", "urlerror", "CacheError", "fileerror",
                             "currentdatetime", "lastusertime", "qtversion", "MasterVolume"})
        EXPECT_TRUE(Numeric(name, value)) << name;
    for (const char* name : {"", "Tru", "Truee", "QuickTimeStreamingX", "QuickTimeStreamin", "x+1", "i",
                             "1True", "_False"}) {
        // Set again for each name, or the 0 from the previous failure would satisfy the check
        // below.
        value = -1;
        EXPECT_FALSE(Numeric(name, value)) << name;
        EXPECT_EQ(value, 0) << name;
    }
}

TEST_F(SystemVariablesTest, ConstantsAndTheMediaLayersVersion) {
    struct Case {
        const char* name;
        // This test has installed no provider yet, so 6.008 is what the default one gives.
        double value;
    } cases[] = {{"True", 1}, {"False", 0}, {"MasterVolume", 0}, {"CacheError", 0}, {"QTVersion", 6.008}};
    for (const Case& k : cases) {
        double value = -1;
        EXPECT_TRUE(Numeric(k.name, value)) << k.name;
        EXPECT_DOUBLE_EQ(value, k.value) << k.name;
    }
    // The version's hexadecimal digits read as a decimal number.
    FixedMediaLayer older(0x06028000);
    tbx::SetMediaProvider(&older);
    double value = 0;
    ASSERT_TRUE(Numeric("qtversion", value));
    // 0x06028000 read as the decimal digits 06028000 and divided by 1,000,000 gives 6.028.
    EXPECT_DOUBLE_EQ(value, 6.028);
}

TEST_F(SystemVariablesTest, StreamingIsAbsentWithTheUnknownSelectorErrorAndPanoramasPresent) {
    struct Case {
        const char* name;
        double value;
        tbx::OSErr error;
    };
    for (const Case& k : {Case{"QuickTimeStreaming", 0, tbx::gestaltUndefSelectorErr}, Case{"QuickTimeVR", 1, tbx::noErr}}) {
        // A value neither case expects: the second case then proves that success writes noErr
        // rather than leaving the old error.
        lv6::LastOSError = 7;
        double value = -1;
        EXPECT_TRUE(Numeric(k.name, value)) << k.name;
        EXPECT_EQ(value, k.value) << k.name;
        EXPECT_EQ(lv6::LastOSError, k.error) << k.name;
    }
}

TEST_F(SystemVariablesTest, ComponentFlagsAreThoseNotedAtStart) {
    // Flags stand in the order of the names below. MPEG4 (index 3) is 0 and MPEG (index 4) is 1,
    // so mixing up these two similar names would show.
    lv6::ComponentPresent = {0, 1, 1, 0, 1, 0, 0, 0};
    const char* names[] = {"QuickTimeCapture", "QuickTimeEffects", "QuickTimeImage",
                           "QuickTimeMPEG4",   "QuickTimeMPEG",    "QuickTimeMusic"};
    for (int i = 0; i < 6; ++i) {
        double value = -1;
        EXPECT_TRUE(Numeric(names[i], value));
        EXPECT_EQ(value, lv6::ComponentPresent[i]) << names[i];
    }
}

TEST_F(SystemVariablesTest, CurrentDateTimeIsLocalTimeWithDaylightSaving) {
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    double value = 0;
    ASSERT_TRUE(Numeric("CurrentDateTime", value));
    // The offset is the one in force at this moment, daylight saving included. Two seconds allow
    // for the clock moving on between the calls.
    EXPECT_NEAR(value, static_cast<double>(now + tbx::UtcOffsetSeconds(now)), 2);
}

TEST_F(SystemVariablesTest, FreeMemoryIsTheKernelsEstimate) {
    // Other processes change the figure between two reads: it lies between
    // the reads taken around it, give or take what they may move meanwhile.
    const double before = static_cast<double>(tbx::FreeMemoryBytes());
    double value = 0;
    ASSERT_TRUE(Numeric("FreeRAM", value));
    const double after = static_cast<double>(tbx::FreeMemoryBytes());
    const double slack = 64.0 * 1024 * 1024;
    EXPECT_GE(value, std::min(before, after) - slack);
    EXPECT_LE(value, std::max(before, after) + slack);
    EXPECT_GT(value, 0);
}

TEST_F(SystemVariablesTest, StringVariablesOfTheRunningScreenAndObject) {
    const std::uint16_t screen = AddCurrentScreen("Accueil");
    const std::int16_t box = AddObject(screen, "Box");
    AddInstance(box);
    // The last index is raised first so that the new slot lies inside the list; the object is then
    // tied to this record by the shared id 7.
    lv6::MediaRecord& media = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
    media.Clear();
    media.SetId(7);
    media.SetKind(1);
    media.SetName("Photo");
    lv6::ObjectListAt(box).SetMediaId(7);

    EXPECT_EQ(Text("ScreenName"), "Accueil");
    EXPECT_EQ(Text("SystemVersion"), "Windows");
    EXPECT_EQ(Text("MySelf"), "MySelf");
    // No object runs the script.
    EXPECT_EQ(Text("MyName"), "");
    EXPECT_EQ(Text("MyCacheName"), "");
    lv6::SetCurrentScriptObject(static_cast<std::uint16_t>(box));
    EXPECT_EQ(Text("myname"), "Box");
    EXPECT_EQ(Text("MyCacheName"), "Photo");
    EXPECT_EQ(Text("Box.MediaName"), "Photo");
    EXPECT_EQ(Text("box.medianame"), "Photo");
    // An object without media: the rule does not apply.
    lv6::ObjectListAt(box).SetMediaId(65535);
    // Calls the look-up directly, since Text would hide the failure being tested.
    std::string noMedia = "Box.MediaName";
    EXPECT_FALSE(lv6::StringSystemVariable(noMedia));
}

TEST_F(SystemVariablesTest, StringExpressionsAndNumericExpressionsReadThem) {
    AddCurrentScreen("Menu");
    EXPECT_EQ(lv6::EvalStringExpr("ScreenName ++ \" \" ++ True"), "Menu 1");
    // Multiplication binds first: 1 + 1 * 2 is 3, where working from left to right would give 4.
    EXPECT_EQ(Eval("True + True * 2"), 3);
    EXPECT_EQ(Eval("MasterVolume"), 0);
}

}  // namespace
}  // namespace system_variables_test
