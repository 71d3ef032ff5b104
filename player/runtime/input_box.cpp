#include "player/runtime/input_box.h"

#include "player/model/object_records.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/toolbox/user.h"

namespace lv6 {

bool RunInputBox(std::int16_t objectIndex, std::string& text) {
    if (!IsObjectIndex(objectIndex)) return false;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const std::int16_t stringIndex = StringIndexFromId(object.TextId());
    if (stringIndex < 0 || StyleIndexFromId(StringListAt(stringIndex).StyleId()) < 0) return false;

    tbx::TextEntryRequest request;
    // The scene is drawn at the window's origin, so its rectangles are the
    // window's.
    request.rect = object.Bounds();
    request.text = text.substr(0, kInputBoxTextLength);
    request.maxLength = kInputBoxTextLength;
    std::string typed;
    if (!tbx::User().EnterText(request, typed)) return false;
    text = typed.substr(0, kInputBoxTextLength);
    return true;
}

}  // namespace lv6
