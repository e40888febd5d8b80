/*
 * Ties the controls of the main window to one session. Typing and picking write into session_.act
 * or go through EditCell, while buttons run session commands, wrapped in Run, which reports an
 * exception and then calls RefreshFromAct to show the act-order again. During that refresh
 * refreshing_ is set, so the controls' change signals are not taken for the user's edits. Fields
 * and tables are saved when the focus leaves them: OnFocusChanged looks up the control in
 * exit_handlers_ and calls its handler. The constructor builds, then binds, then calls FormCreate,
 * whose timer completes the start on its first tick.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "app/about_box.h"
#include "app/act_grid.h"
#include "app/act_list.h"
#include "app/bin_box.h"
#include "app/font_chooser.h"
#include "app/keys.h"
#include "app/lazy_page.h"
#include "app/list_model.h"
#include "app/page_memo.h"
#include "app/page_printer.h"
#include "app/register_source.h"
#include "app/text.h"
#include "model/version.h"
#include "util/clock.h"

using kw::app::ActGrid;
using kw::app::ToCp1251;
using kw::app::ToQt;
using kw::app::W;

// session_ is bound to what owned_session_ holds, and dialogs_ is taken from session_, so the
// class has to declare them in that order: members are initialised as declared, not as listed
// here.
TForm1::TForm1(std::unique_ptr<kw::Session> session, kw::app::PagePrinter& printer,
               kw::app::FontChooser& fonts, QWidget* parent)
    : QWidget(parent),
      owned_session_(std::move(session)),
      session_(*owned_session_),
      dialogs_(session_.dialogs()),
      printer_(printer),
      fonts_(fonts) {
  // The lists and the register are read meanwhile, for the first tick.
  session_.ReadAhead();
  // Has to come before the binding calls, which connect the controls and use them as keys in
  // exit_handlers_.
  BuildWindow();
  BindEdits();
  BindExits();
  AddShortcuts();
  ShowShortcutHints();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

  session_.on_folder_changed = [this] { ListActsChange(); };
  // Comes last because it starts Timer1 and runs a session command, which needs the folder
  // callback in place.
  FormCreate();
}

TForm1::~TForm1() {
  // The callback captures this window, so it must not stay behind while the window is taken apart.
  session_.on_folder_changed = nullptr;
  // The child controls are deleted after this class's own members, and a focus change at that
  // moment would search an exit_handlers_ that is gone.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  // The tables outlive the session by a moment: a cell editor still open
  // would commit its text into the freed session as the tables go.
  for (ActGrid* grid : grids_) disconnect(grid, nullptr, this, nullptr);
}

// ---------------------------------------------------------------- bindings

void TForm1::BindText(QLineEdit* edit, std::string* value) {
  // value points into session_.act, so the act-order has to be changed in place for the binding to
  // stay valid.
  connect(edit, &QLineEdit::textChanged, this, [this, value](const QString& text) {
    if (!refreshing_) *value = ToCp1251(text);
  });
}

void TForm1::BindEdits() {
  kw::ActContent& act = session_.act;
  BindText(EditDateAct, &act.date_act);
  BindText(EditNumParty, &act.num_party);
  BindText(EditNameParty, &act.name_party);
  BindText(EditNumSkv, &act.num_skv);

  const std::pair<QComboBox*, int*> choices[] = {
      {CB_Zak, &act.zak}, {CB_Mesto, &act.mesto}, {CB_Task, &act.task}, {CB_SP, &act.sp}};
  for (const auto& [combo, value] : choices) {
    // A plain copy for the lambda, because a structured binding cannot be captured by name before
    // C++20.
    int* target = value;
    connect(combo, &QComboBox::currentIndexChanged, this, [this, target](int index) {
      if (!refreshing_) *target = index;
    });
    // F5 on a list is caught in eventFilter.
    combo->installEventFilter(this);
  }
  // SG2 (and SG3, made with the crew page) leave through SG1Exit: one
  // handler for the three, as the companion's form has it (see main_window.h).
  BindGrid(SG1, [this] { SG1Exit(); });
  BindGrid(SG2, [this] { SG1Exit(); });
}

void TForm1::BindGrid(ActGrid* grid, std::function<void()> on_exit) {
  exit_handlers_[grid] = std::move(on_exit);
  const int table = grid->table();
  // Runs while the user types. GIS and PVR go through their own handlers, which refresh the window
  // after each change; the other tables just store the text.
  connect(grid, &ActGrid::CellTextEdited, this,
          [this, table](int col, int row, const QString& text) {
            if (refreshing_) return;
            if (table == kw::kGis)
              SG6SetEditText(col, row, text);
            else if (table == kw::kPvr)
              SG7SetEditText(col, row, text);
            else
              session_.EditCell(table, col, row, ToCp1251(text));
          });
  connect(grid, &ActGrid::CellCommitted, this,
          [this, table](int col, int row, const QString& text) {
            if (!refreshing_) session_.EditCell(table, col, row, ToCp1251(text));
          });
  // Esc takes back the keystrokes the act-order was given, not only the editor's.
  connect(grid, &ActGrid::EditStarted, this, [this, table] { session_.BeginCellEdit(table); });
  connect(grid, &ActGrid::EditReverted, this, [this, table] {
    if (session_.RevertCellEdit(table)) RefreshFromAct();
  });
  connect(grid, &ActGrid::CurrentCellMoved, this, [this, table](int col, int row) {
    if (refreshing_) return;
    if (table == kw::kStages) SG1SelectCell(col, row);
    // The crew row is also kept in crew_pick_row_, which the crew list's pick and its F5 use as
    // their target.
    if (table == kw::kCrew) session_.act.crew_row = crew_pick_row_ = row;
  });
}

// The lambdas copy the members they need, since parts is a reference that may be gone when a
// signal comes. A null on_key leaves the table without a key handler from here.
void TForm1::BindListAndTable(const ListAndTable& parts) {
  BindGrid(parts.table, [this, on_exit = parts.on_exit] { (this->*on_exit)(); });
  if (parts.on_key)
    parts.table->on_key_up = [this, on_key = parts.on_key](int vk) { return (this->*on_key)(vk); };
  // A pick is every choice the user makes, the same entry again included;
  // a selection the program makes is none.
  connect(parts.list, &QComboBox::activated, this,
          [this, selection = parts.selection, on_pick = parts.on_pick](int index) {
            *selection = index;
            (this->*on_pick)();
          });
}

void TForm1::BindRemarks() {
  const std::tuple<QLineEdit*, std::string*, void (TForm1::*)()> remarks[] = {
      {EditProstoi, &session_.act.prostoi, &TForm1::EditProstoiExit},
      {EditOstInSkv, &session_.act.ost_in_skv, &TForm1::EditOstInSkvExit},
      {EditBrak, &session_.act.brak, &TForm1::EditBrakExit},
  };
  for (const auto& [field, value, on_exit] : remarks) {
    BindText(field, value);
    exit_handlers_[field] = [this, on_exit = on_exit] { (this->*on_exit)(); };
  }
}

void TForm1::BindPages() {
  // Each change converts the whole page again, so what the user types into the finished text is
  // held in the act-order.
  connect(PrintAct1, &QPlainTextEdit::textChanged, this, [this] {
    if (!refreshing_) session_.act.page1 = kw::app::ToCp1251Lines(PrintAct1->toPlainText());
  });
  connect(PrintAct2, &QPlainTextEdit::textChanged, this, [this] {
    if (!refreshing_) session_.act.page2 = kw::app::ToCp1251Lines(PrintAct2->toPlainText());
  });
}

void TForm1::BindExits() {
  const std::pair<QWidget*, void (TForm1::*)()> exits[] = {
      {EditDateAct, &TForm1::EditDateActExit},
      {EditNumParty, &TForm1::EditNumPartyExit},
      {EditNameParty, &TForm1::EditNamePartyExit},
      {EditNumSkv, &TForm1::EditNumSkvExit},
      {CB_Zak, &TForm1::CB_ZakExit},
      {CB_Mesto, &TForm1::CB_MestoExit},
      {CB_Task, &TForm1::CB_TaskExit},
      {CB_SP, &TForm1::CB_SPExit},
  };
  for (const auto& [control, on_exit] : exits)
    exit_handlers_[control] = [this, on_exit = on_exit] { (this->*on_exit)(); };
  // One connection to the application serves every control, as the signal names both the widget
  // left and the one entered.
  connect(qApp, &QApplication::focusChanged, this, &TForm1::OnFocusChanged);
}

QWidget* TForm1::ControlOf(QWidget* widget) const {
  // A table's cell editor and a list's drop-down belong to their control.
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    // The first ancestor with an exit handler counts, the widget itself included. An editor inside
    // SG1 gives SG1, while a button without a handler gives null.
    if (exit_handlers_.count(w)) return w;
    if (w == this) break;
  }
  return nullptr;
}

void TForm1::OnFocusChanged(QWidget* old_focus, QWidget* new_focus) {
  // The focus going to a message box or another program is no leaving.
  if (!new_focus || new_focus->window() != this) return;
  QWidget* left = ControlOf(old_focus);
  // Moving between a table and its own cell editor is no leaving. Moving to a control without a
  // handler is, as ControlOf then returns null.
  if (!left || ControlOf(new_focus) == left) return;
  // The open cell's text has to reach the act-order before the exit handler saves it.
  if (auto* grid = qobject_cast<ActGrid*>(left)) grid->FinishEditing();
  // ControlOf returned a key of this map, so at() finds it.
  exit_handlers_.at(left)();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    auto* key_event = static_cast<QKeyEvent*>(event);
    const int vk = kw::app::VirtualKey(key_event->key());
    // A held key sends repeated releases; skipping those makes one press add one entry.
    if (!key_event->isAutoRepeat() && vk == kw::app::kKeyF5) {
      if (watched == CB_Zak)
        CB_ZakKeyUp(vk);
      else if (watched == CB_Mesto)
        CB_MestoKeyUp(vk);
      else if (watched == CB_Task)
        CB_TaskKeyUp(vk);
      else if (watched == CB_SP)
        CB_SPKeyUp(vk);
      else if (watched == CB_Crew)
        CB_CrewKeyUp(vk);
      else
        return QWidget::eventFilter(watched, event);
      // The key is used up here and does not reach the list.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- showing the act-order

void TForm1::Run(const std::function<void()>& command) {
  // Exceptions from session commands end here as a message, since they must not travel through
  // Qt's event loop.
  try {
    command();
  } catch (const std::exception& e) {
    dialogs_.ErrorMessage(e.what());
  }
  // Also after a failure, because the command may have changed part of the act-order before it
  // threw.
  RefreshFromAct();
}

void TForm1::RefreshCombo(QComboBox* combo, const kw::RefList& list, int index) {
  // The cast is unchecked: the list must have been given a RefListModel. The model is updated
  // first because count() below depends on it.
  static_cast<kw::app::RefListModel*>(combo->model())->Show(list);
  // -1 is Qt's "nothing selected". An index of 7 in a list of 5 entries becomes -1.
  if (index < -1 || index >= combo->count()) index = -1;
  if (combo->currentIndex() != index) combo->setCurrentIndex(index);
}

void TForm1::RefreshFromAct() {
  // A control changed by the refresh may lead back here; the inner call has nothing to add.
  if (refreshing_) return;
  refreshing_ = true;
  for (ActGrid* grid : grids_) grid->ShowGrid(session_.act.table(grid->table()));
  for (const auto& show : views_) show();
  LabelSaved->setText(ToQt(session_.save_status()));
  ShowCellProblems();
  refreshing_ = false;
}

void TForm1::ShowCellProblems() {
  const kw::CellProblems& problems = session_.cell_problems();
  for (ActGrid* grid : grids_) {
    // A table without problems is handed an empty list rather than skipped, so its earlier marks
    // can go.
    std::vector<ActGrid::Mark> marks;
    for (const kw::CellProblem& p : problems)
      if (p.table == grid->table()) marks.push_back({p.col, p.row, ToQt(p.reason)});
    grid->MarkCells(marks);
  }
  if (problems.empty()) {
    // LabelCheck also carries notes about the printing font. The flag tells whether the text came
    // from here, so that clearing does not wipe such a note.
    if (showing_problem_) LabelCheck->clear();
    showing_problem_ = false;
    return;
  }
  QString text =
      QString::fromUtf8("Ошибка: ") + ToQt(kw::DescribeProblem(problems.front(), session_.act));
  // The label names the first problem and counts the rest: three problems give the first and a 2.
  if (problems.size() > 1)
    text += QString::fromUtf8(" (ещё ошибок: %1)").arg(static_cast<int>(problems.size() - 1));
  LabelCheck->setText(text);
  LabelCheck->setToolTip(text);
  showing_problem_ = true;
}

void TForm1::RefreshActList() {
  const std::string& folder = session_.current_folder();
  act_list_model_->SetListing(kw::app::FolderListing(folder, session_.Subfolders(folder)));
  const int row = act_list_model_->CurrentFolderRow();
  // A negative row means the listing has no line for the current folder, and the selection is left
  // alone.
  if (row >= 0) {
    const QModelIndex index = act_list_model_->index(row);
    ListActs->setCurrentIndex(index);
    ListActs->scrollTo(index);
  }
  LabelDir->SetPath(ToQt(folder));
}

void TForm1::EnsurePrintPage() const {
  // The printing settings live on the print page's controls.
  print_page_->Ensure();
}

QFont TForm1::PrintFont() const {
  EnsurePrintPage();
  // The label's own font is the setting, so the page that holds the label has to be built first.
  return LabelFontPrn->font();
}

// ---------------------------------------------------------------- lifecycle

void TForm1::FormCreate() {
  Run([this] { session_.Create(); });
  // Makes the first tick, 100 ms later, run session_.Start, so the event loop can show the window
  // before that work.
  first_tick_ = true;
  TN1->setCurrentIndex(0);
  TN2->setCurrentIndex(0);
  TN3->setCurrentIndex(0);
  Timer1->setInterval(100);
  Timer1->start();
}

void TForm1::Timer1Timer() {
  // Stopped until the end of the handler: a message box opened during the start runs its own event
  // loop, in which another tick could come.
  Timer1->stop();
  LabelTimeSys->setText(ToQt(kw::ClockText(kw::Now())));
  if (first_tick_) {
    first_tick_ = false;
    // After the start the timer just drives the clock, once a second.
    Timer1->setInterval(1000);
    // Start points the act list at Acts, which runs ListActsChange.
    Run([this] { session_.Start(); });
    // The printing font every run starts with, when it is not to be had.
    QFont wanted(QStringLiteral("Courier New"));
    wanted.setPixelSize(15);
    const QString note = kw::app::EnsureFixedPitch(wanted).note;
    if (!note.isEmpty()) {
      LabelCheck->setText(note);
      LabelCheck->setToolTip(note);
    }
  }
  Timer1->start();
}

void TForm1::ListActsChange() {
  // Done before RefreshFromAct fills the tables from the act-order of the newly opened folder.
  for (ActGrid* grid : grids_) grid->ResetColumnWidths();
  RefreshActList();
  RefreshFromAct();
  register_source_->Refresh();  // a register command or another folder opened
}

void TForm1::ListActsClick() {}

void TForm1::ListActsDblClick(int row) {
  const std::string folder = act_list_model_->Folder(row);
  // An empty name means that the row leads to no folder.
  if (folder.empty()) return;
  // The session reports the change back through ListActsChange.
  Run([this, &folder] { session_.ChangeFolder(folder); });
}

void TForm1::FormCloseQuery() {
  Run([this] { session_.Close(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  // Accepted whatever Close did: Run has already shown its error, and the window closes all the
  // same.
  event->accept();
}

void TForm1::SpeedButton1Click() {
  // Made at its first showing: most runs never open it.
  if (!AboutBox) AboutBox = new TAboutBox(this);
  AboutBox->SetVersion(QString::fromUtf8("Версия ") + ToQt(std::string(kw::kProgramVersion)));
  AboutBox->exec();
  activateWindow();  // where no window manager hands the activation back
  // The guide opens once the box is closed: a modal box would hold it.
  if (AboutBox->help_asked) HelpClick();
}

void TForm1::SpeedButton2Click() {
  dialogs_.Message(W("В этой версии это еще НЕ готово"));
}

// ---------------------------------------------------------------- commands

void TForm1::BitBtn1Click() {
  Run([this] { session_.NewAct(); });
}
void TForm1::BitBtn2Click() {
  Run([this] { session_.DeleteAct(); });
}
void TForm1::BitBtn3Click() {
  Run([this] { session_.CopyAct(); });
}
void TForm1::BitBtn4Click() {
  Run([this] { session_.EditPosition(); });
}
void TForm1::BitBtn5Click() {
  Run([this] { session_.SaveNow(); });
  // Run refreshes the fields and tables but not the register, which is therefore asked separately.
  register_source_->Refresh();
}
void TForm1::BitBtnBinClick() {
  TBinBox::Commands commands;
  commands.items = [this] { return session_.BinItems(); };
  commands.restore = [this](const kw::BinItem& item) {
    bool restored = false;
    // restored starts as false, so an exception swallowed by Run is reported to the box as a
    // failed restore, just like an empty result.
    Run([&] { restored = !session_.RestoreFromBin(item).empty(); });
    return restored;
  };
  commands.empty = [this] { Run([this] { session_.EmptyBin(); }); };
  // Made anew each time: the bin may have changed since.
  delete BinBox;
  BinBox = new TBinBox(std::move(commands), this);
  BinBox->exec();
  activateWindow();
}
void TForm1::BitBtnRosterClick() {
  Run([this] { session_.FillRoster(); });
}
void TForm1::BitBtn6Click() {
  Run([this] { session_.FillCrewHoursCommand(); });
}
void TForm1::BitBtn7Click() {
  Run([this] { session_.Compose(); });
}
void TForm1::BitBtn9Click() {
  Run([this] { session_.SavePagesToFile(); });
}
void TForm1::BitBtn11Click() {
  Run([this] { session_.OpenPagesInViewer(); });
}
void TForm1::BitBtn12Click() {
  Run([this] { session_.RelayPrint(); });
}
void TForm1::BitBtn13Click() {
  Run([this] { session_.ExportAct(); });
}

void TForm1::BitBtn8Click() {
  // The printer gets functions rather than values, so font and left margin are read from the
  // controls when it asks for them.
  kw::app::WindowPagePrinter printer(
      printer_, [this] { return PrintFont(); },
      [this] {
        // The control itself is corrected, so the screen shows the margin really used.
        if (SE_LeftSpace->value() < 0) SE_LeftSpace->setValue(0);
        return SE_LeftSpace->value();
      });
  session_.PrintPages(printer);
}

void TForm1::BitBtn10Click() {
  const std::optional<kw::app::ChosenFont> chosen = fonts_.Choose(PrintFont(), this);
  if (!chosen) return;
  EnsurePrintPage();
  // A proportional face would break the form's columns: the font really
  // used is set, recorded and said.
  const kw::app::FixedFontChoice fixed = kw::app::EnsureFixedPitch(chosen->font);
  if (!fixed.note.isEmpty()) {
    LabelCheck->setText(fixed.note);
    LabelCheck->setToolTip(fixed.note);
  }
  // This is where PrintFont later reads the choice from.
  LabelFontPrn->setFont(fixed.font);
  if (chosen->color) {
    QPalette p = LabelFontPrn->palette();
    p.setColor(QPalette::WindowText, *chosen->color);
    LabelFontPrn->setPalette(p);
    // Stays set once a colour has been picked, so a later choice of font without a colour still
    // records the earlier colour.
    font_color_changed_ = true;
  }
  std::optional<QColor> color;
  if (font_color_changed_) color = LabelFontPrn->palette().color(QPalette::WindowText);
  // 96 stands in when the label reports no usable resolution.
  const int dpi = LabelFontPrn->logicalDpiY() > 0 ? LabelFontPrn->logicalDpiY() : 96;
  const kw::FontDescription description = kw::app::DescribeFont(fixed.font, color, dpi);
  Run([this, &description] { session_.RecordPrintFont(description); });
}

// ---------------------------------------------------------------- fields and lists

void TForm1::Save() {
  // Shared by the exit handlers. Going through Run means that leaving a field also shows its
  // problems and the save status.
  Run([this] { session_.Save(false); });
}

void TForm1::EditDateActExit() {
  bool saved = false;
  Run([this, &saved] { saved = session_.CheckActDate(); });
  // Brings the user back to the date until it is accepted; an exception counts as a refusal, as
  // saved starts false. This is a focus change too, so the control just entered gets its own exit
  // handler called.
  if (!saved) EditDateAct->setFocus(Qt::OtherFocusReason);
}

void TForm1::EditNumPartyExit() {
  Save();
}
void TForm1::EditNamePartyExit() {
  Save();
}
void TForm1::EditNumSkvExit() {
  Save();
}
void TForm1::EditProstoiExit() {
  Save();
}
void TForm1::EditOstInSkvExit() {
  Save();
}
void TForm1::EditBrakExit() {
  Save();
}
void TForm1::CB_ZakExit() {
  Save();
}
void TForm1::CB_MestoExit() {
  Save();
}
void TForm1::CB_TaskExit() {
  Save();
}
void TForm1::CB_SPExit() {
  Save();
}

void TForm1::ListKeyUp(kw::ListKind kind, int key) {
  if (key != kw::app::kKeyF5) return;
  Run([this, kind] { session_.AddListEntry(kind); });
}

void TForm1::CB_ZakKeyUp(int key) {
  ListKeyUp(kw::ListKind::kZak, key);
}
void TForm1::CB_MestoKeyUp(int key) {
  ListKeyUp(kw::ListKind::kMesto, key);
}
void TForm1::CB_TaskKeyUp(int key) {
  ListKeyUp(kw::ListKind::kTask, key);
}
void TForm1::CB_SPKeyUp(int key) {
  ListKeyUp(kw::ListKind::kSp, key);
}

// ---------------------------------------------------------------- tables

void TForm1::SG1Exit() {
  Save();
}
void TForm1::SG4Exit() {
  Save();
}
void TForm1::SG5Exit() {
  Save();
}
void TForm1::SG6Exit() {
  Save();
}
void TForm1::SG7Exit() {
  Save();
}

void TForm1::SG1SelectCell(int col, int row) {
  session_.SelectStageCell(col, row);
  // Cells that move during this refresh do not lead back here, because BindGrid's handler returns
  // while refreshing_ is set.
  RefreshFromAct();
}

// Returns whether the key was used. Keys without a row command, and any key while no act-order is
// open, are turned down before the table is touched.
bool TForm1::TableKeyUp(ActGrid* grid, int key) {
  const std::optional<kw::Session::RowCommand> command = kw::app::RowCommandOfKey(key);
  if (!command) return false;
  if (!session_.IsActOpen()) return false;
  // The editor is closed before rows shift, or its text could land in a different row.
  grid->FinishEditing();
  const int row = grid->currentRow();
  bool handled = false;
  Run([&] {
    // Any table other than SG6 is taken for PVR, so this suits SG6 and SG7 alone.
    handled = session_.TableRowCommand(grid == SG6 ? kw::kGis : kw::kPvr, *command, row);
  });
  return handled;
}

bool TForm1::SG6KeyUp(int key) {
  return TableKeyUp(SG6, key);
}
bool TForm1::SG7KeyUp(int key) {
  return TableKeyUp(SG7, key);
}

void TForm1::TableTextEdited(ActGrid* grid, int col, int row, const QString& text) {
  session_.EditCell(grid->table(), col, row, ToCp1251(text));
  RefreshFromAct();
}

void TForm1::SG6SetEditText(int col, int row, const QString& text) {
  TableTextEdited(SG6, col, row, text);
}

void TForm1::SG7SetEditText(int col, int row, const QString& text) {
  TableTextEdited(SG7, col, row, text);
}

// The row is passed in because the crew list does not use its table's current row. The window is
// refreshed only when the session reports that the pick had an effect.
void TForm1::ListPicked(QComboBox* list, ActGrid* table, int row) {
  if (session_.PickFromList(table->table(), list->currentIndex(), row)) RefreshFromAct();
}

void TForm1::CB_GISClick() {
  ListPicked(CB_GIS, SG6, SG6->currentRow());
}

void TForm1::CB_PVRClick() {
  ListPicked(CB_PVR, SG7, SG7->currentRow());
}

void TForm1::CB_CrewClick() {
  // The remembered row is the last one the user moved to; moves made by a refresh do not alter it.
  ListPicked(CB_Crew, SG3, crew_pick_row_);
}

void TForm1::CB_CrewKeyUp(int key) {
  if (key != kw::app::kKeyF5) return;
  Run([this] { session_.AddCrewRowToRoster(crew_pick_row_); });
}
