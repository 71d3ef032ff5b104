/*
 * Turns font names and sizes into Qt fonts, measures them, and paints runs of Windows-1252 text
 * into a PixMap. A name first goes through ResolveFamily; the family it gives then keys both the
 * metrics and the drawn runs, so these caches stay right when a substitute or test font changes.
 * DrawRun places each character by the whole-pixel widths from MetricsOf, which keeps drawn text
 * in step with measured text. Glyphs are rendered once as coverage, and colour and mode are
 * applied at each painting.
 */
#include "player/toolbox/font_engine.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "player/toolbox/drawing_work.h"
#include "player/toolbox/text.h"
#include "player/toolbox/text_encoding.h"

namespace tbx {
namespace {

// While not empty, this family replaces every name, ahead of the substitutes and the caches.
std::string g_testFamily;
// Keys are names lowered by NameKey; values are used as family names as they stand, without being
// resolved again.
std::map<std::string, std::string> g_substitutes;
// Names already looked up in the font database.
std::map<std::string, std::string> g_resolved;

// Runs its body once per process. The application object has to exist before the font database is
// asked, hence the call to EnsureGuiApplication first.
void LoadKnownFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    EnsureGuiApplication();
    // The fonts that stand in for the usual names, found by file when the
    // font configuration does not list them.
    static const char* const kFiles[] = {
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    const QStringList known = QFontDatabase::families();
    const bool complete = known.contains(QStringLiteral("Liberation Sans")) &&
                          known.contains(QStringLiteral("Liberation Serif")) &&
                          known.contains(QStringLiteral("Liberation Mono")) && known.contains(QStringLiteral("DejaVu Sans"));
    if (complete) return;
    // A file that is absent only makes addApplicationFont return -1, so a missing font does not
    // stop the others from loading.
    for (const char* file : kFiles) QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

QFont QtFontOf(const fonts::FontSpec& spec) {
    LoadKnownFonts();
    QFont f(QString::fromStdString(fonts::ResolveFamily(spec.family)));
    // Qt accepts only pixel sizes above zero.
    f.setPixelSize(std::max(1, spec.pixelSize));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    // Characters are measured and drawn one by one, so pair kerning has no place in the widths.
    f.setKerning(false);
    // Crisp glyphs are hinted to the pixel grid; smooth ones keep their
    // outlines. Widths come from the same font either way.
    f.setHintingPreference(spec.antialias ? QFont::PreferNoHinting : QFont::PreferFullHinting);
    f.setStyleStrategy(spec.antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    return f;
}

// Maps each byte to one UTF-16 unit, which is enough because Windows-1252 has no character outside
// the basic plane. A byte that converts to nothing becomes '?'.
const std::array<QChar, 256>& UnicodeOfBytes() {
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            const QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            t[static_cast<std::size_t>(b)] = s.isEmpty() ? QChar(u'?') : s.at(0);
        }
        return t;
    }();
    return table;
}

}  // namespace

namespace fonts {

// Lowers A to Z only; accented Windows-1252 letters keep their case, so names differing there get
// separate keys.
std::string NameKey(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

std::string ResolveFamily(std::string_view name) {
    if (!g_testFamily.empty()) return g_testFamily;
    const std::string key = NameKey(name);
    if (auto it = g_substitutes.find(key); it != g_substitutes.end()) return it->second;
    static const std::map<std::string, std::string> kStandIns = {
        {"", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"geneva", "Liberation Sans"},
        {"chicago", "Liberation Sans"},
        {"system", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"ms shell dlg", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},
        {"verdana", "Liberation Sans"},
        {"times", "Liberation Serif"},
        {"times new roman", "Liberation Serif"},
        {"new york", "Liberation Serif"},
        {"courier", "Liberation Mono"},
        {"courier new", "Liberation Mono"},
        {"monaco", "Liberation Mono"},
    };
    if (auto it = kStandIns.find(key); it != kStandIns.end()) return it->second;
    if (auto it = g_resolved.find(key); it != g_resolved.end()) return it->second;
    LoadKnownFonts();
    const QString family = QString::fromStdString(Cp1252ToUtf8(std::string(name)));
    std::string found = "Liberation Sans";
    for (const QString& f : QFontDatabase::families())
        if (f.compare(family, Qt::CaseInsensitive) == 0) found = f.toStdString();
    // The fallback is remembered too, so an unknown name searches the database only once.
    return g_resolved.emplace(key, found).first->second;
}

// The returned reference stays valid for the whole run: entries are never erased, and a map does
// not move its nodes. The underline flag is left out of the key because no measured value here
// depends on it.
const Metrics& MetricsOf(const FontSpec& spec) {
    using Key = std::tuple<std::string, int, bool, bool, int, bool>;
    static std::map<Key, Metrics> cache;
    const Key key{ResolveFamily(spec.family), spec.pixelSize, spec.bold, spec.italic, spec.extraSpacing, spec.antialias};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const QFont f = QtFontOf(spec);
    const QFontMetricsF fm(f);
    Metrics m;
    // The 0.01 absorbs rounding noise: an ascent of 12.004 gives 12, where a plain ceil would give
    // 13.
    m.ascent = static_cast<int>(std::ceil(fm.ascent() - 0.01));
    m.descent = static_cast<int>(std::ceil(fm.descent() - 0.01));
    m.leading = std::max(0, static_cast<int>(std::lround(fm.leading())));
    const auto& chars = UnicodeOfBytes();
    for (int b = 0; b < 256; ++b) {
        // Control characters keep width 0, except the tab, which takes a space's width without the
        // extra spacing. For the others a negative spacing can narrow a character to 0 but not
        // below.
        int w = 0;
        if (b == '\t') {
            w = static_cast<int>(std::lround(fm.horizontalAdvance(QChar(u' '))));
        } else if (b >= 32) {
            w = static_cast<int>(std::lround(fm.horizontalAdvance(chars[static_cast<std::size_t>(b)])));
            w = std::max(0, w + spec.extraSpacing);
        }
        m.widths[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(w);
        m.maxWidth = std::max(m.maxWidth, w);
    }
    return cache.emplace(key, m).first->second;
}

// Measures the font at 100 pixels and scales in proportion. If ascent and descent there add up to
// 113, a cell height of 16 gives 1600 / 113 = 14.16, so 14. The result is at least 1.
int PixelSizeForCellHeight(const std::string& family, bool bold, bool italic, int cellHeight) {
    FontSpec probe;
    probe.family = family;
    probe.pixelSize = 100;
    probe.bold = bold;
    probe.italic = italic;
    const Metrics& m = MetricsOf(probe);
    const int cell = std::max(1, m.ascent + m.descent);
    return std::max(1, static_cast<int>(std::lround(cellHeight * 100.0 / cell)));
}

// `x` is the pen's start and `y` the baseline. `underlineAt` is an index into the whole text, or
// out of range for no underlined character. The spans must be ordered by row, since the first and
// last stand for the clip's top and bottom.
void DrawRun(PixMap* pixels, const raster::Spans& clip, const FontSpec& spec, std::string_view text, int x, int y,
             int mode, const raster::ModeColors& colors, int underlineAt) {
    if (!pixels || text.empty() || clip.empty()) return;
    const Metrics& m = MetricsOf(spec);
    // Room on both sides for glyphs that reach past their own width; at 12 pixels it is 8.
    const int margin = spec.pixelSize / 2 + 2;
    // Only the characters that can reach the clip are rendered, so a long
    // text far outside the port costs nothing.
    int clipLeft = clip.front().x0, clipRight = clip.front().x1;
    for (const raster::Span& s : clip) clipLeft = std::min(clipLeft, s.x0), clipRight = std::max(clipRight, s.x1);
    if (y + m.descent + 1 < clip.front().y || y - m.ascent - 1 > clip.back().y) return;
    std::size_t first = 0;
    int start = x;
    while (first < text.size() && start + m.widths[static_cast<unsigned char>(text[first])] < clipLeft - margin)
        start += m.widths[static_cast<unsigned char>(text[first++])];
    std::size_t end = first;
    int width = 0;
    while (end < text.size() && start + width < clipRight + margin)
        width += m.widths[static_cast<unsigned char>(text[end++])];
    if (end == first) return;
    text = text.substr(first, end - first);
    // The index now counts from the cut text: 5 becomes 2 when three characters were skipped. If
    // its character was cut away, nothing is underlined.
    underlineAt -= static_cast<int>(first);
    if (underlineAt < 0 || underlineAt >= static_cast<int>(text.size())) underlineAt = -1;
    // Interface texts are drawn again and again the same: their coverage is
    // kept, keyed by everything that shapes it.
    static std::unordered_map<std::string, QImage> runs;
    static std::size_t keptBytes = 0;
    // The key holds the cut text but no position or colour, so a run can be reused elsewhere and
    // in other colours. The separators keep neighbouring values apart: 1 and 12 must not read like
    // 11 and 2.
    std::string key = ResolveFamily(spec.family);
    key += '\0';
    for (int n : {spec.pixelSize, spec.extraSpacing, underlineAt}) key.append(std::to_string(n)) += ',';
    key += static_cast<char>('0' + (spec.bold ? 1 : 0) + (spec.italic ? 2 : 0) + (spec.underline ? 4 : 0) +
                             (spec.antialias ? 8 : 0));
    key.append(text);
    if (auto it = runs.find(key); it != runs.end()) {
        raster::PaintCoverage(pixels, clip, it->second, start - margin, y - m.ascent - 1, mode, colors);
        return;
    }
    const int height = m.ascent + m.descent + 2;
    QImage glyphs(width + 2 * margin, height, QImage::Format_ARGB32_Premultiplied);
    if (glyphs.isNull()) return;
    // Counts only characters rendered anew; a run found in the cache returns before this.
    DrawingWorkDone.glyphs += text.size();
    glyphs.fill(Qt::transparent);
    {
        QPainter p(&glyphs);
        p.setFont(QtFontOf(spec));
        p.setPen(Qt::white);
        p.setRenderHint(QPainter::TextAntialiasing, spec.antialias);
        p.setRenderHint(QPainter::Antialiasing, spec.antialias);
        const auto& chars = UnicodeOfBytes();
        int pen = margin;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(text[i]);
            // The baseline lies at row ascent + 1, and the image is painted from y - ascent - 1,
            // so it lands on `y`. Control characters draw nothing, though a tab still moves the
            // pen.
            if (b >= 32) p.drawText(QPointF(pen, m.ascent + 1), QString(chars[b]));
            if (static_cast<int>(i) == underlineAt)
                p.fillRect(QRect(pen, m.ascent + 2, m.widths[b], 1), Qt::white);
            pen += m.widths[b];
        }
    }
    // The glyphs are white on transparent, so their alpha alone is the coverage.
    const QImage coverage = glyphs.convertToFormat(QImage::Format_Alpha8);
    raster::PaintCoverage(pixels, clip, coverage, start - margin, y - m.ascent - 1, mode, colors);
    constexpr std::size_t kKeptRunBytes = 8u << 20;
    const auto bytes = static_cast<std::size_t>(coverage.sizeInBytes()) + key.size();
    // When the new run would take the total past 8 MiB, the whole cache is emptied. A run larger
    // than 1 MiB is painted but not kept.
    if (keptBytes + bytes > kKeptRunBytes) {
        runs.clear();
        keptBytes = 0;
    }
    if (bytes <= kKeptRunBytes / 8) {
        runs.emplace(std::move(key), coverage);
        keptBytes += bytes;
    }
}

}  // namespace fonts

// An empty family removes the substitute. No cache needs clearing, because ResolveFamily asks the
// substitutes before its remembered lookups.
void SetFontSubstitute(std::string_view name, std::string_view family) {
    if (family.empty())
        g_substitutes.erase(fonts::NameKey(name));
    else
        g_substitutes[fonts::NameKey(name)] = std::string(family);
}

// Keeps the family in force before, so scopes can nest if they end in reverse order.
ScopedTestFont::ScopedTestFont(std::string_view family) : saved_(g_testFamily) { g_testFamily = std::string(family); }

ScopedTestFont::~ScopedTestFont() { g_testFamily = saved_; }

}  // namespace tbx

// Built with the leak checker, a process that used fonts would end with the
// font library's cache reported: it is kept for the whole run on purpose. So
// is the message bus library's connection, opened by the windowing platform
// on a real display.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
