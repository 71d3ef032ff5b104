/*
 * Stands in for five services of the player at once and notes each call as a line of text, the
 * name followed by the arguments worth checking. Some calls end there; others go on to the base
 * class, whose result is returned. Tests then look through the calls with CountOf and
 * CallsStartingWith. The wording and spacing of a line are thus what tests compare against, and
 * changing them changes what the tests must expect.
 */
#include "support/player/seam_recorder.h"

#include <algorithm>

namespace lv6test {

namespace {

// Taking a long makes small types print as numbers: a bool true gives "1" and a byte of 65 gives
// "65", not a letter.
std::string N(long v) { return std::to_string(v); }

// The order is top, left, bottom, right, without spaces, so a rectangle stays one word of its
// line: 320 wide and 240 high at the origin gives "0,0,240,320".
std::string R(const tbx::Rect& r) {
    return N(r.top) + "," + N(r.left) + "," + N(r.bottom) + "," + N(r.right);
}

}  // namespace

// Members are built before this body runs, so a call arriving through a service just installed
// finds them ready.
SeamRecorder::SeamRecorder() {
    lv6::SetSceneRuntime(this);
    lv6::SetPlayerShell(this);
    lv6::SetScriptEngine(this);
    lv6::SetAuthoring(this);
    lv6::SetModelLists(this);
}

SeamRecorder::~SeamRecorder() {
    // Each service is checked on its own, because a test may have put another object in place of
    // one of them; that one is left installed.
    if (&lv6::SceneRuntime() == this) lv6::SetSceneRuntime(nullptr);
    if (&lv6::PlayerShell() == this) lv6::SetPlayerShell(nullptr);
    if (&lv6::ScriptEngine() == this) lv6::SetScriptEngine(nullptr);
    if (&lv6::Authoring() == this) lv6::SetAuthoring(nullptr);
    if (&lv6::ModelLists() == this) lv6::SetModelLists(nullptr);
}

// The whole line must match, arguments included: "UpdateMenus" is counted, but "UpdateSceneWindow"
// alone finds nothing, since its lines end with the mask.
std::size_t SeamRecorder::CountOf(std::string_view call) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

// Returns copies in call order. A prefix can catch longer names too: "ReadWindowSkinSettings" also
// finds the lines of ReadWindowSkinSettingsPacked, while a space at its end keeps those out. An
// empty prefix returns all lines.
std::vector<std::string> SeamRecorder::CallsStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

void SeamRecorder::ClearThumbnailCache() { Note("ClearThumbnailCache"); }
void SeamRecorder::RefreshScreenThumbnail(std::uint16_t screenId) { Note("RefreshScreenThumbnail " + N(screenId)); }
void SeamRecorder::RemoveScreenThumbnail(std::uint16_t screenId) { Note("RemoveScreenThumbnail " + N(screenId)); }
bool SeamRecorder::CanImportAsPicture(const tbx::FSSpec& spec) {
    Note("CanImportAsPicture " + tbx::SpecName(spec));
    // The class name in front is needed: a plain call would come back to this override and never
    // end.
    return lv6::SceneRuntimeServices::CanImportAsPicture(spec);
}
bool SeamRecorder::CanImportAsMovie(const tbx::FSSpec& spec) {
    Note("CanImportAsMovie " + tbx::SpecName(spec));
    return lv6::SceneRuntimeServices::CanImportAsMovie(spec);
}
tbx::Rect SeamRecorder::GetHtmlMediaBounds(std::int16_t mediaIndex) {
    // Noted before the base class runs, so calls it makes through these services come later in the
    // list.
    Note("GetHtmlMediaBounds " + N(mediaIndex));
    return lv6::SceneRuntimeServices::GetHtmlMediaBounds(mediaIndex);
}

void SeamRecorder::UpdateMenus() { Note("UpdateMenus"); }
void SeamRecorder::CloseSceneWindow() { Note("CloseSceneWindow"); }
void SeamRecorder::ClearSceneAuxList() { Note("ClearSceneAuxList"); }
void SeamRecorder::InvalidateSceneRect(const tbx::Rect& rect) { Note("InvalidateSceneRect " + R(rect)); }
void SeamRecorder::InvalidateOutlineRect(const tbx::Rect& rect) { Note("InvalidateOutlineRect " + R(rect)); }
void SeamRecorder::UpdateSceneWindow(std::int16_t mask) { Note("UpdateSceneWindow " + N(mask)); }
bool SeamRecorder::ReadWindowSkinSettingsPacked(lv6::MemoryStream& stream, std::int16_t byteOrderFlag) {
    // Only the byte-order flag is noted. The stream goes on by reference, so whatever the base
    // class reads from it has been read for the caller too.
    Note("ReadWindowSkinSettingsPacked " + N(byteOrderFlag));
    return lv6::PlayerShellServices::ReadWindowSkinSettingsPacked(stream, byteOrderFlag);
}
tbx::OSErr SeamRecorder::ReadWindowSkinSettings(std::int16_t refNum, std::int16_t byteOrderFlag) {
    // The file's reference number is left out of the line, so an expected line does not depend on
    // which number the file was given.
    Note("ReadWindowSkinSettings " + N(byteOrderFlag));
    return lv6::PlayerShellServices::ReadWindowSkinSettings(refNum, byteOrderFlag);
}
// Questions are noted like actions, so a test that compares the full list has to expect them as
// well.
bool SeamRecorder::HasWindowSkin() {
    Note("HasWindowSkin");
    return lv6::PlayerShellServices::HasWindowSkin();
}
std::uint16_t SeamRecorder::GetWindowSkinMediaId() {
    Note("GetWindowSkinMediaId");
    return lv6::PlayerShellServices::GetWindowSkinMediaId();
}
// Ends at the note, whereas ClearWindowSkin below also runs the base class.
void SeamRecorder::ReloadWindowSkin() { Note("ReloadWindowSkin"); }
void SeamRecorder::ClearWindowSkin() {
    Note("ClearWindowSkin");
    lv6::PlayerShellServices::ClearWindowSkin();
}
void SeamRecorder::OpenLoadProgress(std::int16_t steps) { Note("OpenLoadProgress " + N(steps)); }
void SeamRecorder::AdvanceLoadProgress(std::int16_t steps, std::string_view stepText, std::string_view title) {
    // The bar divides step text and title, which may both contain spaces. With both empty, two
    // steps give "AdvanceLoadProgress 2 " followed by " | ".
    Note("AdvanceLoadProgress " + N(steps) + " " + std::string(stepText) + " | " + std::string(title));
}
void SeamRecorder::CloseLoadProgress() { Note("CloseLoadProgress"); }
void SeamRecorder::ShowProgressWindow() { Note("ShowProgressWindow"); }
void SeamRecorder::DrawProgressWindow() { Note("DrawProgressWindow"); }
void SeamRecorder::DestroyProgressWindow() { Note("DestroyProgressWindow"); }
void SeamRecorder::ReleaseProgressPictures() { Note("ReleaseProgressPictures"); }

void SeamRecorder::TrimWhiteSpace(std::string& text) {
    // The text is not part of the line; the base class gets the caller's string itself and can
    // change it in place.
    Note("TrimWhiteSpace");
    lv6::ScriptEngineServices::TrimWhiteSpace(text);
}
void SeamRecorder::ClearDefineLines() {
    Note("ClearDefineLines");
    lv6::ScriptEngineServices::ClearDefineLines();
}
void SeamRecorder::SplitDefineText(std::string_view text) {
    // The text is noted whole, so any line breaks in it stay inside this one entry.
    Note("SplitDefineText " + std::string(text));
    lv6::ScriptEngineServices::SplitDefineText(text);
}
std::int32_t SeamRecorder::CountDefineLines() {
    Note("CountDefineLines");
    return lv6::ScriptEngineServices::CountDefineLines();
}
std::string SeamRecorder::GetDefineLine(std::int32_t n) {
    Note("GetDefineLine " + N(n));
    return lv6::ScriptEngineServices::GetDefineLine(n);
}

// The flag shows as 0 or 1: "RefreshOutline 1" when the items are kept.
void SeamRecorder::RefreshOutline(bool keepItems) { Note("RefreshOutline " + N(keepItems)); }
void SeamRecorder::DisposeIconLists() { Note("DisposeIconLists"); }
void SeamRecorder::CloseFrontEditingWindow() { Note("CloseFrontEditingWindow"); }
void SeamRecorder::KeepEditingWindowsShown() { Note("KeepEditingWindowsShown"); }
void SeamRecorder::CloseEditingWindows() { Note("CloseEditingWindows"); }
void SeamRecorder::ApplySceneDepth(std::uint8_t force) { Note("ApplySceneDepth " + N(force)); }
tbx::OSErr SeamRecorder::ReadGuides(std::int16_t refNum, std::int16_t byteOrderFlag) {
    Note("ReadGuides " + N(byteOrderFlag));
    return lv6::AuthoringServices::ReadGuides(refNum, byteOrderFlag);
}
void SeamRecorder::RedrawPaletteRect(const tbx::Rect& rect, std::uint8_t flag) {
    // The rectangle comes first and the flag after a space, as in "RedrawPaletteRect 0,0,10,20 1".
    Note("RedrawPaletteRect " + R(rect) + " " + N(flag));
}
bool SeamRecorder::IsMediaBrowserOpen() {
    Note("IsMediaBrowserOpen");
    return lv6::AuthoringServices::IsMediaBrowserOpen();
}
void SeamRecorder::ResetMediaBrowserScroll() { Note("ResetMediaBrowserScroll"); }
void SeamRecorder::InitMediaBrowser() { Note("InitMediaBrowser"); }
void SeamRecorder::DisposeMediaBrowser() { Note("DisposeMediaBrowser"); }
void SeamRecorder::MakeMediaThumbnail(std::uint16_t mediaId) { Note("MakeMediaThumbnail " + N(mediaId)); }

// From here down to GetMediaNaturalBounds each call is noted and then carried out by the base
// class, so tests that install the recorder still run the base class's list and command handling.
void SeamRecorder::InitMediaList() {
    Note("InitMediaList");
    lv6::ModelListServices::InitMediaList();
}
void SeamRecorder::DisposeMediaList() {
    Note("DisposeMediaList");
    lv6::ModelListServices::DisposeMediaList();
}
void SeamRecorder::InitCommandList() {
    Note("InitCommandList");
    lv6::ModelListServices::InitCommandList();
}
void SeamRecorder::DisposeCommandList() {
    Note("DisposeCommandList");
    lv6::ModelListServices::DisposeCommandList();
}
void SeamRecorder::InitScriptList() {
    Note("InitScriptList");
    lv6::ModelListServices::InitScriptList();
}
void SeamRecorder::DisposeScriptList() {
    Note("DisposeScriptList");
    lv6::ModelListServices::DisposeScriptList();
}
std::vector<std::uint16_t> SeamRecorder::CommandIdsOwnedBy(std::uint16_t scope, std::uint16_t ownerId) {
    Note("CommandIdsOwnedBy " + N(scope) + " " + N(ownerId));
    return lv6::ModelListServices::CommandIdsOwnedBy(scope, ownerId);
}
std::uint16_t SeamRecorder::DuplicateCommandRecord(std::uint16_t commandId) {
    // Holds the id of the command to copy; the id returned is not noted, so a test has to take it
    // from the result.
    Note("DuplicateCommandRecord " + N(commandId));
    return lv6::ModelListServices::DuplicateCommandRecord(commandId);
}
std::uint16_t SeamRecorder::CommandTrigger(std::uint16_t commandId) {
    Note("CommandTrigger " + N(commandId));
    return lv6::ModelListServices::CommandTrigger(commandId);
}
void SeamRecorder::PlaceCommand(std::uint16_t commandId, std::uint16_t scope, std::uint16_t ownerId,
                                std::uint16_t trigger) {
    // The numbers follow the parameter order: command, scope, owner, trigger. Command 7 with scope
    // 2, owner 1 and trigger 4 gives "PlaceCommand 7 2 1 4".
    Note("PlaceCommand " + N(commandId) + " " + N(scope) + " " + N(ownerId) + " " + N(trigger));
    lv6::ModelListServices::PlaceCommand(commandId, scope, ownerId, trigger);
}
void SeamRecorder::DeleteObjectCommands(std::uint16_t objectId) {
    Note("DeleteObjectCommands " + N(objectId));
    lv6::ModelListServices::DeleteObjectCommands(objectId);
}
void SeamRecorder::DeleteScreenCommands(std::uint16_t screenId) {
    Note("DeleteScreenCommands " + N(screenId));
    lv6::ModelListServices::DeleteScreenCommands(screenId);
}
void SeamRecorder::CopyObjectCommands(std::uint16_t fromObjectId, std::uint16_t toObjectId) {
    Note("CopyObjectCommands " + N(fromObjectId) + " " + N(toObjectId));
    lv6::ModelListServices::CopyObjectCommands(fromObjectId, toObjectId);
}
void SeamRecorder::GetMediaNaturalBounds(std::int16_t mediaIndex, tbx::Rect& bounds) {
    // The rectangle is left out because it is passed for the base class to fill in, and holds no
    // answer yet at this point.
    Note("GetMediaNaturalBounds " + N(mediaIndex));
    lv6::ModelListServices::GetMediaNaturalBounds(mediaIndex, bounds);
}
// The three undo calls end at the note and do not reach a base class, so a test can see when a
// snapshot was asked for but not what it would hold.
void SeamRecorder::CreateUndoFile() { Note("CreateUndoFile"); }
void SeamRecorder::DeleteUndoFile() { Note("DeleteUndoFile"); }
void SeamRecorder::SaveUndoSnapshot(std::uint32_t mask, std::uint16_t id) {
    // The mask is written in decimal, not hex: mask 0x10 with id 3 gives "SaveUndoSnapshot 16 3".
    Note("SaveUndoSnapshot " + N(static_cast<long>(mask)) + " " + N(id));
}

}  // namespace lv6test
