/*
 * Builds the scenario from a description and writes it with its media. LayOutPresentation places
 * the texts of all the screens, PresentationScenario turns description and layouts into linked
 * records of media, styles, screens, strings, objects and commands, and WritePresentation makes
 * the files. The records refer to each other by ids counted from 1, and the media list has a fixed
 * order, screen pictures, buttons, then effect, which WritePresentation follows by index. Nothing
 * is created on disk until the layout has succeeded.
 */
#include "player/data/tools/presentation/presentation_maker.h"

#include <string_view>

#include "player/data/tools/tool_files.h"
#include "player/data/tools/writer/effect_description_writer.h"
#include "player/toolbox/text_encoding.h"

namespace lv6present {

namespace {

// Command types and their first parameter.
constexpr std::uint16_t kGotoScreen = 0;
// The type of the "Quitter" command; the other two buttons use kGotoScreen with one of the
// sequence values below as first parameter.
constexpr std::uint16_t kStop = 3;
constexpr std::int32_t kNextInSequence = 1;
constexpr std::int32_t kPreviousInSequence = 2;
// What a command's owner is, and when it runs.
constexpr std::uint16_t kOwnedByObject = 1;
constexpr std::uint16_t kOnMouseUp = 6;
// Media kinds and the Mac file type of a picture.
constexpr std::uint16_t kPictureMedia = 1;
constexpr std::uint16_t kEffectMedia = 7;
constexpr std::uint32_t kPngFileType = 0x504E4766;  // 'PNGf'
// Object cursors: the arrow and the pointing hand.
constexpr std::uint16_t kArrowCursor = 1;
constexpr std::uint16_t kHandCursor = 2;



// The order is top, left, bottom, right, whereas MakeRect takes left before top; the bounds
// written out by hand below follow the same order.
lv6write::TestRect Place(const tbx::Rect& r) { return lv6write::TestRect{r.top, r.left, r.bottom, r.right}; }

lv6write::TestMedia Picture(std::uint16_t id, const std::string& name, const std::string& file, int width, int height) {
    lv6write::TestMedia m = lv6write::DataFolderMedia(id, name, file, kPictureMedia, kPngFileType);
    // Height comes before width here, although the parameters arrive the other way round.
    m.bounds = {0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)};
    return m;
}

lv6write::TestMedia Effect(std::uint16_t id, const std::string& name, const std::string& file) {
    return lv6write::DataFolderMedia(id, name, file, kEffectMedia);
}

// A text object: its string in its role's style, on the colour under it,
// out of the clicks' way.
lv6write::TestObject TextObject(const PlacedText& t, std::uint16_t id, std::uint16_t screenId, std::uint16_t stringId) {
    lv6write::TestObject o;
    o.name = t.objectName;
    o.id = id;
    o.ownerId = screenId;
    o.hasText = 1;
    o.textId = stringId;
    o.bounds = Place(t.rect);
    // Inactive, so a text leaves clicks alone; the buttons below do not set this field and keep
    // its default.
    o.active = 0;
    o.cursor = kArrowCursor;
    o.foreColor = lv6write::WideColor(StyleOf(t.role).color);
    o.backColor = lv6write::WideColor(t.background);
    return o;
}

}  // namespace

// Names count from 1 while indexes count from 0: index 0 gives "ecran1.png".
// IsPresentationFileName recognises this pattern, so the two must change together.
std::string ScreenPictureName(int index) { return "ecran" + std::to_string(index + 1) + ".png"; }

std::string EffectFileName() { return "fondu.eff"; }

std::string ButtonPictureName(Button button) {
    switch (button) {
    case Button::Previous: return "bouton_precedent.png";
    case Button::Next: return "bouton_suivant.png";
    case Button::Quit: return "bouton_quitter.png";
    }
    return {};
}

bool LayOutPresentation(const PresentationDescription& description, std::vector<ScreenLayout>& layouts,
                        std::string& error) {
    const int count = static_cast<int>(description.screens.size());
    // One layout per screen, at the same index; PresentationScenario and WritePresentation rely on
    // that pairing.
    layouts.assign(description.screens.size(), ScreenLayout{});
    for (int k = 0; k < count; ++k) {
        const std::size_t at = static_cast<std::size_t>(k);
        if (!LayOutScreen(description.screens[at], k, count, layouts[at], error)) return false;
    }
    return true;
}

