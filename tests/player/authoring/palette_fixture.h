#pragma once
// The palette's tests: an edited document in the editing frame over the
// host layer's model windows, with the message table and the interface
// pictures loaded, the palette's place at (700, 20) and the scene
// window's at (20, 20); everything put back afterwards.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/stage/scene_window.h"
#include "player/model/interface_resources.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/snapshot_files.h"
#include "player/shell/editor_frame.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace palettefix {

inline std::uint32_t At(const tbx::PixMap* pixels, int h, int v) { return tbx::ReadPixel(pixels, h, v) & 0xFFFFFF; }

// The person: the pointer stays where it is put, the button is down for
// `held` reads, beeps are counted.
class PaletteUser final : public tbx::UserBackend {
public:
    int ShowMessageBox(const tbx::MessageBoxRequest&) override { return 1; }
    void SetCursorShape(tbx::CursorShape) override {}
    void SetCursorVisible(bool) override {}
    void Beep() override { ++beeps; }
    bool IsKeyDown(tbx::Key key) override { return key == tbx::Key::MouseButton && reads++ < held; }
    tbx::Point PointerPosition() override { return pointer; }
    tbx::ScreenMetrics Screen() override { return screen; }

    tbx::ScreenMetrics screen;
    tbx::Point pointer;
    int held = 0;
    int reads = 0;
    int beeps = 0;
};

class PaletteFrameTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        editorfix::ResetEditor();
        lv6::SetAuthoring(&Services());
        ASSERT_TRUE(lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt"));
        ASSERT_GT(lv6::LoadInterfaceResourcesFrom(std::string(LV6_RUNTIME_DIR) + "/Modules/Interface"), 0);
        screenId_ = editorfix::MakeEditedDocument();
        ASSERT_NE(screenId_, -1);
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, tbx::MakeRect(700, 20, 951, 491), lv6::kPaletteWindowRect);
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, tbx::MakeRect(20, 20, 420, 340), 1);
        lv6::RegisterSceneWindowClass();
        ASSERT_TRUE(frame.Open("Frame", tbx::MakeRect(0, 0, 1024, 768), lv6::EditorMenus(), lv6::EditorCommand));
        lv6::SetEditorWindows(&frame);
    }
    void TearDown() override {
        tbx::SetPort(nullptr);
        lv6::SetEditorWindows(nullptr);
        frame.Close();
        editorfix::ResetEditor();
        tbx::ResetHostWindows();
        lv6::SetAuthoring(&seams);
        lv6::SetModelLists(&seams);
        lv6::UnloadInterfaceResources();
        lv6::UnloadMessageTable();
        lv6::DocumentOpen = 0;
        lv6::PlayerMode = 1;
        lv6::DisposeUndoFile();
        lv6::DeleteSnapshotFile();
        lv6::ResetSnapshotFiles();
        tbx::SetPreferencesFolderOverride("");
        ScenarioTest::TearDown();
    }
    // The services the test installs: the editor's unless it fakes some.
    virtual lv6::AuthoringServices& Services() { return authoring; }

    static void Drain() {
        tbx::MSG m;
        for (int i = 0; i < 200 && tbx::PeekHostMessage(&m, true); ++i) tbx::DispatchHostMessage(m);
    }
    // The media browser shown, with that media alone selected (-1 none).
    static void OpenBrowserSelecting(std::int16_t media) {
        if (!lv6::MediaBrowserWindowIsOpen()) lv6::EditorCommand(lv6::kMenuMediaBrowser);
        Drain();
        for (std::int16_t i = 0; i <= lv6::TheScenario.LastMediaIndex; ++i)
            lv6::MediaListAt(i).SetBrowserSelected(i == media ? 1 : 0);
    }
    static tbx::HWND Window() { return lv6::EditorFrame::HandleOf(lv6::Palette().window); }

    lv6::EditorFrame frame;
    lv6::EditorAuthoringServices authoring;
    std::int16_t screenId_ = -1;
};

}  // namespace palettefix
