// Qt's own texts (standard buttons, the file, font and print dialogs, their
// questions) in Russian, whatever the system's language: the program speaks
// Russian only.
#pragma once

#include <QString>
#include <QStringList>

namespace kw::app {

// Where Qt's Russian catalogue is looked for, first match wins: the folder
// "translations" beside the executable (a portable copy carries it there),
// then Qt's own translations folder.
QStringList QtTranslationFolders();

// Installs qtbase_ru.qm from the first folder that has it and makes Russian
// the default locale. Returns the file loaded, or empty when none was found
// (Qt's texts then stay English). Call after the QApplication is made.
QString InstallQtTranslations();

}  // namespace kw::app
