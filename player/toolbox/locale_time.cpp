/*
 * Writes moments as locale texts and splits them into calendar fields. The text calls and the
 * language number take their locale from UserLocale, which reads the shared override, and the
 * texts leave as Windows-1252. The field and offset calls go through the C library and the time
 * zone rules instead, so the override does not touch them.
 */
#include "player/toolbox/locale_time.h"

#include <locale.h>
#include <time.h>

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QRegularExpression>

#include "player/toolbox/text_encoding.h"

namespace tbx {
namespace {

// Empty means the system locale. It is read afresh at each call, so a change acts from the next
// text on.
std::string g_override;

QLocale UserLocale() { return g_override.empty() ? QLocale::system() : QLocale(QString::fromStdString(g_override)); }

// A locale's time format made 24-hour, with or without seconds.
QString TwentyFourHourFormat(QString format, bool withSeconds) {
    // AM/PM markers and the zone go; "h" then counts 0-23 by itself.
    for (const char* marker : {"AP", "ap", "A", "a", "t"}) format.remove(QString::fromLatin1(marker));
    format.replace(QStringLiteral("hh"), QStringLiteral("HH"));
    // Matches only an h standing alone, so "h:mm AP", by now "h:mm", becomes "H:mm".
    format.replace(QRegularExpression(QStringLiteral("(?<![Hh])h(?![Hh])")), QStringLiteral("H"));
    format = format.trimmed();
    const bool hasSeconds = format.contains(QStringLiteral("ss")) || format.contains(QLatin1Char('s'));
    if (withSeconds && !hasSeconds) {
        // Seconds go straight after the minutes; a format without "mm" is left without them.
        const qsizetype at = format.indexOf(QStringLiteral("mm"));
        if (at >= 0) format.insert(at + 2, QStringLiteral(":ss"));
    } else if (!withSeconds && hasSeconds) {
        // Takes one separator along with the seconds, "HH:mm:ss" becoming "HH:mm", but spares h
        // and m so that "HHmmss" keeps its minutes.
        format.remove(QRegularExpression(QStringLiteral("[^Hhm]?s+")));
    }
    return format.trimmed();
}

QDateTime LocalMoment(std::int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime); }

}  // namespace

void SetLocaleOverride(const std::string& name) { g_override = name; }

std::string LocaleTimeText(std::int64_t seconds, bool withSeconds) {
    const QLocale locale = UserLocale();
    const QString format = TwentyFourHourFormat(locale.timeFormat(QLocale::ShortFormat), withSeconds);
    return Utf8ToCp1252(locale.toString(LocalMoment(seconds).time(), format).toStdString());
}

std::string LocaleDateText(std::int64_t seconds, bool longForm) {
    const QLocale locale = UserLocale();
    const QString text = locale.toString(LocalMoment(seconds).date(), longForm ? QLocale::LongFormat : QLocale::ShortFormat);
    return Utf8ToCp1252(text.toStdString());
}

std::int32_t UtcOffsetSeconds(std::int64_t seconds) {
    const std::tm local = LocalFields(seconds);
    // Positive east of Greenwich: a zone one hour ahead gives 3600, and 7200 under an hour of
    // daylight saving.
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

std::tm UniversalFields(std::int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    std::tm fields{};
    ::gmtime_r(&t, &fields);
    return fields;
}

// Calls tzset first because localtime_r need not reread TZ by itself.
std::tm LocalFields(std::int64_t seconds) {
    ::tzset();
    const time_t t = static_cast<time_t>(seconds);
    std::tm fields{};
    ::localtime_r(&t, &fields);
    return fields;
}

std::string FormatCalendar(const char* format, const std::tm& fields) {
    // Made once and kept for the life of the process; if that fails, strftime runs in the current
    // locale.
    static locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char buffer[256];
    // Yields 0 when the text and its terminator do not fit in 256 bytes, and the result is then an
    // empty string.
    const std::size_t n = c ? ::strftime_l(buffer, sizeof buffer, format, &fields, c)
                            : ::strftime(buffer, sizeof buffer, format, &fields);
    return std::string(buffer, n);
}

int SystemLanguageId() {
    switch (UserLocale().language()) {
        case QLocale::English: return 9;
        case QLocale::French: return 12;
        case QLocale::Italian: return 16;
        case QLocale::German: return 7;
        case QLocale::Spanish: return 10;
        case QLocale::Dutch: return 19;
        case QLocale::Portuguese: return 22;
        case QLocale::Swedish: return 29;
        case QLocale::Danish: return 6;
        case QLocale::Polish: return 21;
        case QLocale::Russian: return 25;
        case QLocale::Japanese: return 17;
        case QLocale::Chinese: return 4;
        default: return 0;
    }
}

}  // namespace tbx
