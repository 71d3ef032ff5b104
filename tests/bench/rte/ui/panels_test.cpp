// Panels: loading from resource files, callbacks bound by name, display,
// popups, positions, activation and discarding.

#include <cstdlib>

#include "ui_fixture.h"

namespace {

using Panels = UiTest;

// The file name is matched without regard to case, so "uitest.UIR" reaches the same resource as
// "UiTest.uir". Loading twice is not sharing: the second load gets a handle of its own.
TEST_F(Panels, LoadsThePanelFileOfTheResourceAndNumberWhateverTheCase) {
    const int panel = LoadSample();
    ASSERT_GT(panel, 0);
    EXPECT_EQ(rte::ui::sim::FindPanel("UiTest.uir", 1), panel);
    const int again = LoadPanel(0, "uitest.UIR", 2);
    ASSERT_GT(again, 0);
    EXPECT_NE(again, panel);
    std::string title;
    EXPECT_EQ(GetPanelAttribute(again, ATTR_TITLE, &title), 0);
    EXPECT_EQ(title, "Saisie");
    // A new panel starts hidden.
    int visible = -1;
    // The variable starts at -1, so a read that stored nothing could not pass for "hidden".
    GetPanelAttribute(panel, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
}

TEST_F(Panels, RefusesMissingPanelsBadParentsAndUnboundCallbacks) {
    // A panel number missing from an existing file and a missing file give the same error. The bad
    // parent below is tried with panel 2, which does load elsewhere, so only the handle 4242 can
    // be at fault.
    EXPECT_EQ(LoadPanel(0, "UiTest.uir", 9), UIE_PANEL_NOT_FOUND);
    EXPECT_EQ(LoadPanel(0, "NoSuchFile.uir", 1), UIE_PANEL_NOT_FOUND);
    EXPECT_EQ(LoadPanel(4242, "UiTest.uir", 2), UIE_BAD_PANEL_HANDLE);
    // The panel names "NoSuchFunction": the load fails and leaves nothing behind.
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadPanel(0, "UiTest.uir", 4), UIE_CALLBACK_NOT_FOUND);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("NoSuchFunction"), std::string::npos) << message;
    // Every load so far in this test was refused, so a single live panel here would be a leftover
    // of a failed load.
    EXPECT_TRUE(rte::ui::sim::LivePanels().empty());
    // Once the program provides it, the panel loads and the name is bound.
    rte::ui::RegisterCallback("NoSuchFunction", [](int, int, int, void*, int, int) { return 0; });
    // The call is the one refused above, unchanged: names are looked up when a panel loads, so
    // registering the function first is enough.
    const int panel = LoadPanel(0, "UiTest.uir", 4);
    ASSERT_GT(panel, 0);
    std::string name;
    EXPECT_EQ(GetCtrlAttribute(panel, 2, ATTR_CALLBACK_NAME, &name), 0);
    EXPECT_EQ(name, "NoSuchFunction");
}

TEST_F(Panels, ThePanelFolderCanBeSetByTheEnvironment) {
    rte::ui::SetPanelDirectory("");
    setenv("KORDAX_PANELS", KDX_UI_TEST_PANELS, 1);
    EXPECT_GT(LoadPanel(0, "UiTest.uir", 2), 0);
    // The variable is read again for a later load, not kept from the first one: the panel just
    // found is now missing.
    setenv("KORDAX_PANELS", "/nonexistent-folder", 1);
    EXPECT_EQ(LoadPanel(0, "UiTest.uir", 2), UIE_PANEL_NOT_FOUND);
    // The environment belongs to the whole process, so a value left here would reach the tests
    // that run next. The checks above are EXPECT, not ASSERT, so a failed one still gets to this
    // line.
    unsetenv("KORDAX_PANELS");
}

