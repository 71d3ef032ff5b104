#pragma once
// The script statements that keep data files: open, create, delete and
// close files, move numbers, text records and bytes at the file's position,
// and choose files and folders with the system dialogs. Each command that
// reaches a file leaves its File Manager result code in FileError.
//
// Formats, the same on any host: a number is an 8-byte IEEE double, least
// significant byte first; a text record is 255 bytes, the text's bytes then
// zero bytes; a byte is the value truncated toward zero, modulo 256.

namespace lv6 {

void RegisterFileStatements();

// Closes every file a script opened and left open. Only the files scripts
// opened are theirs to use: a reference number of another part of the
// player answers -51 to the file statements. Called at the run stop.
void CloseScriptFiles();

}  // namespace lv6
