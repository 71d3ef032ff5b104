// Makes the text control of a text object from a 200 KB RTF file whose
// every tenth word is in the media's link style (bold and underlined), with
// the links marked, as a screen's builder does; in the same run reads the
// RTF alone into a document, and gives QTextDocument::setHtml the same text
// as HTML. Prints the median and the slowest round of each and the ratio to
// setHtml.
//
//   bench-rich-text-load [rounds]
//
// Build it with optimisation (CMAKE_BUILD_TYPE=Release or RelWithDebInfo)
// for figures that mean anything.

#include <QTextDocument>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "goal.h"
#include "bench_scene.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/runtime/text_controls.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/rtf_reader.h"
#include "player/toolbox/text_control.h"

namespace {

using Clock = std::chrono::steady_clock;

// A floor, not an exact size: MakeTexts adds whole words until the RTF holds 204,800 bytes or
// more, then still appends the closing lines.
constexpr std::size_t kTargetBytes = 200 * 1024;
constexpr std::uint16_t kObjectId = 7;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Sorts its own copy, so the caller's rounds keep their order, and takes the value at the nearest
// rank. With 20 values, p 0.5 gives 0.5 * 19 + 0.5 = 10, the upper of the two middle ones, and p
// 1.0 gives index 19, the slowest. The vector must not be empty; main ensures it with at least
// three rounds.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[at];
}

struct Texts {
    std::string rtf;
    QString html;
    int links = 0;
};

