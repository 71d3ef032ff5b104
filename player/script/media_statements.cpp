#include "player/script/media_statements.h"

#include <cstdint>
#include <string>

#include "player/model/media_files.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/offscreens.h"
#include "player/model/scenario.h"
#include "player/model/text_ops.h"
#include "player/model/variables.h"
#include "player/runtime/html_objects.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/media_url_movies.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_output_commands.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/text_controls.h"
#include "player/script/command_args.h"
#include "player/script/functions.h"
#include "player/script/script_errors.h"
#include "player/script/script_runner.h"
#include "player/script/statement_registry.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/shapes.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace media_statements_impl {
namespace {

constexpr std::int16_t kPreloadMediaCode = 88;
constexpr std::int16_t kSetMediaMemoryFlagsCode = 89;
constexpr std::int16_t kUpdateMediaCode = 153;
constexpr std::int16_t kLoadMediaCode = 205;
constexpr std::int16_t kSetMediaLoopCode = 238;
constexpr std::int16_t kSetMediaDirectToStageCode = 242;
constexpr std::int16_t kChangeMediaCode = 248;
constexpr std::int16_t kGetMediaPathCode = 250;
constexpr std::int16_t kGetMediaUrlCode = 251;

constexpr std::uint16_t kNoSuchMedia = 1;
constexpr std::uint16_t kNoSuchObject = 4;
constexpr std::uint16_t kNoId = 65535;
constexpr std::int16_t kNoMediaError = 14;

bool HasMediaIndex(std::int16_t mediaIndex) {
    return HasMediaBlock() && mediaIndex >= 0 && mediaIndex <= TheScenario.LastMediaIndex;
}

// The media whose name equals the argument exactly as written: a quoted
// name keeps its quotes and so names nothing. Not found: script error 14.
bool MediaAsWritten(const CommandArgs& args, std::int32_t k, std::int16_t& mediaIndex) {
    if (HasMediaBlock()) {
        for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i) {
            if (EqualTextNoCase(MediaListAt(i).Name(), args.Text(k))) {
                mediaIndex = i;
                return true;
            }
        }
    }
    RaiseScriptError(kNoMediaError);
    return false;
}

// The media named as written, else by the argument's string value; -1 when
// none is found or the value's evaluation failed (its error pending).
std::int16_t MediaByNameOrValue(const CommandArgs& args, std::int32_t k) {
    std::int32_t id = LookupMediaIdByName(args.Text(k));
    if (id < 0) {
        std::string name;
        if (!args.String(k, name)) return -1;
        id = LookupMediaIdByName(name);
    }
    if (id < 0 || id >= kNoId) return -1;
    return LookupMediaIndex(static_cast<std::uint16_t>(id));
}

// The media of the argument, else LastErrorCode `missing` unless the body
// ends on a script error.
bool FindMedia(const CommandArgs& args, std::int32_t k, std::uint16_t missing, std::int16_t& mediaIndex) {
    mediaIndex = MediaByNameOrValue(args, k);
    if (mediaIndex >= 0) return true;
    if (!ScriptErrorPending()) SetLastErrorCode(missing);
    return false;
}

using SlotFlagsOperation = void (*)(std::uint16_t mediaId, std::int16_t memoryFlags);

void MemoryFlagsStatement(std::string& arguments, SlotFlagsOperation operation) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t mediaIndex = -1;
    if (!MediaAsWritten(args, 1, mediaIndex)) return;
    std::int32_t flags = 0;
    if (!args.Rounded(2, flags)) return;
    operation(MediaListAt(mediaIndex).Id(), Low16(flags));
}

void PreloadMedia(std::string& arguments) { MemoryFlagsStatement(arguments, PreloadMediaSlot); }
void SetMediaMemoryFlags(std::string& arguments) { MemoryFlagsStatement(arguments, SetMediaSlotMemoryFlags); }

void ChangeMedia(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int32_t instanceIndex = -1;
    if (!args.Object(1, instanceIndex)) {
        if (!ScriptErrorPending()) SetLastErrorCode(kNoSuchObject);
        return;
    }
    std::int16_t mediaIndex = -1;
    if (!FindMedia(args, 2, kNoSuchMedia, mediaIndex)) return;

    const MediaRecord& media = MediaListAt(mediaIndex);
    ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    const std::int16_t objectIndex = instance.objectIndex;
    ObjectRecord& object = ObjectListAt(objectIndex);
    object.SetMediaId(media.Id());
    // The object's own text is gone for good: a later change back to a
    // text media shows that media, not the old text.
    object.SetHasText(0);
    object.SetTextId(kNoId);

    const std::uint16_t kind = media.Kind();
    instance.mediaIndex = mediaIndex;
    instance.button = kind == kMediaButton ? 1 : 0;
    instance.dial = kind == kMediaDial ? 1 : 0;
    instance.movie = kind == kMediaMovie ? 1 : 0;
    instance.slider = kind == kMediaSlider ? 1 : 0;
    instance.playing = 0;

    if (kind == kMediaText) {
        LastTextControlResult = CreateTextControl(mediaIndex, object.Id(), media.Controller()) ? 1 : 0;
    } else if (kind == kMediaHtml) {
        LastHtmlWindowResult = CreateHtmlObjectWindow(mediaIndex, objectIndex, media.Controller()) ? 1 : 0;
    }
    PreloadMediaSlot(media.Id(), 0);
    RefreshScreen();
}

