#include "player/authoring/commands/print_screenshot_panels.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_input.h"
#include "player/authoring/commands/command_panels.h"
#include "player/model/file_dialogs.h"
#include "player/model/interface_drawing.h"
#include "player/model/message_table.h"
#include "player/model/scenario.h"
#include "player/model/skin_controls.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

namespace print_screenshot_panels_impl {
namespace {

constexpr std::uint16_t kPrintType = 30;
constexpr std::uint16_t kScreenshotType = 31;
constexpr std::int16_t kPanelList = 2129;
constexpr std::int16_t kFileUnitEntry = 1;
constexpr std::int16_t kDialogEntry = 2;
constexpr std::int16_t kOwnAreaEntry = 3;
constexpr std::int16_t kAreaTitleEntry = 4;
constexpr std::int16_t kLeftUnitEntry = 5;

struct ImageFormat {
    const char* name;
    const char* extension;
    std::string_view filter;
};

// The formats the screenshot command writes, by parameter 9; the filters
// are those the command's own save dialog offers.
constexpr std::array<ImageFormat, 4> kFormats = {{
    {"JPG", "jpg", tbx::FilterList("Jpeg file (.jpg)\0*.jpg\0")},
    {"TIFF", "tiff", tbx::FilterList("Tiff file (.tiff)\0*.tiff\0")},
    {"BMP", "bmp", tbx::FilterList("Bmp file (.bmp)\0*.bmp\0")},
    {"PCT", "pct", tbx::FilterList("Pct file (.pct)\0*.pct\0")},
}};

const ImageFormat* FormatOf(std::int32_t value) {
    return value < 0 || value >= static_cast<std::int32_t>(kFormats.size()) ? nullptr
                                                                             : &kFormats[static_cast<std::size_t>(value)];
}

const PanelControlRow* RowOfLaid(const LaidPanelControl& c) {
    const CommandPanelDefinition* d = FindCommandPanel(EditedCommand.Type());
    if (!d || c.row < 0 || static_cast<std::size_t>(c.row) >= d->rows.size()) return nullptr;
    return &d->rows[static_cast<std::size_t>(c.row)];
}

// A value field labelled by entry k of its row's list.
void DrawLabelledField(const LaidPanelControl& c) {
    const PanelControlRow* row = RowOfLaid(c);
    const std::string label = row ? GetMessageText(static_cast<std::int16_t>(row->k), PanelRowList(*row)) : std::string();
    DrawValueField(&c.rect, c.text, label, 0, -1);
}

// A rectangle field: the word as a whole number, its unit text (entry k of
// the list) standing for a caption.
const PanelCustomControl kRectangleField{
    [](const PanelControlRow& row, LaidPanelControl& laid) {
        laid.text = std::to_string(PanelWord(EditedCommand, row.binding));
    },
    DrawLabelledField,
    [](const LaidPanelControl& c, const PanelControlRow& row, tbx::Point) {
        if (const std::optional<double> typed = CommandEditorEditNumber(c.rect, c.text))
            ChangePanelWord(row.binding, RealParamWord(*typed));
    },
};

// The format popup, captioned by a word of its own.
const PanelCustomControl kFormatPopup{
    [](const PanelControlRow& row, LaidPanelControl& laid) {
        const ImageFormat* format = FormatOf(PanelWord(EditedCommand, row.binding));
        laid.text = format ? format->name : "";
        laid.caption = "Type";
        laid.captionRect = tbx::MakeRect(laid.rect.left - 95, laid.rect.top, laid.rect.left - 5, laid.rect.bottom);
    },
    [](const LaidPanelControl& c) { DrawSkinPopupMenu(&c.rect, c.text); },
    [](const LaidPanelControl& c, const PanelControlRow& row, tbx::Point) {
        std::vector<std::pair<std::string, std::int32_t>> items;
        for (std::size_t i = 0; i < kFormats.size(); ++i) items.emplace_back(kFormats[i].name, static_cast<std::int32_t>(i));
        if (const std::optional<std::int32_t> chosen = ChoosePanelItem(c.rect, items))
            ChangePanelWord(row.binding, *chosen);
    },
};

// The name the save dialog proposes: the file the command names, else the
// one the command itself would propose.
std::string ProposedName(const ImageFormat* format) {
    const std::string& path = EditedCommand.TextParam();
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!name.empty()) return name;
    return format ? std::string("screeenshot.") + format->extension : std::string("screeenshot");
}

// The file field: empty while the command asks for its file when it runs.
const PanelCustomControl kFileField{
    [](const PanelControlRow&, LaidPanelControl& laid) {
        laid.text = EditedCommand.P(2) == 1 ? std::string() : EditedCommand.TextParam();
    },
    DrawLabelledField,
    [](const LaidPanelControl&, const PanelControlRow&, tbx::Point) {
        const ImageFormat* format = FormatOf(EditedCommand.P(9));
        tbx::FSSpec spec;
        if (!ChooseSaveFile(format ? format->filter : std::string_view(), spec, ProposedName(format).c_str())) return;
        std::string path;
        if (tbx::FSSpecToNativePathName(spec, path) != tbx::noErr || path == EditedCommand.TextParam()) return;
        ChangeEditedCommand([path](CommandRecord& r) { r.SetTextParam(path); });
    },
};

// The own-area box, its title entry k. Switched on, the command keeps the
// right and bottom its fields showed (the document's size): the drawing
// wrote them into the working copy only, and the stored command would keep
// stale ones.
const PanelCustomControl kOwnAreaBox{
    [](const PanelControlRow& row, LaidPanelControl& laid) {
        laid.state = EditedCommand.P(3) == 1 ? 2 : 0;
        laid.text = GetMessageText(static_cast<std::int16_t>(row.k), PanelRowList(row));
    },
    [](const LaidPanelControl& c) { DrawSkinToggle(&c.rect, c.state, c.text, 0); },
    [](const LaidPanelControl&, const PanelControlRow&, tbx::Point) {
        if (EditedCommand.P(3) == 1) {
            ChangePanelWord(BindParam(3), 0);
            return;
        }
        const std::int32_t right = TheScenario.DocumentWidth;
        const double bottom = TheScenario.DocumentHeight;
        ChangeEditedCommand([right, bottom](CommandRecord& r) {
            r.SetP(3, 1);
            r.SetP(6, right);
            r.SetRealParam(bottom);
        });
    },
};

PanelRect At(int left, int top, int right, int bottom) {
    return {FromL(static_cast<std::int16_t>(left)), FromT(static_cast<std::int16_t>(top)),
            FromL(static_cast<std::int16_t>(right)), FromT(static_cast<std::int16_t>(bottom))};
}


PanelControlRow Custom(const PanelCustomControl& control, PanelRect rect, PanelBinding binding, std::int16_t k) {
    PanelControlRow row = PanelRow(kPanelCustom, rect, binding);
    row.custom = &control;
    row.k = k;
    return row;
}

// While the command keeps no area of its own, its right and bottom are the
// document's size.
void DocumentSizeUnlessOwnArea(CommandRecord& c) {
    if (c.P(3) == 1) return;
    c.SetP(6, TheScenario.DocumentWidth);
    c.SetRealParam(TheScenario.DocumentHeight);
}

// The own-area box at boxTop, and the group of the four rectangle fields
// from groupTop.
void AddArea(CommandPanelDefinition& d, int boxTop, int groupTop) {
    d.rows.push_back(Custom(kOwnAreaBox, At(80, boxTop, 180, boxTop + 16), BindParam(3), kOwnAreaEntry));
    d.rows.push_back(PanelRow(kPanelGroupBox, {FromL(20), FromT(static_cast<std::int16_t>(groupTop)), FromR(-20),
                                          FromT(static_cast<std::int16_t>(groupTop + 70))},
                         PanelBinding{}, kAreaTitleEntry));
    const int row1 = groupTop + 10;
    const int row2 = groupTop + 40;
    d.rows.push_back(Custom(kRectangleField, At(80, row1, 140, row1 + 20), BindParam(4), kLeftUnitEntry));
    d.rows.push_back(Custom(kRectangleField, At(80, row2, 140, row2 + 20), BindParam(5), kLeftUnitEntry + 1));
    d.rows.push_back(Custom(kRectangleField, At(230, row1, 290, row1 + 20), BindParam(6), kLeftUnitEntry + 2));
    d.rows.push_back(Custom(kRectangleField, At(230, row2, 290, row2 + 20), kBindReal, kLeftUnitEntry + 3));
}

CommandPanelDefinition PrintPanel() {
    CommandPanelDefinition d;
    d.list = kPanelList;
    d.beforeDraw = DocumentSizeUnlessOwnArea;
    d.rows.push_back(PanelRow(kPanelCheckBox, At(80, 37, 200, 53), BindParam(2), kDialogEntry));
    AddArea(d, 150, 65);
    return d;
}

CommandPanelDefinition ScreenshotPanel() {
    CommandPanelDefinition d;
    d.list = kPanelList;
    d.beforeDraw = DocumentSizeUnlessOwnArea;
    d.rows.push_back(Custom(kFormatPopup, At(100, 68, 170, 88), BindParam(9), 0));
    d.rows.push_back(Custom(kFileField, {FromL(100), FromT(10), FromR(-60), FromT(30)}, kBindText, kFileUnitEntry));
    d.rows.push_back(PanelRow(kPanelCheckBox, At(100, 42, 200, 58), BindParam(2), kDialogEntry));
    AddArea(d, 180, 95);
    return d;
}

}  // namespace
}  // namespace print_screenshot_panels_impl

using namespace print_screenshot_panels_impl;

void RegisterPrintScreenshotPanels() {
    RegisterCommandPanel(kPrintType, PrintPanel());
    RegisterCommandPanel(kScreenshotType, ScreenshotPanel());
}

void LayoutPrintScreenPanel(tbx::Rect P) { LayoutCommandPanel(kPrintType, P); }
void DrawPrintScreenPanel(tbx::Rect P) { DrawCommandPanel(kPrintType, P); }
void LayoutScreenshotPanel(tbx::Rect P) { LayoutCommandPanel(kScreenshotType, P); }
void DrawScreenshotPanel(tbx::Rect P) { DrawCommandPanel(kScreenshotType, P); }

}  // namespace lv6
