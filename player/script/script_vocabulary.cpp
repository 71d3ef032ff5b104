#include "player/script/script_vocabulary.h"

namespace lv6 {

namespace {
const std::string kEmpty;
}

void InitScriptVocabulary() {}
void ResetScriptVocabulary() {}
std::function<void()>& PenResetHook() {
    static std::function<void()> hook;
    return hook;
}
std::int16_t CountCommandKeywords() { return -1; }
const std::string& CommandKeyword(std::int16_t) { return kEmpty; }
void GetCommandKeyword(std::int16_t, char* buffer) { buffer[0] = 0; }
std::int16_t CountValueKeywords() { return 0; }
const std::string& ValueKeyword(std::int16_t) { return kEmpty; }
void GetValueKeyword(std::int16_t, char* buffer) { buffer[0] = 0; }
char* GetVocabularyString(std::int16_t, std::int16_t, char* buffer) { return buffer; }
std::string& GetVocabularyString(std::int16_t, std::int16_t, std::string& buffer) { return buffer; }
std::int16_t FindCommandCode(std::string_view) { return 0; }
std::int16_t FindValueKeyword(std::string_view) { return 0; }

}  // namespace lv6