// A slot whose movie is still to open gets a fresh picture, then its movie
// as the slot loads would open it.
void LoadSlotMovie(LoadedMediaSlot& slot, std::int16_t mediaIndex) {
    const MediaRecord& media = MediaListAt(mediaIndex);
    const tbx::Rect bounds = media.NaturalBounds();
    // A movie that failed to open left its slot the picture of that load.
    DisposeOffscreen(slot.offscreen);
    tbx::ScopedPort keep;
    if (NewMediaOffscreen(slot.offscreen, bounds, media.UseAlpha() ? std::int16_t{32} : SceneDepth)) {
        slot.contentKind = static_cast<std::int16_t>(media.Kind());
        tbx::SetGWorld(slot.offscreen.world, nullptr);
        if (StreamingInUrlMode(mediaIndex)) {
            tbx::EraseRect(&bounds);
            DrawCrossedBox(bounds);
        } else {
            LoadMediaContent(mediaIndex, bounds, slot.offscreen.world, nullptr);
        }
    } else if (!slot.directToScreen) {
        // Its movie would have no picture to play into.
        return;
    }

    OpenMovieOfSlot(slot, mediaIndex);
}

void LoadMedia(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int32_t instanceIndex = -1;
    if (!args.Object(1, instanceIndex)) return;
    const ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    if (!instance.movie) return;
    const std::uint16_t mediaId = ObjectListAt(instance.objectIndex).MediaId();
    const std::int16_t mediaIndex = LookupMediaIndex(mediaId);
    if (mediaIndex < 0) return;
    for (std::int16_t k = 0; k <= LastLoadedMediaIndex && k < kLoadedMediaSize; ++k) {
        LoadedMediaSlot& slot = LoadedMediaTable[k];
        if (slot.mediaId != mediaId || slot.movie) continue;
        LoadSlotMovie(slot, mediaIndex);
    }
}

void SetMediaLoop(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t mediaIndex = -1;
    if (!FindMedia(args, 1, kNoSuchMedia, mediaIndex)) return;
    const std::uint16_t mediaId = MediaListAt(mediaIndex).Id();
    for (std::int16_t k = 0; k <= LastLoadedMediaIndex && k < kLoadedMediaSize; ++k) {
        LoadedMediaSlot& slot = LoadedMediaTable[k];
        if (slot.mediaId != mediaId) continue;
        std::int32_t value = 0;
        if (!args.Truncated(2, value)) return;
        slot.looping = static_cast<std::uint8_t>(value);
    }
}

void SetMediaDirectToStage(std::string& arguments) {
    CommandArgs args(arguments);
    args.Accept(2);
}

// The media's file as a local path (wantUrl false) or its Internet address.
void MediaLocationStatement(std::string& arguments, bool wantUrl) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t mediaIndex = -1;
    if (!FindMedia(args, 1, kNoSuchObject, mediaIndex)) return;
    std::int16_t variable = -1;
    if (!args.Variable(2, variable)) return;
    std::string text;
    if (wantUrl) {
        GetMediaInternetURL(mediaIndex, text);
    } else {
        // The stored file part: the short form of the media's file that
        // the short-names preference gives is no address to turn into a
        // path.
        std::string url;
        std::string internet;
        SplitMediaLocation(MediaListAt(mediaIndex).Location(), url, internet);
        FileURLToPath(url, text);
    }
    VariableListAt(variable).SetTextValue(text);
}

void GetMediaPath(std::string& arguments) { MediaLocationStatement(arguments, false); }
void GetMediaUrl(std::string& arguments) { MediaLocationStatement(arguments, true); }

void UpdateMedia(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::string name;
    if (!args.String(1, name)) return;
    const std::int32_t id = LookupMediaIdByName(name);
    if (id < 0 || id >= kNoId) return;
    const std::int16_t mediaIndex = LookupMediaIndex(static_cast<std::uint16_t>(id));
    if (!HasMediaIndex(mediaIndex)) return;
    MediaRecord& media = MediaListAt(mediaIndex);
    // Kinds without a size of their own keep the one they have.
    tbx::Rect bounds = media.NaturalBounds();
    GetMediaNaturalBounds(mediaIndex, bounds);
    media.SetNaturalBounds(bounds);
}

}  // namespace
}  // namespace media_statements_impl

void RegisterMediaStatements() {
    namespace impl = media_statements_impl;
    RegisterStatement(impl::kPreloadMediaCode, impl::PreloadMedia);
    RegisterStatement(impl::kSetMediaMemoryFlagsCode, impl::SetMediaMemoryFlags);
    RegisterStatement(impl::kUpdateMediaCode, impl::UpdateMedia);
    RegisterStatement(impl::kLoadMediaCode, impl::LoadMedia);
    RegisterStatement(impl::kSetMediaLoopCode, impl::SetMediaLoop);
    RegisterStatement(impl::kSetMediaDirectToStageCode, impl::SetMediaDirectToStage);
    RegisterStatement(impl::kChangeMediaCode, impl::ChangeMedia);
    RegisterStatement(impl::kGetMediaPathCode, impl::GetMediaPath);
    RegisterStatement(impl::kGetMediaUrlCode, impl::GetMediaUrl);
}

}  // namespace lv6
