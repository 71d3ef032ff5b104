/*
 * Adds Qt's French base catalogue to the running application object, and records success in a
 * dynamic property on that object so that a later call returns at once.
 */
#include "bench/rte/ui/translations.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>
#include <QtCore/QVariant>

#include <cstdio>

namespace rte::ui::detail {

bool InstallQtFrench() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    const char* const kInstalled = "kdxQtFrench";
    if (app->property(kInstalled).toBool()) return true;
    // The application is the parent, so an installed translator lives as long as it does; on
    // failure it is deleted here.
    auto* translator = new QTranslator(app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_fr"), folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        std::fprintf(stderr, "Kordax: Qt's French texts (qtbase_fr) are missing from %s; its dialogs stay in English\n",
                     folder.toLocal8Bit().constData());
        return false;
    }
    // Set after success alone: a failed attempt leaves no mark, so the next call tries again and
    // prints its note again.
    app->setProperty(kInstalled, true);
    return true;
}

}  // namespace rte::ui::detail
