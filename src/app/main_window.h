// The main window: the controls of the act-order bound to a kw::Session. The
// window holds no act-order data of its own: it shows session.act, puts every
// edit into it at once and hands every command to the session.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "acts/session.h"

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

namespace kw::app {
class ActGrid;
class ActListModel;
class FontChooser;
class PageMemo;
class PagePrinter;
class PathLabel;
}  // namespace kw::app

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  // `program_folder` is Windows-1251 and ends in the separator.
  TForm1(std::string program_folder, kw::Dialogs& dialogs, kw::app::PagePrinter& printer,
         kw::app::FontChooser& fonts, QWidget* parent = nullptr);
  ~TForm1() override;

  kw::Session& session() { return session_; }
  // The printing font, as LabelFontPrn shows it.
  QFont PrintFont() const;

  // Status bar.
  QWidget* Panel1;
  QLabel* LabelTimeSys;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  // Tab sets.
  QTabWidget* TN1;
  QTabWidget* TN2;
  QTabWidget* TN3;
  // Act list.
  kw::app::PathLabel* LabelDir;
  QListView* ListActs;
  // Header.
  QLineEdit* EditNumAct;
  QLineEdit* EditDateAct;
  QLineEdit* EditNumParty;
  QLineEdit* EditNameParty;
  QLineEdit* EditNumSkv;
  QComboBox* CB_Zak;
  QComboBox* CB_Mesto;
  QComboBox* CB_Task;
  QComboBox* CB_SP;
  QComboBox* CB_GIS;
  QComboBox* CB_PVR;
  kw::app::ActGrid* SG1;
  kw::app::ActGrid* SG2;
  kw::app::ActGrid* SG3;
  kw::app::ActGrid* SG4;
  kw::app::ActGrid* SG5;
  kw::app::ActGrid* SG6;
  kw::app::ActGrid* SG7;
  QLineEdit* EditProstoi;
  QLineEdit* EditOstInSkv;
  QLineEdit* EditBrak;
  // Settings tab.
  QLineEdit* EditNumPartyDef;
  QLineEdit* EditNamePartyDef;
  QLineEdit* EditAO;
  QLineEdit* EditGE;
  // Print tab.
  kw::app::PageMemo* PrintAct1;
  kw::app::PageMemo* PrintAct2;
  QSpinBox* SE_LeftSpace;
  QLabel* LabelFontPrn;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  QPushButton* BitBtn4;
  QPushButton* BitBtn5;
  QPushButton* BitBtn6;
  QPushButton* BitBtn7;
  QPushButton* BitBtn8;
  QPushButton* BitBtn9;
  QPushButton* BitBtn10;
  QPushButton* BitBtn11;
  QPushButton* BitBtn12;
  QPushButton* BitBtn13;
  QTimer* Timer1;
  TAboutBox* AboutBox = nullptr;  // made when first shown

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
  // Key codes are Windows virtual-key codes (kw::kKeyF5 ...).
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

  // Shows session.act (and the lists and defaults) in the controls.
  void RefreshFromAct();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  QWidget* BuildActsPage();
  QWidget* BuildEntryPage();
  QWidget* BuildHeaderPanel();
  QWidget* BuildPrintPage();
  QWidget* BuildSettingsPage();
  QPushButton* MakeBitBtn(const char* name, const char* hint, int glyph);
  QLineEdit* MakeEdit(const char* name, int width, const char* hint);
  QComboBox* MakeList(const char* name, int width, const char* hint);
  kw::app::ActGrid* MakeGrid(const char* name, int table, const char* hint);
  void BindEdits();
  void BindGrid(kw::app::ActGrid* grid);
  void BindExits();
  void OnFocusChanged(QWidget* old_focus, QWidget* new_focus);
  QWidget* ControlOf(QWidget* widget) const;

  void Save();
  void Run(const std::function<void()>& command);
  void RefreshLists();
  void RefreshCombo(QComboBox* combo, const kw::RefList& list, int index);
  void RefreshActList();
  void ListKeyUp(kw::ListKind kind, int key);
  bool TableKeyUp(kw::app::ActGrid* grid, int key);
  void TableTextEdited(kw::app::ActGrid* grid, int col, int row, const QString& text);
  QString PrintLines(const std::vector<std::string>& page, int margin);
  kw::FontDescription FontDescriptionOf(const QFont& font) const;

  kw::Session session_;
  kw::Dialogs& dialogs_;
  kw::app::PagePrinter& printer_;
  kw::app::FontChooser& fonts_;
  kw::app::ActListModel* act_list_model_;
  bool first_tick_ = true;
  bool refreshing_ = false;
  bool font_color_changed_ = false;
  // Which handler runs when the focus leaves a control for another control of the window.
  std::map<QWidget*, std::function<void()>> exit_handlers_;
  // The list entries each list control shows, to rebuild a list only when it changed.
};
