#include "app/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "support/temp_dir.h"

namespace kw::test {
namespace {

QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Runs `answer` on the modal dialog once it is up, and again while that
// dialog stays open (a file dialog may not take an answer before it has
// finished setting itself up).
void WhenModal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer(qApp);  // owned by the application, so none outlives the run
  auto dialog = std::make_shared<QPointer<QWidget>>();
  auto seen = std::make_shared<bool>(false);
  QObject::connect(timer, &QTimer::timeout, [timer, answer, dialog, seen] {
    if (!*seen) {
      *dialog = QApplication::activeModalWidget();
      *seen = !dialog->isNull();
      if (!*seen) return;
    }
    if (!*dialog || !(*dialog)->isVisible()) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    answer(*dialog);
  });
  timer->start(10);
}

TEST(QtDialogs, MessageShowsTheWindows1251TextAsUnicode) {
  app::QtDialogs dialogs;
  QString shown;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->accept();
  });
  dialogs.Message(W("Готово !"));
  EXPECT_EQ(shown, Q("Готово !"));
}

TEST(QtDialogs, ConfirmIsTrueOnlyForOk) {
  app::QtDialogs dialogs;
  for (auto [button, expected] : {std::pair{QMessageBox::Ok, true}, {QMessageBox::Cancel, false}}) {
    WhenModal([button = button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      box->button(button)->click();
    });
    EXPECT_EQ(dialogs.Confirm(W("Удалить ?")), expected);
  }
}

TEST(QtDialogs, InputReturnsTheTypedTextOrNothingOnCancel) {
  app::QtDialogs dialogs;
  QString caption, prompt, preset;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    prompt = dialog->labelText();
    preset = dialog->textValue();
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    edit->insert(Q("Е漢"));  // refused whole: Windows-1251 has no such character
    EXPECT_EQ(edit->text(), preset);
    edit->selectAll();
    edit->insert(Q("В-17"));
    dialog->accept();
  });
  EXPECT_EQ(dialogs.Input(W("Экспорт Акта N 5"), W("Введите НОВЫЙ номер"), "5"), W("В-17"));
  EXPECT_EQ(caption, Q("Экспорт Акта N 5"));
  EXPECT_EQ(prompt, Q("Введите НОВЫЙ номер"));
  EXPECT_EQ(preset, Q("5"));

  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(dialogs.Input("a", "b", "c"), std::nullopt);
}

TEST(QtDialogs, SaveFileOffersTextFilesAndAddsTheirExtension) {
  TempDir dir;
  app::QtDialogs dialogs;
  QStringList filters;
  QString suffix;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    dialog->setDirectory(QString::fromStdString(dir.path()));
    // Typed into the name field, as the user does.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("pages"));
    static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept checks the name
  });
  const std::optional<std::string> file = dialogs.ChooseSaveFile();
  EXPECT_EQ(filters, QStringList({Q("Текстовые файлы (*.TXT *.txt)"), Q("Все файлы (*)")}));
  EXPECT_EQ(suffix, Q("TXT"));
  EXPECT_EQ(file, dir.path() + "pages.TXT");

  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(dialogs.ChooseSaveFile(), std::nullopt);
}

}  // namespace
}  // namespace kw::test
