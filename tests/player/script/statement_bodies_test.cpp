// Every statement of the vocabulary has a body: a keyword that loses its
// body, or a new one that comes without, fails here.

#include <string>

#include <gtest/gtest.h>

#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"

namespace statement_bodies_test {
namespace {

TEST(StatementBodies, EveryStatementHasABody) {
    lv6::InitScriptVocabulary();
    lv6::RegisterEngineStatements();
    for (std::int16_t code = 1; code <= 269; ++code) {
        const std::string& name = lv6::CommandKeyword(code);
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_TRUE(lv6::HasStatementBody(code)) << code << " " << name;
    }
    EXPECT_FALSE(lv6::HasStatementBody(270));
}

}  // namespace
}  // namespace statement_bodies_test
