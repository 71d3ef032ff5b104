/*
 * Loads the skin pictures, icons, pattern, rulers and theme colours into the one shared Interface
 * record, and frees them again. Each picture is first read into a temporary offscreen and replaces
 * the old one only when that succeeded, so a failed load keeps what was there. The folder loader
 * carries on past failures and counts the successes. Unloading frees the pictures and resets the
 * skin records, pattern flags and colours.
 */
#include "player/model/interface_resources.h"

#include "player/model/file_paths.h"
#include "player/model/picture_files.h"

namespace lv6 {

InterfaceResources Interface;

namespace {

// An empty folder adds no separator, so the bare name stays a relative path.
std::string Join(std::string_view folder, const char* name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path + name;
}

}  // namespace

RGBColor ThemeColor(int n) {
    if (n < 0 || n >= kThemeColorCount) return RGBColor{0, 0, 0};
    return Interface.theme[static_cast<std::size_t>(n)];
}

const char* SkinPictureName(int kind) {
    static const char* const kNames[kSkinKindCount] = {
        "TeskCheckBox.pct",  "TeskRadioButton.pct", "TeskPopupMenu.pct",  "TeskButton.pct",    "TeskPictCheckBox.pct",
        "TeskPictButton.pct", "TeskToolCheckBox.pct", "TeskToolButton.pct", "TeskTriangle.pct", "TeskSlider.pct",
    };
    return kind >= 0 && kind < kSkinKindCount ? kNames[kind] : "";
}

// On success the caller owns the new picture and frees it with DisposeOffscreen. The old content
// of `out` is disposed of here, so it must be either empty or a valid offscreen.
bool LoadInterfacePicture(std::string_view path, Offscreen& out) {
    FSSpec spec;
    if (MakeFSSpecFromPath(path, spec) != 0) return false;
    Rect bounds;
    if (!PictureFileBounds(spec, bounds)) return false;
    Offscreen loaded;
    if (!LoadPictureFile(spec, &loaded.world, &loaded.pixels, bounds)) return false;
    DisposeOffscreen(out);
    out = loaded;
    return true;
}

bool LoadSkinRecord(int kind, std::string_view path) {
    if (kind < 0 || kind >= kSkinKindCount) return false;
    SkinRecord& record = Interface.skins[static_cast<std::size_t>(kind)];
    if (!LoadInterfacePicture(path, record.picture)) return false;
    record.bounds = record.picture.world->portRect;
    // Set only after the picture has loaded, since an id marks the record as drawable. Kind 3 gets
    // id 1003.
    record.id = static_cast<std::int16_t>(1000 + kind);
    return true;
}

bool LoadThemeColors(std::string_view path) {
    Offscreen picture;
    if (!LoadInterfacePicture(path, picture)) return false;
    const Rect b = picture.world->portRect;
    for (int n = 0; n < kThemeColorCount; ++n) {
        // Samples the middle of the cell, away from its borders: colour 5 is read 5 * 8 + 4 = 44
        // pixels from the left edge and 4 from the top.
        const int h = b.left + n * kThemeCell + kThemeCell / 2;
        const int v = b.top + kThemeCell / 2;
        // A narrow picture ends the table early, and the remaining colours keep their earlier
        // values. At 80 pixels wide, colours 0 to 9 are read and the result is still true.
        if (h >= b.right || v >= b.bottom) break;
        Interface.theme[static_cast<std::size_t>(n)] = tbx::ColorOfArgb(tbx::ReadPixel(picture.pixMap(), h, v));
    }
    DisposeOffscreen(picture);
    return true;
}

// Each loader's bool adds 0 or 1, so a complete folder gives 21: ten skins, ten other pictures and
// the theme colours.
int LoadInterfaceResourcesFrom(std::string_view folder) {
    int loaded = 0;
    for (int kind = 0; kind < kSkinKindCount; ++kind) loaded += LoadSkinRecord(kind, Join(folder, SkinPictureName(kind)));
    loaded += LoadInterfacePicture(Join(folder, "TeskSlidTabFrame.pct"), Interface.tabFrame);
    loaded += LoadInterfacePicture(Join(folder, "TeskSlidArrows.pct"), Interface.arrows);
    loaded += LoadInterfacePicture(Join(folder, "TeskImages.pct"), Interface.icons);
    if (LoadInterfacePicture(Join(folder, "TeskPatternOne.pct"), Interface.pattern)) {
        // This does not switch the pattern on; EraseToBackground also asks for patternUsed, which
        // loading leaves alone.
        Interface.patternLoaded = true;
        ++loaded;
    }
    loaded += LoadThemeColors(Join(folder, "TeskThemeColors.pct"));
    loaded += LoadInterfacePicture(Join(folder, "TeskScrollParts.pct"), Interface.scrollParts);
    loaded += LoadInterfacePicture(Join(folder, "TeskScrollVTrack.pct"), Interface.scrollVTrack);
    loaded += LoadInterfacePicture(Join(folder, "TeskScrollHTrack.pct"), Interface.scrollHTrack);
    loaded += LoadInterfacePicture(Join(folder, "TeskTabStrip.pct"), Interface.tabStrip);
    loaded += LoadInterfacePicture(Join(folder, "TeskRulerH.pct"), Interface.horizontalRuler);
    loaded += LoadInterfacePicture(Join(folder, "TeskRulerV.pct"), Interface.verticalRuler);
    return loaded;
}

int LoadInterfaceResources() {
    FSSpec spec;
    std::string folder;
    GetProgramFolder(spec, folder);
    // Without this check an empty folder would turn into a path from the root of the drive.
    if (folder.empty()) return 0;
    return LoadInterfaceResourcesFrom(folder + "/Modules/Interface");
}

void UnloadInterfaceResources() {
    for (SkinRecord& record : Interface.skins) {
        // The picture must go first, because resetting the record drops the only reference to it
        // here. The reset also puts the id back to -1.
        DisposeOffscreen(record.picture);
        record = SkinRecord{};
    }
    DisposeOffscreen(Interface.tabFrame);
    DisposeOffscreen(Interface.arrows);
    DisposeOffscreen(Interface.icons);
    DisposeOffscreen(Interface.pattern);
    DisposeOffscreen(Interface.scrollParts);
    DisposeOffscreen(Interface.scrollVTrack);
    DisposeOffscreen(Interface.scrollHTrack);
    DisposeOffscreen(Interface.tabStrip);
    DisposeOffscreen(Interface.horizontalRuler);
    DisposeOffscreen(Interface.verticalRuler);
    Interface.patternLoaded = false;
    Interface.patternUsed = false;
    Interface.theme.fill(RGBColor{0, 0, 0});
}

}  // namespace lv6
