/*
 * Asks and tells the user things through modal dialogs, for callers that hold Windows-1251
 * strings. The owner window is looked up at the moment of the call, text is converted on the way
 * in and out, and a cancelled choice comes back as an empty optional. Dialogs built here run
 * through RunModal, which hands activation back to the owner; the folder chooser uses Qt's static
 * call instead. Chosen paths pass through FromChosenPath before callers see them.
 */
#include "app/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>

#include "app/text.h"

namespace kw::app {

// Null when none of the application's windows is active; a message box then has no owner and is
// sized by the primary screen.
QWidget* QtDialogs::Parent() {
  return QApplication::activeWindow();
}

int RunModal(QDialog& dialog) {
  // exec() runs a nested event loop in which the owner may be destroyed; QPointer turns null then,
  // where a plain pointer would dangle.
  QPointer<QWidget> owner = dialog.parentWidget();
  const int result = dialog.exec();
  if (owner && owner->isVisible()) owner->activateWindow();
  return result;
}

// Breaks each paragraph by itself, so line ends already in the text survive, and adds new ones
// where the text drawn in `font` reaches `width`.
QString WrapToWidth(const QString& text, const QFont& font, qreal width) {
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The width must be set before the next createLine(), as it decides how much text the line
    // takes; an invalid line means the paragraph is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
      line.setLineWidth(width);
    layout.endLayout();
    // A paragraph without a line still adds an empty one, keeping blank lines.
    if (layout.lineCount() == 0) lines << QString();
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine line = layout.lineAt(i);
      QString piece = paragraph.mid(line.textStart(), line.textLength());
      // A line broken at a blank keeps no trailing blank.
      if (i + 1 < layout.lineCount()) piece = piece.trimmed();
      lines << piece;
    }
  }
  return lines.join(QLatin1Char('\n'));
}

namespace {

// Message boxes no wider than about half the screen: Qt wraps at blanks but
// would let a long path (no blank, no break it knows) run out of the box.
void ShowBox(QMessageBox::Icon icon, const QString& title, const std::string& text,
             QMessageBox::StandardButtons buttons, QWidget* parent, int* result = nullptr) {
  QMessageBox box(icon, title, QString(), buttons, parent);
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  // A screen 800 pixels wide gives 400, one of 1920 gives 500, and 500 also serves when no screen
  // is known.
  const int limit = qMin(500, screen ? screen->availableGeometry().width() / 2 : 500);
  // The box is created without text because wrapping needs its font.
  box.setText(WrapToWidth(ToQt(text), box.font(), limit));
  if (buttons & QMessageBox::Ok) box.setDefaultButton(QMessageBox::Ok);
  const int answer = RunModal(box);
  if (result) *result = answer;
}

}  // namespace

void QtDialogs::Message(const std::string& text) {
  ShowBox(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
          Parent());
}

void QtDialogs::ErrorMessage(const std::string& text) {
  ShowBox(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
          Parent());
}

bool QtDialogs::Confirm(const std::string& text) {
  int answer = 0;
  ShowBox(QMessageBox::Question, QString::fromUtf8("Подтверждение"), text,
          QMessageBox::Ok | QMessageBox::Cancel, Parent(), &answer);
  // Esc and the frame's close count as Cancel, so only Ok gives true.
  return answer == QMessageBox::Ok;
}

DiskChoice QtDialogs::ChangedOnDisk(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), QString(),
                  QMessageBox::NoButton, Parent());
  const QScreen* screen =
      box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
  const int limit = qMin(500, screen ? screen->availableGeometry().width() / 2 : 500);
  box.setText(WrapToWidth(ToQt(text), box.font(), limit));
  box.setInformativeText(QString::fromUtf8(
      "«Сохранить моё» запишет введённое здесь поверх того, что на диске; «Взять с диска» "
      "покажет Акт-Наряд с диска, а введённое здесь пропадёт; «Сохранить как новый» запишет "
      "введённое здесь в новый Акт-Наряд под номером, который будет спрошен."));
  // None of the three buttons has a reject role, so Qt finds none to press for Esc.
  QPushButton* mine = box.addButton(QString::fromUtf8("Сохранить моё"), QMessageBox::AcceptRole);
  QPushButton* disk =
      box.addButton(QString::fromUtf8("Взять с диска"), QMessageBox::DestructiveRole);
  QPushButton* fresh =
      box.addButton(QString::fromUtf8("Сохранить как новый"), QMessageBox::ActionRole);
  mine->setObjectName(QStringLiteral("keepMine"));
  disk->setObjectName(QStringLiteral("takeDisk"));
  fresh->setObjectName(QStringLiteral("saveAsNew"));
  box.setDefaultButton(mine);
  // No escape button: Esc and the frame's close do nothing, so a choice is made.
  for (int shown = 0; shown < 10; ++shown) {
    RunModal(box);
    // The value exec() returns is opaque for custom buttons, so the clicked button itself is
    // compared.
    if (box.clickedButton() == mine) return DiskChoice::kKeepMine;
    if (box.clickedButton() == disk) return DiskChoice::kTakeDisk;
    if (box.clickedButton() == fresh) return DiskChoice::kSaveAsNew;
  }
  return DiskChoice::kNotNow;  // closed from outside again and again: nothing dropped
}

std::optional<std::string> QtDialogs::Input(const std::string& caption, const std::string& prompt,
                                            const std::string& preset) {
  QInputDialog dialog(Parent());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(ToQt(caption));
  dialog.setLabelText(ToQt(prompt));
  dialog.setTextValue(ToQt(preset));
  if (auto* edit = dialog.findChild<QLineEdit*>()) {
    // The validator is the field's child and is deleted with it.
    edit->setValidator(new Cp1251Validator(edit));
    // The window manager's title bar is not the dialog's to size: the field
    // is made wide enough for the caption in a bold face and the frame's
    // buttons, so the caption is not cut. (The dialog's layout overrides a
    // minimum width set on the dialog itself.)
    QFont title_font = dialog.font();
    title_font.setBold(true);
    const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
    // The layout adds its margins on both sides of the field, so they are taken off the width the
    // field needs.
    edit->setMinimumWidth(QFontMetrics(title_font).horizontalAdvance(dialog.windowTitle()) +
                          kTitleBarButtonsWidth - margins.left() - margins.right());
  }
  // Cancel gives no value, which callers can tell from an accepted empty string.
  if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
  return ToCp1251(dialog.textValue());
}

std::optional<std::string> QtDialogs::FromChosenPath(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  // A name outside the code page is refused, since its converted form could not name the same
  // file.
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

std::optional<std::string> QtDialogs::ChooseFileToWrite(const QString& filters,
                                                        const QString& suffix) {
  QFileDialog dialog(Parent());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(filters);
  // Added when the typed name has no extension: with "pdf", act becomes act.pdf.
  dialog.setDefaultSuffix(suffix);
  if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return FromChosenPath(dialog.selectedFiles().constFirst());
}

std::optional<std::string> QtDialogs::ChooseSaveFile() {
  return ChooseFileToWrite(QString::fromUtf8("Текстовые файлы (*.TXT *.txt);;Все файлы (*)"),
                           QStringLiteral("TXT"));
}

std::optional<std::string> QtDialogs::ChoosePdfFile() {
  return ChooseFileToWrite(QString::fromUtf8("Файлы PDF (*.pdf *.PDF);;Все файлы (*)"),
                           QStringLiteral("pdf"));
}

void QtDialogs::Beep() {
  QApplication::beep();
}

}  // namespace kw::app
