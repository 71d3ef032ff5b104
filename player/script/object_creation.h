#pragma once
// The script statements that create objects while playing, copy one under a
// new name and delete what was made so.

namespace lv6 {

void RegisterObjectCreationStatements();

}  // namespace lv6
