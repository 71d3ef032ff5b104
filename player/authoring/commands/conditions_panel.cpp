// TEMPORARY stand-in: the description and layout only.
#include "player/authoring/commands/conditions_panel.h"

namespace lv6 {

namespace {
ConditionsPanelRects g_conditionsRects;
}

TriggerDescriptionRecord TriggerDescription;
const std::array<const char*, 7> ConditionOperatorTexts{"", "=", "<>", "<=", ">=", "<", ">"};

const ConditionsPanelRects& ConditionsPanelLayout() { return g_conditionsRects; }
void LayoutConditionsPanel(tbx::Rect) {}
void DrawConditionsPanel(tbx::Rect) {}
void FillTriggerDescription(const CommandRecord&) {}
bool ConditionsPanelPress(tbx::Point) { return false; }

}  // namespace lv6
