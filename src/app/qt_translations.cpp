/*
 * Hands the application the first Russian catalogue that loads from the candidate folders. The
 * default locale becomes Russian even when none does.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kw::app {

QStringList QtTranslationFolders() {
  return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString InstallQtTranslations() {
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  QLocale::setDefault(russian);
  // The application is the parent, so an installed translator lives as long as it does; one that
  // loaded nothing is deleted below.
  auto* translator = new QTranslator(QCoreApplication::instance());
  for (const QString& folder : QtTranslationFolders()) {
    if (!translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) continue;
    QCoreApplication::installTranslator(translator);
    return translator->filePath();
  }
  delete translator;
  return {};
}

}  // namespace kw::app
