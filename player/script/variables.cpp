#include "player/script/variables.h"

#include <vector>

namespace lv6 {
namespace {

std::vector<ArrayRecord>& Arrays() {
    static std::vector<ArrayRecord> table;
    return table;
}

std::uint16_t g_currentObject = 65535;

}  // namespace

std::int32_t ArrayCount() { return static_cast<std::int32_t>(Arrays().size()); }
ArrayRecord& ArrayAt(std::int32_t index) {
    auto& table = Arrays();
    if (index < 0 || index >= ArrayCount()) return table.back();
    return table[static_cast<std::size_t>(index)];
}
ArrayRecord& LastArray() { return Arrays().back(); }
void AppendArray(const ArrayRecord& record) { Arrays().push_back(record); }
void ClearArrayTable() { Arrays().clear(); }
void RemoveScriptLocalVariables() {}

std::uint16_t CurrentScriptObject() { return g_currentObject; }
void SetCurrentScriptObject(std::uint16_t objectIndex) { g_currentObject = objectIndex; }

void RewriteScopedName(std::string&) {}
std::int32_t FindVariable(std::string&) { return -1; }
void Dim(std::string&) {}
void GlobalDim(std::string&) {}
std::int32_t FindObjectByName(std::string&) { return -1; }
std::int32_t FindObjectByNameOrValue(std::string_view) { return -1; }
std::int16_t ObjectIndexByName(std::string_view) { return -1; }
std::int32_t FindScenarioObject(std::string_view) { return -1; }
std::int16_t ObjectOfProperty(std::string_view) { return -1; }
std::int32_t MediaOfProperty(std::string_view) { return -1; }

}  // namespace lv6