TEST_F(Panels, ThePanelFolderMayHaveAnyNameAndItsEntriesAnyCase) {
    TempFolder temp;
    const std::string folder = temp / "d\xC3\xA9p\xC3\xB4t";   // UTF-8 on the disk
    // Panel 2 of "UiTest.uir" is the file "UiTest/02.ui" below the panel folder. Here both the
    // subfolder and the extension are in another case than that.
    std::filesystem::create_directories(folder + "/uitest");
    std::filesystem::copy_file(KDX_UI_TEST_PANELS "/UiTest/02.ui", folder + "/uitest/02.UI");
    rte::ui::SetPanelDirectory(folder);
    EXPECT_GT(LoadPanel(0, "UiTest.uir", 2), 0);
    // Only panel 2 was copied. Panel 1 exists in the usual test folder, so finding it here would
    // mean the search had gone outside the folder set.
    EXPECT_EQ(LoadPanel(0, "UiTest.uir", 1), UIE_PANEL_NOT_FOUND);
}

// The tree is parent, child, grandChild, with other standing apart at the top level; discarding
// parent must take the first three and spare the last.
TEST_F(Panels, DiscardingAPanelDiscardsItsChildrenAndAnInvalidHandleIsHarmless) {
    const int parent = LoadSample();
    const int child = LoadPanel(parent, "UiTest.uir", 2);
    const int grandChild = NewPanel(child, "x", 0, 0, 20, 20);
    const int other = LoadPanel(0, "UiTest.uir", 2);
    ASSERT_GT(grandChild, 0);
    EXPECT_EQ(DiscardPanel(0), UIE_BAD_PANEL_HANDLE);
    EXPECT_EQ(DiscardPanel(-1), UIE_BAD_PANEL_HANDLE);
    EXPECT_EQ(DiscardPanel(parent), 0);
    EXPECT_EQ(rte::ui::sim::LivePanels(), std::vector<int>{other});
    EXPECT_EQ(DiscardPanel(child), UIE_BAD_PANEL_HANDLE);
    // A control call on a discarded panel reports the panel handle, before anything about the
    // control.
    EXPECT_EQ(SetCtrlVal(child, 3, 1), UIE_BAD_PANEL_HANDLE);
}

TEST_F(Panels, PositionsAreTheResourcesOrGivenOrCentred) {
    // Height comes first, then width: the centred top below is worked out from 768.
    user.SetScreen(768, 1024);
    const int dialog = LoadPanel(0, "UiTest.uir", 2);   // the resource places it at 40, 30
    int top = 0, left = 0, width = 0, height = 0;
    GetPanelAttribute(dialog, ATTR_TOP, &top);
    GetPanelAttribute(dialog, ATTR_LEFT, &left);
    EXPECT_EQ(top, 40);
    EXPECT_EQ(left, 30);
    GetPanelAttribute(dialog, ATTR_WIDTH, &width);
    GetPanelAttribute(dialog, ATTR_HEIGHT, &height);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 104);
    // Centred on the screen on one axis, given on the other.
    EXPECT_EQ(SetPanelPos(dialog, VAL_AUTO_CENTER, 7), 0);
    GetPanelAttribute(dialog, ATTR_TOP, &top);
    GetPanelAttribute(dialog, ATTR_LEFT, &left);
    // (768 - 104) / 2 = 332.
    EXPECT_EQ(top, (768 - 104) / 2);
    EXPECT_EQ(left, 7);

    // A child panel is placed in its parent's client area; its size counts its frame.
    const int parent = NewPanel(0, "parent", 0, 0, 400, 600);
    // Without a frame the child would sit at top (400 - 100) / 2 = 150 and left (600 - 200) / 2 =
    // 200. Its frame makes it larger and so moves it up and left by an amount not fixed here,
    // hence ranges instead of exact values.
    const int child = NewPanel(parent, "child", VAL_AUTO_CENTER, VAL_AUTO_CENTER, 100, 200);
    GetPanelAttribute(child, ATTR_TOP, &top);
    GetPanelAttribute(child, ATTR_LEFT, &left);
    EXPECT_GT(top, 130);
    EXPECT_LT(top, 150);
    EXPECT_GT(left, 190);
    EXPECT_LE(left, 200);
    SetPanelPos(child, 10, 20);
    GetPanelAttribute(child, ATTR_TOP, &top);
    GetPanelAttribute(child, ATTR_LEFT, &left);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(left, 20);
}

