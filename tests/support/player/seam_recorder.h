/*
 * Gathers the calls made through five service interfaces into one list of strings, so a test can
 * compare order across services as well as within one. Overrides hand their text to Note, which
 * appends it to the list; a test then reads the list directly or asks CountOf, Called and
 * CallsStartingWith. Clearing between the setup and the step under test keeps the setup's calls
 * out of the answers. The recorder has to be constructed before the model code whose calls are
 * wanted runs.
 */
#pragma once
// A recording implementation of every seam of the model: each call is
// noted as its name followed by its arguments ("RefreshScreenThumbnail 3")
// and otherwise does what the default does. It installs itself while it
// lives, so a test sees which services the model asked for and in which
// order. A test may derive from it to answer differently.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/seams.h"

namespace lv6test {

class SeamRecorder : public lv6::SceneRuntimeServices,
                     public lv6::PlayerShellServices,
                     public lv6::ScriptEngineServices,
                     public lv6::AuthoringServices,
                     public lv6::ModelListServices {
public:
    SeamRecorder();
    ~SeamRecorder() override;
    // Installation is tied to one object's lifetime, and a copy would bring a second destructor to
    // it. Deleting these also suppresses the moves, so a recorder cannot be kept by value in a
    // growing vector.
    SeamRecorder(const SeamRecorder&) = delete;
    SeamRecorder& operator=(const SeamRecorder&) = delete;

    // Oldest first. It grows until cleared, so a reference or iterator into it may dangle after
    // the next noted call.
    std::vector<std::string> calls;
    void Clear() { calls.clear(); }
    std::size_t CountOf(std::string_view call) const;
    // Goes through CountOf, so the two agree on what counts as a match.
    bool Called(std::string_view call) const { return CountOf(call) > 0; }
    // The calls whose text starts with `prefix`, in order.
    std::vector<std::string> CallsStartingWith(std::string_view prefix) const;

    // Scene runtime
    void ClearThumbnailCache() override;
    void RefreshScreenThumbnail(std::uint16_t screenId) override;
    void RemoveScreenThumbnail(std::uint16_t screenId) override;
    bool CanImportAsPicture(const tbx::FSSpec& spec) override;
    bool CanImportAsMovie(const tbx::FSSpec& spec) override;
    tbx::Rect GetHtmlMediaBounds(std::int16_t mediaIndex) override;

    // Player shell
    void UpdateMenus() override;
    void CloseSceneWindow() override;
    void ClearSceneAuxList() override;
    void InvalidateSceneRect(const tbx::Rect& rect) override;
    void InvalidateOutlineRect(const tbx::Rect& rect) override;
    void UpdateSceneWindow(std::int16_t mask) override;
    bool ReadWindowSkinSettingsPacked(lv6::MemoryStream& stream, std::int16_t byteOrderFlag) override;
    tbx::OSErr ReadWindowSkinSettings(std::int16_t refNum, std::int16_t byteOrderFlag) override;
    bool HasWindowSkin() override;
    std::uint16_t GetWindowSkinMediaId() override;
    void ReloadWindowSkin() override;
    void ClearWindowSkin() override;
    void OpenLoadProgress(std::int16_t steps) override;
    // Both views are borrowed for the call; a note owns its std::string, so recorded text can
    // still be read once the caller's buffers are gone.
    void AdvanceLoadProgress(std::int16_t steps, std::string_view stepText, std::string_view title) override;
    void CloseLoadProgress() override;
    void ShowProgressWindow() override;
    void DrawProgressWindow() override;
    void DestroyProgressWindow() override;
    void ReleaseProgressPictures() override;

    // Script engine
    void TrimWhiteSpace(std::string& text) override;
    void ClearDefineLines() override;
    void SplitDefineText(std::string_view text) override;
    std::int32_t CountDefineLines() override;
    std::string GetDefineLine(std::int32_t n) override;

    // Authoring windows
    void RefreshOutline(bool keepItems) override;
    void DisposeIconLists() override;
    void CloseFrontEditingWindow() override;
    void KeepEditingWindowsShown() override;
    void CloseEditingWindows() override;
    // Streaming a std::uint8_t writes a character, not digits; widened to int, a force of 1 reads
    // as "1" in the noted text.
    void ApplySceneDepth(std::uint8_t force) override;
    tbx::OSErr ReadGuides(std::int16_t refNum, std::int16_t byteOrderFlag) override;
    void RedrawPaletteRect(const tbx::Rect& rect, std::uint8_t flag) override;
    bool IsMediaBrowserOpen() override;
    void ResetMediaBrowserScroll() override;
    void InitMediaBrowser() override;
    void DisposeMediaBrowser() override;
    void MakeMediaThumbnail(std::uint16_t mediaId) override;

    // Model lists
    void InitMediaList() override;
    void DisposeMediaList() override;
    void InitCommandList() override;
    void DisposeCommandList() override;
    void InitScriptList() override;
    void DisposeScriptList() override;
    std::vector<std::uint16_t> CommandIdsOwnedBy(std::uint16_t scope, std::uint16_t ownerId) override;
    std::uint16_t DuplicateCommandRecord(std::uint16_t commandId) override;
    std::uint16_t CommandTrigger(std::uint16_t commandId) override;
    void PlaceCommand(std::uint16_t commandId, std::uint16_t scope, std::uint16_t ownerId, std::uint16_t trigger) override;
    void DeleteObjectCommands(std::uint16_t objectId) override;
    void DeleteScreenCommands(std::uint16_t screenId) override;
    void CopyObjectCommands(std::uint16_t fromObjectId, std::uint16_t toObjectId) override;
    void GetMediaNaturalBounds(std::int16_t mediaIndex, tbx::Rect& bounds) override;
    void CreateUndoFile() override;
    void DeleteUndoFile() override;
    void SaveUndoSnapshot(std::uint32_t mask, std::uint16_t id) override;

protected:
    // Protected so that a derived test's override can record too: overriding a seam replaces its
    // recording along with its answer, and the call leaves no trace in the list unless the
    // override calls this or the base version.
    void Note(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace lv6test