lv6write::TestScenario PresentationScenario(const PresentationDescription& description,
                                            const std::vector<ScreenLayout>& layouts) {
    lv6write::TestScenario s;
    s.header.version = 6005;
    // Screen ids are k + 1 below, so this is the first screen of the description.
    s.header.startScreen = 1;
    s.header.escapeQuits = 1;
    s.header.windowColor = lv6write::WideColor(kBarColor);
    s.width = kScreenWidth;
    s.height = kScreenHeight;
    s.depth = 32;
    s.sequences = {lv6write::TestSequence{tbx::Utf8ToCp1252("Présentation"), kSequenceId}};
    s.layers = {lv6write::TestLayer{1, "Base", 1, 0, 1}};
    s.skin.titleBar = 1;

    const int count = static_cast<int>(description.screens.size());
    // Ids follow the order of insertion, so a media's id is its index plus 1. With 3 screens the
    // pictures take 1 to 3, the buttons 4 to 6 and the effect 7.
    std::uint16_t mediaId = 0;
    for (int k = 0; k < count; ++k)
        s.media.push_back(Picture(++mediaId, "Ecran" + std::to_string(k + 1), ScreenPictureName(k), kScreenWidth,
                                  kScreenHeight));
    struct ButtonMedia {
        Button button;
        const char* mediaName;
        std::uint16_t id = 0;
    } buttons[] = {{Button::Previous, "Bouton_precedent"}, {Button::Next, "Bouton_suivant"}, {Button::Quit, "Bouton_quitter"}};
    // Each button's picture is stored once and its id kept in the table, so the objects of all the
    // screens share it. The picture takes its size from the button's rectangle.
    for (ButtonMedia& b : buttons) {
        const tbx::Rect r = ButtonRect(b.button);
        b.id = ++mediaId;
        s.media.push_back(Picture(b.id, b.mediaName, ButtonPictureName(b.button), r.right - r.left, r.bottom - r.top));
    }
    const std::uint16_t dissolveId = ++mediaId;
    s.media.push_back(Effect(dissolveId, "Fondu", EffectFileName()));

    for (const PresentationStyle& style : PresentationStyles()) {
        lv6write::TestStyle st;
        st.name = tbx::Utf8ToCp1252(style.name);
        st.fontName = "Arial";
        // The strings refer to this id through StyleOf, so both sides draw on the same table.
        st.id = style.id;
        st.size = style.size;
        st.alignment = style.alignment;
        st.color = lv6write::WideColor(style.color);
        st.objectColor = 0;
        st.antiAliased = kSmoothText ? 1 : 0;
        st.bold = style.bold ? 1 : 0;
        s.styles.push_back(st);
    }

    // These run on across the screens instead of restarting, because commands name their owner by
    // object id alone and two screens must not share one.
    std::uint16_t objectId = 0, commandId = 0;
    for (int k = 0; k < count; ++k) {
        const std::uint16_t screenId = static_cast<std::uint16_t>(k + 1);
        lv6write::TestScreen screen;
        screen.name = description.screens[static_cast<std::size_t>(k)].name;
        screen.id = screenId;
        screen.sequenceId = kSequenceId;
        screen.bounds = {0, 0, kScreenHeight, kScreenWidth};
        screen.background = lv6write::WideColor(kPageColor);
        s.screens.push_back(screen);

        // The picture under everything; clicks go through it.
        lv6write::TestObject back;
        back.name = "Fond";
        back.id = ++objectId;
        back.ownerId = screenId;
        // The id given to this screen's picture in the first media loop, which is why those
        // pictures must be added before other media.
        back.mediaId = static_cast<std::uint16_t>(k + 1);
        back.bounds = {0, 0, kScreenHeight, kScreenWidth};
        back.active = 0;
        back.cursor = kArrowCursor;
        back.backColor = lv6write::WideColor(kPageColor);
        s.objects.push_back(back);

        // A list of layouts shorter than the screens is accepted: the screens past its end get
        // their picture and buttons but no texts.
        if (static_cast<std::size_t>(k) < layouts.size()) {
            for (const PlacedText& t : layouts[static_cast<std::size_t>(k)].texts) {
                // Taken before the push, so the id is the string's position counted from 1.
                const std::uint16_t stringId = static_cast<std::uint16_t>(s.strings.size() + 1);
                s.strings.push_back(lv6write::TestString{stringId, t.text, StyleOf(t.role).id});
                s.objects.push_back(TextObject(t, ++objectId, screenId, stringId));
            }
        }

        for (const ButtonMedia& b : buttons) {
            // The ends of the sequence have nowhere further to go. A presentation of one screen is
            // both first and last and keeps only "Quitter".
            if (b.button == Button::Previous && k == 0) continue;
            if (b.button == Button::Next && k == count - 1) continue;
            lv6write::TestObject o;
            o.name = ButtonLabel(b.button);
            o.id = ++objectId;
            o.ownerId = screenId;
            o.mediaId = b.id;
            o.bounds = Place(ButtonRect(b.button));
            o.cursor = kHandCursor;
            o.backColor = lv6write::WideColor(kBarColor);
            s.objects.push_back(o);

            lv6write::TestCommand c;
            c.name = o.name;
            c.id = ++commandId;
            c.scope = kOwnedByObject;
            // Ties the command to the button just added, whose id must therefore be set first.
            c.ownerId = o.id;
            c.trigger = kOnMouseUp;
            // "Quitter" keeps these values as they are; the other two replace the first, fourth
            // and fifth.
            c.params = {0, 0, 0, -1, -1, 0, 0, 0, 0};
            if (b.button == Button::Quit) {
                c.type = kStop;
            } else {
                c.type = kGotoScreen;
                c.params[0] = b.button == Button::Next ? kNextInSequence : kPreviousInSequence;
                // param4 and param5: the effect media and its duration.
                c.params[3] = dissolveId;
                c.params[4] = kTransitionTicks;
            }
            s.commands.push_back(c);
        }
    }
    return s;
}

