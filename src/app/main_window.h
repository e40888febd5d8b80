// The main window: the controls of the act-order bound to a kw::Session. The
// window holds no act-order data of its own: it shows session.act, puts every
// edit into it at once and hands every command to the session.
//
// main_window.cpp binds the controls and holds the handlers;
// main_window_layout.cpp builds the controls and lays them out.
//
// The controls keep the companion's names (its world and the tests use them):
//
//   TN1          tabs "Акт-Наряды" | "Настройка"
//   TN2          tabs "Ввод данных" | "Печать" (then "Реестр", "Отчёты")
//   TN3          the data-entry tabs: stages/conditions, equipment, crew, GIS, PVR, more
//   SG1 .. SG7   the tables: stages, conditions, crew, equipment, instruments, GIS, PVR
//   CB_Zak, CB_Task, CB_Mesto, CB_SP   customer, task, oilfield, round trip (F5 adds)
//   CB_GIS, CB_PVR                     the GIS works and charge lists (a pick fills a row)
//   CB_Crew                            the crew roster (a pick fills a crew row, F5 adds one)
//   BitBtn1  new act-order           BitBtn7   compose the two pages
//   BitBtn2  delete act-order        BitBtn8   print the pages
//   BitBtn3  copy into a new one     BitBtn9   save the pages to a text file
//   BitBtn4  edit crew position      BitBtn10  choose the printing font
//   BitBtn5  save act-order          BitBtn11  open the pages in the viewer
//   BitBtn6  crew hours to all       BitBtn12  print through the relay (Tyvrel.exe)
//   BitBtn13 export act-order        BitBtnPreview, BitBtnPdf: preview, PDF
//   BitBtnRoster  fill the crew roster from the act-orders
//
// Leaving SG1, SG2 or SG3 runs SG1Exit: the companion gave the three tables
// one exit handler (a plain save), and the name stays so the handlers match its.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "session/session.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class TAboutBox;
class TBinBox;

