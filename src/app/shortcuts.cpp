// The window's shortcuts and the help it opens.
#include "app/shortcuts.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QUrl>

#include "app/act_grid.h"
#include "app/help_window.h"
#include "app/lazy_page.h"
#include "app/main_window.h"
#include "app/text.h"

namespace kw::app {

// The one table behind both the key handling and the tooltips, built on the first call. The last
// field is the object name ShowShortcutHints() looks up; it is null where no button does the same.
const std::vector<Shortcut>& Shortcuts() {
  static const std::vector<Shortcut> list = {
      {QKeySequence(Qt::CTRL | Qt::Key_S), ShortcutCommand::kSave, "BitBtn5"},
      {QKeySequence(Qt::CTRL | Qt::Key_N), ShortcutCommand::kNewAct, "BitBtn1"},
      {QKeySequence(Qt::CTRL | Qt::Key_P), ShortcutCommand::kPrint, "BitBtn8"},
      {QKeySequence(Qt::CTRL | Qt::Key_F), ShortcutCommand::kFind, nullptr},
      {QKeySequence(Qt::Key_F1), ShortcutCommand::kHelp, "SpeedButtonHelp"},
  };
  return list;
}

}  // namespace kw::app

namespace {

using kw::app::ShortcutCommand;

// The guide's sections, by the title of the tab in front.
struct Topic {
  const char* tab;
  const char* section;
};
// Titles are compared whole, so a tab renamed in the window must be renamed here too, or its
// section is no longer found.
const Topic kTopics[] = {
    {"Этапы/Условия", "stages"},
    {"Оборудование", "equipment"},
    {"Списочный состав", "crew"},
    {"ГИС и всп.работы", "gis"},
    {"ПВР", "pvr"},
    {"Дополнительно", "extra"},
    {"Печать", "print"},
    {"Реестр", "register"},
    {"Отчёты", "reports"},
    {"Настройка", "settings"},
};

// Gives an empty string for a title not in the table, and also when there is no current tab, as
// its title is then empty.
QString SectionOf(const QTabWidget* tabs) {
  const QString title = tabs->tabText(tabs->currentIndex());
  for (const Topic& t : kTopics)
    if (title == QString::fromUtf8(t.tab)) return QString::fromLatin1(t.section);
  return {};
}

}  // namespace

void TForm1::AddShortcuts() {
  for (const kw::app::Shortcut& s : kw::app::Shortcuts()) {
    auto* shortcut = new QShortcut(s.keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    // The command is copied into the handler, which runs long after the loop has ended.
    connect(shortcut, &QShortcut::activated, this, [this, command = s.command] {
      switch (command) {
        case ShortcutCommand::kSave:
          PressForShortcut(BitBtn5);
          break;
        case ShortcutCommand::kNewAct:
          PressForShortcut(BitBtn1);
          break;
        case ShortcutCommand::kPrint:
          // Goes before the press, so that the print page is there when BitBtn8 is used.
          EnsurePrintPage();
          PressForShortcut(BitBtn8);
          break;
        case ShortcutCommand::kFind:
          FindInRegister();
          break;
        case ShortcutCommand::kHelp:
          HelpClick();
          break;
      }
    });
  }
}

// Can be called again: a button not found yet is skipped and gets its keys on a later call, and
// the property stops a second call from adding them twice. A tooltip "Save" would become "Save
// (Ctrl+S)".
void TForm1::ShowShortcutHints() {
  for (const kw::app::Shortcut& s : kw::app::Shortcuts()) {
    if (!s.button) continue;
    auto* button = findChild<QWidget*>(QString::fromLatin1(s.button));
    if (!button || button->property("kwShortcutShown").toBool()) continue;
    button->setToolTip(button->toolTip() + QStringLiteral(" (") +
                       s.keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    button->setProperty("kwShortcutShown", true);
  }
}

void TForm1::PressForShortcut(QPushButton* button) {
  // The control being edited is left first, as a mouse press on the button
  // takes the focus from it: its text reaches the act-order and is saved.
  if (QWidget* left = ControlOf(focusWidget())) {
    if (auto* grid = qobject_cast<kw::app::ActGrid*>(left)) grid->FinishEditing();
    // Comes after FinishEditing(), so the handler sees the grid's finished cell. Each control that
    // ControlOf() can return needs an entry here, since at() throws for a missing one.
    exit_handlers_.at(left)();
  }
  // Does nothing when the button is disabled, so a shortcut cannot do what the mouse could not.
  button->click();
}

// Goes from the outer tabs inwards: TN2 counts only while TN1 is on its first tab, and TN3 only
// while both are. Only TN3 falls back to "acts"; an unlisted title in the other two gives an empty
// section.
QString TForm1::HelpTopic() const {
  if (TN1->currentIndex() != 0) return SectionOf(TN1);
  if (TN2->currentIndex() != 0) return SectionOf(TN2);
  const QString section = SectionOf(TN3);
  return section.isEmpty() ? QStringLiteral("acts") : section;
}

void TForm1::HelpClick() {
  const QString file = kw::app::ToQt(session_.paths().GuideFile());
  if (!QFileInfo::exists(file)) {
    dialogs_.Message(kw::app::W("Руководство пользователя не найдено: ") +
                     session_.paths().GuideFile());
    return;
  }
  // The help window is made on first use and then reused; later calls only show another address in
  // it.
  if (!Help) Help = new kw::app::HelpWindow(this);
  QUrl url = QUrl::fromLocalFile(file);
  url.setFragment(HelpTopic());
  Help->Show(url);
}

// Finds the register by its tab title, not by a fixed index, and does nothing when there is no
// such tab.
void TForm1::FindInRegister() {
  for (int i = 0; i < TN2->count(); ++i) {
    if (TN2->tabText(i) != QString::fromUtf8("Реестр")) continue;
    TN1->setCurrentIndex(0);
    TN2->setCurrentIndex(i);
    // A lazy page is ensured before its search box is looked up, as findChild() sees only widgets
    // that already exist.
    if (auto* page = qobject_cast<kw::app::LazyPage*>(TN2->widget(i))) page->Ensure();
    if (auto* find = TN2->widget(i)->findChild<QLineEdit*>(QStringLiteral("EditRegisterFind"))) {
      find->setFocus(Qt::ShortcutFocusReason);
      // With the old text selected, typing replaces it.
      find->selectAll();
    }
    return;
  }
}
