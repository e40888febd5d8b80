#include "app/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

#include "app/text.h"

namespace kw::app {

QWidget* QtDialogs::Parent() {
  return QApplication::activeWindow();
}

namespace {

// Gives the window the box stood over its activation back when the box
// closes; without a window manager to do it, the keyboard would go nowhere.
int RunModal(QDialog& dialog) {
  QPointer<QWidget> owner = dialog.parentWidget();
  const int result = dialog.exec();
  if (owner && owner->isVisible()) owner->activateWindow();
  return result;
}

}  // namespace

void QtDialogs::Message(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), ToQt(text),
                  QMessageBox::Ok, Parent());
  RunModal(box);
}

void QtDialogs::ErrorMessage(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), ToQt(text),
                  QMessageBox::Ok, Parent());
  RunModal(box);
}

bool QtDialogs::Confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8("Подтверждение"), ToQt(text),
                  QMessageBox::Ok | QMessageBox::Cancel, Parent());
  box.setDefaultButton(QMessageBox::Ok);
  return RunModal(box) == QMessageBox::Ok;
}

std::optional<std::string> QtDialogs::Input(const std::string& caption, const std::string& prompt,
                                            const std::string& preset) {
  QInputDialog dialog(Parent());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(ToQt(caption));
  dialog.setLabelText(ToQt(prompt));
  dialog.setTextValue(ToQt(preset));
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setValidator(new Cp1251Validator(edit));
  if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
  return ToCp1251(dialog.textValue());
}

std::optional<std::string> QtDialogs::FromChosenPath(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  if (!FitsCp1251(native, false)) {
    ErrorMessage(W("Имя содержит знаки, которых нет в кодировке Windows-1251: ") +
                 ToCp1251(native));
    return std::nullopt;
  }
  return ToCp1251(native);
}

std::optional<std::string> QtDialogs::ChooseFolder(const std::string& start) {
  const QString folder = QFileDialog::getExistingDirectory(Parent(), QString(), ToQt(start));
  if (folder.isEmpty()) return std::nullopt;
  return FromChosenPath(folder);
}

std::optional<std::string> QtDialogs::ChooseSaveFile() {
  QFileDialog dialog(Parent());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QString::fromUtf8("Текстовые файлы (*.TXT *.txt);;Все файлы (*)"));
  dialog.setDefaultSuffix(QStringLiteral("TXT"));
  if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return FromChosenPath(dialog.selectedFiles().constFirst());
}

void QtDialogs::Beep() {
  QApplication::beep();
}

}  // namespace kw::app
