// Qt's own dialogs speak French once the window system has started: the
// labels a person reads in a file dialog, and the standard buttons.

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "bench/rte/ui/userint.h"

namespace {

QStringList Labels(const QWidget& w) {
    QStringList texts;
    for (const QLabel* l : w.findChildren<QLabel*>()) texts << l->text();
    return texts;
}

TEST(QtFrench, TheFileDialogAndTheStandardButtonsAreInFrench) {
    GetActivePanel();  // starts the window system as the bench does
    ASSERT_NE(QCoreApplication::instance(), nullptr);

    QFileDialog dialog(nullptr, QStringLiteral("CHARGER UNE REPONSE"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QString labels = Labels(dialog).join(u'|');
    for (const char* english : {"Look in:", "File &name:", "Files of type:"})
        EXPECT_FALSE(labels.contains(QString::fromLatin1(english))) << english << " in " << labels.toStdString();
    for (const char* french : {"Voir dans :", "&Nom de fichier :", "Fichiers de type :"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(french))) << french << " not in " << labels.toStdString();

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Annuler"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Enregistrer"));
}

}  // namespace