namespace kw::app {
class ActGrid;
class ActListModel;
class FontChooser;
class HelpWindow;
class LazyPage;
class PageMemo;
class PagePrinter;
class PathLabel;
class PrintPage;
struct TextPages;
class RegisterSource;
}  // namespace kw::app

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  // The window runs `session`, printing on `printer` and asking `fonts` for the printing font.
  TForm1(std::unique_ptr<kw::Session> session, kw::app::PagePrinter& printer,
         kw::app::FontChooser& fonts, QWidget* parent = nullptr);
  ~TForm1() override;

  kw::Session& session() { return session_; }
  // The printing font, as LabelFontPrn shows it.
  QFont PrintFont() const;
  // Makes every page now; most are made when first opened.
  void EnsurePages();

  // The controls. Those on pages made when first opened (all but the act list,
  // the header, the stages page and the status bar) are null until then.
  // Status bar.
  QWidget* Panel1 = nullptr;
  QLabel* LabelTimeSys = nullptr;
  QLabel* LabelSaved = nullptr;  // when and how the act-order was last saved
  // The first cell the last save's checks found wrong, or what else the
  // status bar has to say (the printing font put in place of another).
  QLabel* LabelCheck = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButtonHelp = nullptr;  // the user's guide (F1)
  // Tab sets.
  QTabWidget* TN1 = nullptr;
  QTabWidget* TN2 = nullptr;
  QTabWidget* TN3 = nullptr;
  // Act list.
  kw::app::PathLabel* LabelDir = nullptr;
  QListView* ListActs = nullptr;
  // Header.
  QLineEdit* EditNumAct = nullptr;
  QLineEdit* EditDateAct = nullptr;
  QLineEdit* EditNumParty = nullptr;
  QLineEdit* EditNameParty = nullptr;
  QLineEdit* EditNumSkv = nullptr;
  QComboBox* CB_Zak = nullptr;
  QComboBox* CB_Mesto = nullptr;
  QComboBox* CB_Task = nullptr;
  QComboBox* CB_SP = nullptr;
  QComboBox* CB_GIS = nullptr;
  QComboBox* CB_PVR = nullptr;
  QComboBox* CB_Crew = nullptr;
  kw::app::ActGrid* SG1 = nullptr;
  kw::app::ActGrid* SG2 = nullptr;
  kw::app::ActGrid* SG3 = nullptr;
  kw::app::ActGrid* SG4 = nullptr;
  kw::app::ActGrid* SG5 = nullptr;
  kw::app::ActGrid* SG6 = nullptr;
  kw::app::ActGrid* SG7 = nullptr;
  QLineEdit* EditProstoi = nullptr;
  QLineEdit* EditOstInSkv = nullptr;
  QLineEdit* EditBrak = nullptr;
  // Settings tab.
  QLineEdit* EditNumPartyDef = nullptr;
  QLineEdit* EditNamePartyDef = nullptr;
  QLineEdit* EditAO = nullptr;
  QLineEdit* EditGE = nullptr;
  // Print tab.
  kw::app::PageMemo* PrintAct1 = nullptr;
  kw::app::PageMemo* PrintAct2 = nullptr;
  QSpinBox* SE_LeftSpace = nullptr;
  QLabel* LabelFontPrn = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QPushButton* BitBtn5 = nullptr;
  QPushButton* BitBtn6 = nullptr;
  QPushButton* BitBtn7 = nullptr;
  QPushButton* BitBtn8 = nullptr;
  QPushButton* BitBtn9 = nullptr;
  QPushButton* BitBtn10 = nullptr;
  QPushButton* BitBtn11 = nullptr;
  QPushButton* BitBtn12 = nullptr;
  QPushButton* BitBtn13 = nullptr;
  // Print tab, after BitBtn8: the preview (printable from it) and the PDF file.
  QPushButton* BitBtnPreview = nullptr;
  QPushButton* BitBtnPdf = nullptr;
  // Data-entry bar, after BitBtn2: the recycle bin.
  QPushButton* BitBtnBin = nullptr;
  // Crew page, after BitBtn6: the roster filled from the act-orders.
  QPushButton* BitBtnRoster = nullptr;
  QTimer* Timer1 = nullptr;
  TAboutBox* AboutBox = nullptr;        // made when first shown
  TBinBox* BinBox = nullptr;            // made when first shown
  kw::app::HelpWindow* Help = nullptr;  // made when first shown

  // The guide's section for the tab in front ("acts", "gis", "print" ...).
  QString HelpTopic() const;

 public slots:
  void FormCreate();
  void Timer1Timer();
  void ListActsChange();
  void ListActsClick();
  void ListActsDblClick(int row);
  void FormCloseQuery();
  void SpeedButton1Click();
  void SpeedButton2Click();

  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn5Click();
  void BitBtn6Click();
  void BitBtn7Click();
  void BitBtn8Click();
  void BitBtn9Click();
  void BitBtn10Click();
  void BitBtn11Click();
  void BitBtn12Click();
  void BitBtn13Click();
  void BitBtnPreviewClick();
  void BitBtnPdfClick();
  void BitBtnBinClick();
  void BitBtnRosterClick();
  // F1 and the About box's button: the guide at the tab in front.
  void HelpClick();
  // Ctrl+F: the register's search box.
  void FindInRegister();

  void EditDateActExit();
  void EditNumPartyExit();
  void EditNamePartyExit();
  void EditNumSkvExit();
  void EditProstoiExit();
  void EditOstInSkvExit();
  void EditBrakExit();
  void CB_ZakExit();
  void CB_MestoExit();
  void CB_TaskExit();
  void CB_SPExit();
  // Key codes are Windows virtual-key codes (kw::app::kKeyF5 ...).
  void CB_ZakKeyUp(int key);
  void CB_MestoKeyUp(int key);
  void CB_TaskKeyUp(int key);
  void CB_SPKeyUp(int key);

  void SG1Exit();
  void SG1SelectCell(int col, int row);
  void SG4Exit();
  void SG5Exit();
  void SG6Exit();
  // True when the key was handled.
  bool SG6KeyUp(int key);
  void SG6SetEditText(int col, int row, const QString& text);
  void SG7Exit();
  bool SG7KeyUp(int key);
  void SG7SetEditText(int col, int row, const QString& text);
  void CB_GISClick();
  void CB_PVRClick();
  // A pick fills the crew row the user chose last; F5 adds that row's person.
  void CB_CrewClick();
  void CB_CrewKeyUp(int key);

  // Shows session.act (and the lists and defaults) in the controls.
  void RefreshFromAct();
  // Marks the cells the last save found wrong and names the first in the status bar.
  void ShowCellProblems();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  // The desktop's usual shortcuts (shortcuts.cpp), each pressing its button.
  void AddShortcuts();
  // Adds each shortcut to the hint of its button, for the buttons made so far.
  void ShowShortcutHints();
  void PressForShortcut(QPushButton* button);
  QWidget* BuildActsPage();
  QWidget* BuildEntryPage();
  QWidget* BuildHeaderPanel();
  QWidget* BuildPrintPage();
  QWidget* BuildSettingsPage();
  QPushButton* MakeBitBtn(const char* name, const char* hint, int glyph, void (TForm1::*handler)());
  // A page made when first shown; it then shows the act-order.
  kw::app::LazyPage* Lazy(std::function<QWidget*()> build);
  QWidget* BuildEquipmentPage();
  QWidget* BuildCrewPage();
  QWidget* BuildGisPage();
  QWidget* BuildPvrPage();
  QWidget* BuildExtraPage();
  // The controls of the GIS, PVR or crew page and the handlers they are bound to.
  struct ListAndTable {
    QComboBox* list;
    kw::app::ActGrid* table;
    int* selection;  // the act-order's last pick from the list
    void (TForm1::*on_exit)();
    bool (TForm1::*on_key)(int);  // none for the crew table
    void (TForm1::*on_pick)();
  };
  QWidget* BuildListAndTable(const ListAndTable& parts);
  void BindListAndTable(const ListAndTable& parts);
  void BindRemarks();
  void BindPages();
  // Shows the act-order on a page once it is made, and from then on at every refresh.
  void AddView(std::function<void()> show);
  void EnsurePrintPage() const;
  void BindText(QLineEdit* edit, std::string* value);
  QLineEdit* MakeEdit(const char* name, int width, const char* hint);
  QComboBox* MakeList(const char* name, int width, const char* hint);
  kw::app::ActGrid* MakeGrid(const char* name, int table, const char* hint);
  void BindEdits();
  void BindGrid(kw::app::ActGrid* grid, std::function<void()> on_exit);
  void BindExits();
  void OnFocusChanged(QWidget* old_focus, QWidget* new_focus);
  QWidget* ControlOf(QWidget* widget) const;

  void Save();
  void Run(const std::function<void()>& command);
  void RefreshCombo(QComboBox* combo, const kw::RefList& list, int index);
  void RefreshActList();
  void ListKeyUp(kw::ListKind kind, int key);
  bool TableKeyUp(kw::app::ActGrid* grid, int key);
  void TableTextEdited(kw::app::ActGrid* grid, int col, int row, const QString& text);
  void ListPicked(QComboBox* list, kw::app::ActGrid* table, int row);
  // Both pages as direct printing puts them on paper: margin, font, a sheet each.
  kw::app::TextPages PagesAsPrinted();

  std::unique_ptr<kw::Session> owned_session_;
  kw::Session& session_;
  kw::Dialogs& dialogs_;
  kw::app::PagePrinter& printer_;
  kw::app::FontChooser& fonts_;
  kw::app::ActListModel* act_list_model_;
  bool first_tick_ = true;
  bool refreshing_ = false;
  bool font_color_changed_ = false;
  bool showing_problem_ = false;  // LabelCheck names a cell
  // The crew row the user chose last: leaving the table for the roster saves,
  // and a save makes row 1 current, but a pick is meant for this row.
  int crew_pick_row_ = 1;
  std::vector<kw::app::LazyPage*> lazy_pages_;
  kw::app::LazyPage* print_page_ = nullptr;
  kw::app::PrintPage* print_tab_ = nullptr;  // what print_page_ holds, once made
  // The register and reports pages (register_pages.cpp) and their reading of Acts.
  kw::app::RegisterSource* register_source_ = nullptr;
  void AddRegisterPages();
  // The tables and the views of the pages made so far.
  std::vector<kw::app::ActGrid*> grids_;
  std::vector<std::function<void()>> views_;
  // Which handler runs when the focus leaves a control for another control of the window.
  std::map<QWidget*, std::function<void()>> exit_handlers_;
};
