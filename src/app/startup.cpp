/*
 * Gets the process ready for its window in separate steps that share no state: look, display
 * check, program folder, place of Qt's settings, then guard and main form. The string
 * ProgramFolder returns is what the two later functions take as program_folder, so it has to be
 * settled first. Failures come back as a message, nullopt or null.
 */
#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <cstdlib>

#include "app/main_window.h"
#include "app/text.h"
#include "session/launcher.h"
#include "util/platform.h"
#include "util/process.h"

namespace kw::app {

void ApplyProgramLook() {
  // Being set is enough: a variable with an empty value also leaves the style alone.
  if (qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE")) return;
  for (const QString& arg : QCoreApplication::arguments())
    if (arg == QLatin1String("-style") || arg.startsWith(QLatin1String("-style="))) return;
  // create gives null for a style this Qt lacks; the default style then stays. setStyle takes
  // ownership, so nothing is deleted here.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
    QApplication::setStyle(style);
}

std::string MissingDisplayMessage() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // A variable that is set but empty counts as unset: DISPLAY="" is no display.
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  // A platform named in QT_QPA_PLATFORM, such as offscreen, may need no display, so it passes
  // without one.
  if (!set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
    return "Kelvor_W: no display available (DISPLAY/WAYLAND_DISPLAY unset); start it under a "
           "desktop session or Xvfb";
#endif
  return {};
}

std::optional<std::string> ProgramFolder(Dialogs& dialogs) {
  const QString native = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
  // Checked before any conversion: ToCp1251 would turn a foreign character into "?" and so name a
  // different folder.
  if (!FitsCp1251(native, false)) {
    dialogs.ErrorMessage(W("Программа не может работать в папке, имя которой содержит знаки вне "
                           "кодировки Windows-1251: ") +
                         ToCp1251(native));
    return std::nullopt;
  }
  std::string folder = kw::ExecutableFolder();
  if (folder.empty()) {
    folder = ToCp1251(native);
    // The fallback path from Qt comes without a final separator, while callers join names straight
    // onto the result: /opt/kw becomes /opt/kw/.
    if (folder.empty() || !kw::IsDirSep(folder.back())) folder += kw::kDirSep;
  }
  return folder;
}

// Must run before the first QSettings object is made, since setPath does not change existing ones.
void KeepQtSettingsInFolder(const std::string& program_folder) {
  const QString folder = QDir(ToQt(program_folder)).filePath(QStringLiteral("Qt"));
  // Native is INI files on Linux; on Windows it is the registry, which this cannot move.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, folder);
}

std::unique_ptr<TForm1> StartMainWindow(const std::string& guard_name,
                                        const std::string& program_folder, Dialogs& dialogs,
                                        PagePrinter& printer, FontChooser& fonts) {
  // The guard runs before the Session and the form are made, so a second copy leaves with neither.
  if (!ShowOutcome(dialogs, kw::CheckSingleInstanceNamed(guard_name))) return nullptr;
  // The application's name, not only its display name: a display name of its
  // own would be appended to every window title on X11 and Wayland.
  QApplication::setApplicationName(QString::fromUtf8("Акт-Наряды"));
  auto form = std::make_unique<TForm1>(std::make_unique<kw::Session>(program_folder, dialogs),
                                       printer, fonts);
  form->showMaximized();
  return form;
}

}  // namespace kw::app