TEST_F(Panels, PanelAttributesReadBackAsSet) {
    const int panel = NewPanel(0, "Bureau", 0, 0, 300, 500);
    EXPECT_EQ(SetPanelAttribute(panel, ATTR_BACKCOLOR, 0x123456), 0);
    EXPECT_EQ(SetPanelAttribute(panel, ATTR_TITLEBAR_VISIBLE, 0), 0);
    // \xE9 is "é" as a single byte in code page 1252; the title must come back in those same
    // bytes, not as UTF-8.
    EXPECT_EQ(SetPanelAttribute(panel, ATTR_TITLE, "Titre \xE9t\xE9"), 0);
    EXPECT_EQ(SetPanelAttribute(panel, ATTR_HEIGHT, 105), 0);
    int value = 0;
    std::string title;
    GetPanelAttribute(panel, ATTR_BACKCOLOR, &value);
    EXPECT_EQ(value, 0x123456);
    GetPanelAttribute(panel, ATTR_TITLEBAR_VISIBLE, &value);
    EXPECT_EQ(value, 0);
    GetPanelAttribute(panel, ATTR_HEIGHT, &value);
    EXPECT_EQ(value, 105);
    GetPanelAttribute(panel, ATTR_TITLE, &title);
    EXPECT_EQ(title, "Titre \xE9t\xE9");
    EXPECT_EQ(SetPanelAttribute(panel, ATTR_DIMMED, 1), 0);
    GetPanelAttribute(panel, ATTR_DIMMED, &value);
    EXPECT_EQ(value, 1);
    // Two different refusals: an attribute that a panel does not have, then one it has but given
    // an int where it takes a string.
    EXPECT_EQ(SetPanelAttribute(panel, ATTR_MAX_VALUE, 1), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetPanelAttribute(panel, ATTR_TITLE, 3), UIE_TYPE_MISMATCH);
}

TEST_F(Panels, TheActivePanelFollowsDisplayPopupsAndHiding) {
    EXPECT_EQ(GetActivePanel(), 0);
    const int a = NewPanel(0, "a", 0, 0, 100, 100);
    const int b = NewPanel(0, "b", 0, 0, 100, 100);
    EXPECT_EQ(GetActivePanel(), 0);   // loaded, not shown
    DisplayPanel(a);
    EXPECT_EQ(GetActivePanel(), a);
    DisplayPanel(b);
    EXPECT_EQ(GetActivePanel(), b);
    SetActivePanel(a);
    EXPECT_EQ(GetActivePanel(), a);
    // Hiding the active panel hands activation to b, which is still displayed.
    HidePanel(a);
    EXPECT_EQ(GetActivePanel(), b);
    const int popup = LoadPanel(b, "UiTest.uir", 2);
    InstallPopup(popup);
    EXPECT_EQ(GetActivePanel(), popup);
    EXPECT_EQ(rte::ui::sim::TopPopup(), popup);
    // The popup is discarded while still installed, so discarding must also take it off the popup
    // stack and give activation back to b.
    DiscardPanel(popup);
    EXPECT_EQ(rte::ui::sim::TopPopup(), 0);
    EXPECT_EQ(GetActivePanel(), b);
    DiscardPanel(b);
    // Panel a is still loaded but hidden, so it does not become active.
    EXPECT_EQ(GetActivePanel(), 0);
}

TEST_F(Panels, AChildPanelIsShownOnlyWithItsParentUnlessItIsAPopup) {
    const int parent = NewPanel(0, "parent", 0, 0, 300, 300);
    const int child = NewPanel(parent, "child", 10, 10, 50, 50);
    // Displaying a child of a hidden parent shows nothing yet, but the request is remembered: the
    // child appears with its parent below, without a second call.
    DisplayPanel(child);
    EXPECT_FALSE(rte::ui::sim::PanelShown(child));
    DisplayPanel(parent);
    EXPECT_TRUE(rte::ui::sim::PanelShown(child));
    HidePanel(parent);
    EXPECT_FALSE(rte::ui::sim::PanelShown(child));
    // A popup is a window of its own, over its parent even when that one is hidden.
    InstallPopup(child);
    EXPECT_TRUE(rte::ui::sim::PanelShown(child));
}

}  // namespace
