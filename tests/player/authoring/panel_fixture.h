#pragma once
// What the parameter panels' tests share: the content box they lay panels
// in, a message table whose texts name their list and entry ("L2101E4"),
// so that what a control shows is read without glyphs, and a person whose
// button stays down while pointer positions are queued.

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_panels.h"
#include "player/model/command_records.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/snapshot_files.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace panelfix {

// l 10, t 20, r 590, b 380.
inline const tbx::Rect kBox = tbx::MakeRect(10, 20, 590, 380);

inline std::string Text(int list, int entry) { return "L" + std::to_string(list) + "E" + std::to_string(entry); }

// Entries 1 to `entries` of each list.
inline std::string FixtureMessages(std::initializer_list<int> lists, int entries = 20) {
    std::string text;
    for (const int list : lists) {
        text += "@ " + std::to_string(list) + "\n";
        for (int entry = 1; entry <= entries; ++entry) text += std::to_string(entry) + ": " + Text(list, entry) + "\n";
    }
    return text;
}

// Beeps counted; each read of the button moves the pointer to the next
// queued position, the button up once they are used.
class PanelUser final : public tbx::UserBackend {
public:
    int ShowMessageBox(const tbx::MessageBoxRequest&) override { return 1; }
    void SetCursorShape(tbx::CursorShape) override {}
    void SetCursorVisible(bool) override {}
    void Beep() override { ++beeps; }
    bool IsKeyDown(tbx::Key key) override {
        if (key != tbx::Key::MouseButton || path.empty()) return false;
        pointer = path.front();
        path.pop_front();
        return true;
    }
    tbx::Point PointerPosition() override { return pointer; }
    tbx::ScreenMetrics Screen() override { return {}; }

    std::deque<tbx::Point> path;
    tbx::Point pointer;
    int beeps = 0;
};

// The person's answers to popups, edit boxes and file dialogs, queued by
// the test; a press fixture takes them beside its panel fixture.
struct ScriptedInput {
    PanelUser user;
    tbx::ScopedUserBackend userScope{user};
    tbx::ScriptedPopupMenus popups;
    tbx::ScopedPopupMenuBackend popupScope{popups};
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend boxScope{boxes};
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend dialogScope{dialogs};
};

// A document in editing mode with its screen in the editor, a 600 x 400
// port as the command editor's, the authoring services, the test's message
// table and panels; everything put back afterwards.
class PanelTest : public lv6test::ScenarioTest {
protected:
    virtual std::string Messages() const = 0;
    virtual void RegisterPanels() = 0;
    virtual void ForgetPanels() = 0;

    void SetUp() override {
        ScenarioTest::SetUp();
        editorfix::ResetEditor();
        lv6::ResetCommandEditor();
        lv6::SetAuthoring(&authoring);
        ASSERT_TRUE(lv6::LoadMessageTableText(Messages()));
        RegisterPanels();
        screenId = editorfix::MakeEditedDocument();
        ASSERT_NE(screenId, -1);
        lv6::EditorScreenId = screenId;
        lv6::CommandEditor().port = world.get();
        tbx::SetPort(world.get());
    }
    void TearDown() override {
        tbx::SetPort(nullptr);
        ForgetPanels();
        lv6::ResetCommandEditor();
        lv6::CommandEditor().port = nullptr;
        editorfix::ResetEditor();
        lv6::SetAuthoring(&seams);
        lv6::SetModelLists(&seams);
        lv6::UnloadMessageTable();
        lv6::DisposeUndoFile();
        lv6::DeleteSnapshotFile();
        lv6::ResetSnapshotFiles();
        tbx::SetPreferencesFolderOverride("");
        lv6::PlayerMode = 1;
        ScenarioTest::TearDown();
    }

    // An object of the editor's screen.
    std::uint16_t Object(const std::string& name) {
        lv6::ObjectRecord* o =
            lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId), tbx::MakeRect(0, 0, 10, 10), false, false);
        EXPECT_NE(o, nullptr);
        if (!o) return 0xFFFF;
        o->SetName(name);
        return o->Id();
    }
    // The change on the working copy and on the list's record.
    static void SetBoth(const std::function<void(lv6::CommandRecord&)>& change) {
        change(lv6::EditedCommand);
        change(lv6::CommandListAt(lv6::EditedCommandIndex));
    }
    static std::int16_t AddMedia(std::uint16_t id, std::uint16_t kind, const std::string& name) {
        const std::int16_t index = ++lv6::TheScenario.LastMediaIndex;
        lv6::MediaRecord& media = lv6::MediaListAt(index);
        media.Clear();
        media.SetId(id);
        media.SetKind(kind);
        media.SetName(name);
        return index;
    }
    // The model's own undo file, to count the snapshots.
    void UseUndo() {
        lv6::SetModelLists(nullptr);
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
    }

    lv6::EditorAuthoringServices authoring;
    std::int16_t screenId = -1;
    tbx::ScopedGWorld world{tbx::MakeRect(0, 0, 600, 400), 32};
};

}  // namespace panelfix
