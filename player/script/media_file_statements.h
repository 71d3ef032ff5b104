#pragma once
// The script statements that download, copy and delete media files.

namespace lv6 {

void RegisterMediaFileStatements();

}  // namespace lv6