namespace {

// The names the tool gives its data files, of any presentation: a screen
// of any number, the buttons, the effect.
bool IsPresentationFileName(const std::string& name) {
    constexpr std::string_view screen = "ecran", png = ".png";
    // The strict comparison asks for at least one character between the two parts: "ecran12.png"
    // leaves "12" and matches, "ecran.png" does not.
    if (name.size() > screen.size() + png.size() && name.starts_with(screen) && name.ends_with(png)) {
        const std::string number = name.substr(screen.size(), name.size() - screen.size() - png.size());
        if (number.find_first_not_of("0123456789") == std::string::npos) return true;
    }
    for (const Button b : {Button::Previous, Button::Next, Button::Quit})
        if (name == ButtonPictureName(b)) return true;
    return name == EffectFileName();
}

}  // namespace

bool WritePresentation(const PresentationDescription& description, const std::string& folder, std::string& error) {
    std::vector<ScreenLayout> layouts;
    // Done before the folders are made, so a text that does not fit leaves nothing behind.
    if (!LayOutPresentation(description, layouts, error)) return false;
    lv6tools::DataFiles files(folder, IsPresentationFileName);
    if (!files.MakeFolders(error)) return false;
    lv6write::TestScenario s = PresentationScenario(description, layouts);
    // The media: the screens' pictures, the buttons', then the effect.
    const std::size_t count = description.screens.size();
    std::string bytes;
    for (std::size_t k = 0; k < count; ++k) {
        // The picture must be drawn before it is stored: ScreenPicture fills bytes, and the ||
        // skips the writing when the drawing fails. The buffer is used again for the next picture.
        if (!ScreenPicture(description.screens[k], layouts[k], bytes, error) ||
            !lv6tools::PutMediaFile(files, s.media[k], ScreenPictureName(static_cast<int>(k)), bytes, error))
            return false;
    }
    // Goes on where the screens' media stop and must walk the buttons in the order
    // PresentationScenario added them. With 3 screens the buttons are at 3, 4 and 5, which leaves
    // at on 6, the effect.
    std::size_t at = count;
    for (const Button b : {Button::Previous, Button::Next, Button::Quit}) {
        if (!ButtonPicture(b, bytes, error) ||
            !lv6tools::PutMediaFile(files, s.media[at++], ButtonPictureName(b), bytes, error))
            return false;
    }
    if (!lv6tools::PutMediaFile(files, s.media[at], EffectFileName(),
                                lv6write::EffectDescriptionBytes(kDissolveEffect), error))
        return false;
    // The scenario is written last, once each media file has gone through, and an earlier failure
    // returns without it. Its name was kept in Windows-1252 and goes back to UTF-8 here.
    return files.WriteScenario(tbx::Cp1252ToUtf8(description.scenario) + ".lvp", lv6write::PackedScenarioBytes(s),
                               error);
}

}  // namespace lv6present