// French-looking prose with accents, paragraphs of 40 words, every tenth
// word a link.
Texts MakeTexts() {
    // Raw RTF: accented letters are written as \'xx escapes, bytes of the code page that the
    // header declares. One index picks from this table and from kHtmlWords, so the two must keep
    // the same 24 words in the same order, or the two documents no longer hold the same text.
    static const char* const kWords[] = {"le", "bras", "motoris\\'e9", "suit", "sa", "consigne", "de", "position",
                                         "avec", "une", "erreur", "tr\\'e8s", "faible", "quand", "le", "gain",
                                         "est", "bien", "choisi", "et", "la", "vitesse", "reste", "limit\\'e9e"};
    static const char* const kHtmlWords[] = {"le", "bras", "motorisé", "suit", "sa", "consigne", "de", "position",
                                             "avec", "une", "erreur", "très", "faible", "quand", "le", "gain",
                                             "est", "bien", "choisi", "et", "la", "vitesse", "reste", "limitée"};
    constexpr std::size_t kCount = sizeof(kWords) / sizeof(kWords[0]);
    Texts t;
    // The values match the HTML's style: \fs22 counts half-points, hence 11pt, and \cf1 is the
    // first colour after the table's empty default entry, blue 192, which is #0000c0 in the link
    // spans.
    t.rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman Times New Roman;}}\n"
        "{\\colortbl ;\\red0\\green0\\blue192;\\red128\\green0\\blue0;}\n"
        "\\viewkind4\\uc1\\pard\\sa120\\f0\\fs22 ";
    QString html = "<html><body style=\"font-family: Arial; font-size: 11pt\"><p>";
    // Only the RTF's size ends the loop; the HTML grows by the same word in each pass, whatever
    // its own length.
    for (std::size_t n = 0; t.rtf.size() < kTargetBytes; ++n) {
        // 7 and 24 share no factor, so each run of 24 words uses the whole table once, and n /
        // kCount shifts the next run by one. Word 0 is entry 0, word 1 is entry 7, word 24 is (168
        // + 1) % 24 = 1.
        const std::size_t w = (n * 7 + n / kCount) % kCount;
        if (n % 10 == 9) {
            // The braces keep bold, underline and colour to this one word. The space after \cf1
            // ends the control word and is not text; the space between words comes after the
            // closing brace, outside the link.
            t.rtf += "{\\b\\ul\\cf1 ";
            t.rtf += kWords[w];
            t.rtf += "} ";
            html += QString("<b><u><span style=\"color:#0000c0\">%1</span></u></b> ").arg(QString::fromUtf8(kHtmlWords[w]));
            ++t.links;
        } else {
            t.rtf += kWords[w];
            t.rtf += ' ';
            html += QString::fromUtf8(kHtmlWords[w]) + ' ';
        }
        if (n % 40 == 39) {
            t.rtf += "\\par\n";
            html += "</p>\n<p>";
        }
    }
    t.rtf += "\\par\n}\n";
    html += "</p></body></html>\n";
    t.html = html;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for an argument that is not a number, which then becomes the minimum of 3
    // rounds.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
    // Has to come before the first QTextDocument or text control, as Qt's fonts need a GUI
    // application object.
    tbx::EnsureGuiApplication();
    // The process id keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-rich-text-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string rtfPath = (folder / "texte.rtf").string();
    const Texts texts = MakeTexts();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its spec is made and a control reads it.
    std::ofstream(rtfPath, std::ios::binary) << texts.rtf;

    tbx::GrafPort window(tbx::MakeRect(0, 0, 640, 480), true);
    if (!lv6bench::MakeBenchScene(window)) {
        std::fprintf(stderr, "cannot make the scene\n");
        return 1;
    }
    lv6::KeepMediaSpecs = 1;
    // The list's one media sits at index 0, the index also given to SetMediaFileSpec below; the
    // object finds it by id instead, so SetMediaId must repeat the 1 set here.
    lv6::TheScenario.LastMediaIndex = 0;
    lv6::MediaRecord& media = lv6::MediaListAt(0);
    media.Clear();
    media.SetId(1);
    media.SetName("Texte");
    media.SetKind(lv6::kMediaText);
    media.SetValue(1);  // link style 1: bold and underlined
    media.SetDirectToScreen(1);
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(rtfPath, spec) != tbx::noErr) return 1;
    lv6::SetMediaFileSpec(0, spec);
    lv6::ObjectRecord* object = lv6::AddObjectRecord(0, tbx::MakeRect(20, 20, 620, 460), false, false);
    if (!object) return 1;
    object->SetId(kObjectId);
    object->SetMediaId(1);

    std::vector<double> control, setRtf, marking, reader, html;
    // Sums lengths from each result so that the work timed is seen to be used; the sum itself
    // means nothing.
    std::int64_t check = 0;
    for (int i = 0; i < rounds; ++i) {
        const Clock::time_point t0 = Clock::now();
        const bool made = lv6::CreateTextControl(0, kObjectId, 1);
        const Clock::time_point t1 = Clock::now();
        if (!made) {
            std::fprintf(stderr, "CreateTextControl failed\n");
            return 1;
        }
        const tbx::TextControl& shown = *lv6::TextControlAt(0).window;
        check += shown.TextLength();
        if (i == 0) {
            // The tenth word of the text is the first link.
            std::int32_t start = 0, end = 0;
            bool linked = false;
            // The first nine words and their spaces take 48 characters, so the first link, "gain",
            // starts at 48, well inside the 120 positions tried. A change to the word table or to
            // the choice of words moves it.
            for (std::int32_t p = 0; p < 120 && !linked; ++p) linked = shown.LinkRangeAt(p, &start, &end);
            if (!linked) {
                std::fprintf(stderr, "no link was marked\n");
                return 1;
            }
        }
        // Ends the control that `shown` refers to, so the reference must not be used below. It
        // lies outside the timed span and lets the next round build from nothing.
        lv6::DestroyTextControls();

        // Where the control's time goes: its text put in, then its links.
        {
            // A second control of the same size, built before its clock starts. SetRtf and
            // MarkLinks therefore leave out the making of the control and the reading of the file,
            // and their times need not add up to CreateTextControl's.
            tbx::TextControl parts(&window, tbx::MakeRect(20, 20, 620, 460));
            const Clock::time_point p0 = Clock::now();
            parts.SetRtf(texts.rtf);
            const Clock::time_point p1 = Clock::now();
            // The RTF source is longer than the text it yields, so its size plus one lies beyond
            // the last character.
            parts.MarkLinks(true, false, true, static_cast<std::int32_t>(texts.rtf.size()) + 1);
            const Clock::time_point p2 = Clock::now();
            setRtf.push_back(Ms(p1 - p0));
            marking.push_back(Ms(p2 - p1));
        }

        // Both documents are new in each round and constructed outside the timed spans, so neither
        // parser pays for clearing the previous text.
        QTextDocument fromRtf;
        const Clock::time_point t2 = Clock::now();
        tbx::ReadRtf(texts.rtf, fromRtf);
        const Clock::time_point t3 = Clock::now();
        QTextDocument fromHtml;
        const Clock::time_point t4 = Clock::now();
        fromHtml.setHtml(texts.html);
        const Clock::time_point t5 = Clock::now();
        check += fromRtf.characterCount() + fromHtml.characterCount();
        control.push_back(Ms(t1 - t0));
        reader.push_back(Ms(t3 - t2));
        html.push_back(Ms(t5 - t4));
    }
    if (check == 0) std::printf("nothing was read\n");

    const double html50 = Percentile(html, 0.5);
    std::printf("%d rounds of a %.1f KB RTF text, %d links of %zu words\n", rounds,
                static_cast<double>(texts.rtf.size()) / 1024.0, texts.links, static_cast<std::size_t>(texts.links) * 10);
    const auto report = [&](const char* what, const std::vector<double>& v) {
        std::printf("%-40s p50 %7.2f ms  max %7.2f ms  ratio to setHtml %.2f\n", what, Percentile(v, 0.5),
                    Percentile(v, 1.0), Percentile(v, 0.5) / html50);
    };
    report("CreateTextControl (read, links marked)", control);
    report("  of which TextControl::SetRtf", setRtf);
    report("  of which TextControl::MarkLinks", marking);
    report("ReadRtf alone", reader);
    report("QTextDocument::setHtml, same text", html);
    const double control50 = Percentile(control, 0.5);
    // Both limits must hold. If setHtml takes 20 ms the limit is 60 ms; if it takes 40 ms, the 100
    // ms limit is reached before the ratio's 120.
    bench_goal::Report(control50 <= 3 * html50 && control50 < 100,
                       "CreateTextControl at most 3 times setHtml and under 100 ms, p50 (%.2f, %.1f ms)",
                       control50 / html50, control50);

    // Removed only after the last round, because each CreateTextControl reads the file again.
    std::filesystem::remove_all(folder);
    return 0;
}
