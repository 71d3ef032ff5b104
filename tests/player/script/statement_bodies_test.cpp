// Every statement has a body, but those whose bodies come with work still
// to be built: the media and message statements, and the data, program,
// window and system statements. A body that lands without its name leaving
// these lists, or a statement that loses its body, fails here.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"

namespace statement_bodies_test {
namespace {

const std::set<std::string> kMediaAndMessageStatements = {
    "SetMediaFileURL", "SetMediaInternetURL",
    "Message", "StopMessage",
    "CreateMenu", "LaunchURL", "GetDBFileString", "FindDBFileLine", "SaveCurrentState", "RestoreCurrentState",
};

const std::set<std::string> kDataAndSystemStatements = {
    "ldb_select_db", "ldb_select_mediadb",
    "ldb_getlineelement", "ldb_close_db", };

TEST(StatementBodies, EveryStatementHasABodyButThoseStillToBeBuilt) {
    lv6::InitScriptVocabulary();
    lv6::RegisterEngineStatements();
    for (std::int16_t code = 1; code <= 269; ++code) {
        const std::string& name = lv6::CommandKeyword(code);
        ASSERT_FALSE(name.empty()) << code;
        const bool waiting = kMediaAndMessageStatements.count(name) + kDataAndSystemStatements.count(name) > 0;
        EXPECT_NE(lv6::HasStatementBody(code), waiting) << code << " " << name;
    }
}

}  // namespace
}  // namespace statement_bodies_test
