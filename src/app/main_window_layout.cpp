// The window's controls, built and laid out. Pages other than the first ones
// are built when first opened; each then binds its controls and adds its view.
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <functional>
#include <tuple>

#include "app/act_grid.h"
#include "app/act_list.h"
#include "app/form_parts.h"
#include "app/icons.h"
#include "app/lazy_page.h"
#include "app/list_model.h"
#include "app/main_window.h"
#include "app/navy_splitter.h"
#include "app/page_memo.h"
#include "app/print_page.h"
#include "app/tab_pages.h"
#include "app/text.h"
#include "model/version.h"

using kw::app::ActGrid;
using kw::app::Glyph;
using kw::app::MakeBar;
using kw::app::MakeColumn;
using kw::app::MakeGroup;
using kw::app::MakeSilver;
using kw::app::MakeSplitter;
using kw::app::TabPages;
using kw::app::ToQt;
using kw::app::U8;

namespace {

// Builds the whole control tree once, from BuildWindow down: the entry page at once, the rest
// through Lazy, whose wrapper runs a builder and then refreshes the window. Builders store each
// control in its TForm1 member, so a member has to be set before the binding or view that uses it.
// Views copy session_ into the controls; handlers and bindings carry edits the other way. Controls
// start without a parent, and the layout, tab set or splitter they are put into takes ownership.
const char* const kRowsHint = "Строки: F5-добавить, Ins-вставить, F8-удалить";
constexpr std::int32_t kWindowTextColor = -16777208;  // clWindowText

// Shows `text` unless the field shows it already (a new text would move the cursor).
void SetTextIfChanged(QLineEdit* edit, const std::string& text) {
  const QString shown = ToQt(text);
  // setText emits textChanged but not textEdited, so code listening for typing through textEdited
  // does not take a refresh for an edit by the user.
  if (edit->text() != shown) edit->setText(shown);
}

// Gives a splitter's first part the width `width()` asks for whenever the
// splitter is resized, until the user moves its handle: a splitter would
// otherwise share a new size out in proportion.
class KeepFirstPart : public QObject {
 public:
  // The splitter is the parent of this object, so the two die together and the raw pointer stays
  // valid. splitterMoved comes from dragging the handle, not from setSizes, so the filter's own
  // resizing does not switch it off; the first drag does, for good.
  KeepFirstPart(QSplitter* splitter, std::function<int()> width)
      : QObject(splitter), splitter_(splitter), width_(std::move(width)) {
    splitter->installEventFilter(this);
    QObject::connect(splitter, &QSplitter::splitterMoved, this,
                     [this] { splitter_->removeEventFilter(this); });
  }

  // Runs before the splitter handles the resize itself, but its width is already the new one.
  // Returning false lets the event go on, without which the splitter would not lay out its parts.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == splitter_ && event->type() == QEvent::Resize && splitter_->width() > 0) {
      const int first = width_();
      // What is left for the second part: a splitter 700 wide with a first part of 260 and a
      // handle of 5 leaves 435. When nothing is left, the sizes stay as the splitter chose them,
      // since a zero or negative size would collapse the second part.
      const int rest = splitter_->width() - first - splitter_->handleWidth();
      if (rest > 0) splitter_->setSizes({first, rest});
    }
    return false;
  }

 private:
  QSplitter* splitter_;
  // Called again at each resize rather than once, so the first part follows what its content needs
  // at that moment.
  std::function<int()> width_;
};

}  // namespace

// The handler is a member of TForm1 taking no arguments, so the checked flag of clicked is
// dropped. The button has no parent until the caller puts it into a bar.
QPushButton* TForm1::MakeBitBtn(const char* name, const char* hint, int glyph,
                                void (TForm1::*handler)()) {
  QPushButton* b = kw::app::MakePictureButton(name, hint, glyph);
  connect(b, &QPushButton::clicked, this, handler);
  return b;
}

// The order inside the wrapper matters. The builder first sets the member pointers and adds its
// view; only then can the hints reach the new buttons and the refresh fill the new controls. The
// caller has to add the returned page to a tab set, which then owns it.
kw::app::LazyPage* TForm1::Lazy(std::function<QWidget*()> build) {
  auto* page = new kw::app::LazyPage([this, build = std::move(build)] {
    QWidget* content = build();
    ShowShortcutHints();
    RefreshFromAct();
    return content;
  });
  // A plain pointer for EnsurePages; the list owns nothing.
  lazy_pages_.push_back(page);
  return page;
}

void TForm1::EnsurePages() {
  // Building a page here must not call Lazy again: a push into lazy_pages_ would invalidate the
  // iterators of this loop. The lazy builders below add views and tables, not further lazy pages.
  for (kw::app::LazyPage* page : lazy_pages_) page->Ensure();
}

// Only stores the function. On a lazy page the refresh that Lazy makes right after the build is
// the first to run it; the entry page's view waits for the next refresh. Views are not removed one
// by one, so what they capture has to last as long as the window.
void TForm1::AddView(std::function<void()> show) {
  views_.push_back(std::move(show));
}

// A width of 0 or less leaves the size to the layout, and a null hint means no tooltip.
QLineEdit* TForm1::MakeEdit(const char* name, int width, const char* hint) {
  auto* e = new QLineEdit;
  e->setObjectName(QString::fromLatin1(name));
  if (width > 0) e->setFixedWidth(width);
  if (hint) e->setToolTip(U8(hint));
  // The validator is a child of the field and is deleted with it. It restrains typing; text put in
  // by a view through setText is not turned away by it.
  e->setValidator(new kw::app::Cp1251Validator(e));
  MakeSilver(e);
  return e;
}

// The list starts with an empty selection of its own; its entries and current index come from
// RefreshCombo, which the page's view calls, so a list without such a call in a view would not
// follow the act-order.
QComboBox* TForm1::MakeList(const char* name, int width, const char* hint) {
  auto* c = new QComboBox;
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(false);
  c->setModel(new kw::app::RefListModel(c));
  // The width is fixed: measuring thousands of entries would only slow the start.
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // With uniform sizes the popup measures one entry and takes the rest to be alike, which keeps
  // opening a long list quick. The cast is needed because view() returns the abstract base class.
  if (auto* view = qobject_cast<QListView*>(c->view())) view->setUniformItemSizes(true);
  c->setFixedWidth(width);
  c->setMaxVisibleItems(20);
  // A combo box takes focus from the mouse wheel by default. StrongFocus limits that to Tab and
  // clicks, so scrolling over a list does not pull the focus out of a field and set off its exit
  // handler.
  c->setFocusPolicy(Qt::StrongFocus);
  if (hint) c->setToolTip(U8(hint));
  MakeSilver(c);
  return c;
}

// The same table number goes to the grid and to session_.act.table, so the grid and the data it
// shows cannot be of different kinds.
ActGrid* TForm1::MakeGrid(const char* name, int table, const char* hint) {
  auto* g = new ActGrid(table);
  g->setObjectName(QString::fromLatin1(name));
  if (hint) g->setToolTip(U8(hint));
  MakeSilver(g);
  // Shown at once, so the grid has its rows and columns before the page's code asks for column
  // widths or a current cell.
  g->ShowGrid(session_.act.table(table));
  // grids_ holds the tables of the pages made so far; a table made without MakeGrid would be
  // missing from it.
  grids_.push_back(g);
  return g;
}

void TForm1::BuildWindow() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(ToQt(std::string(kw::kProductTitle)));
  setWindowIcon(kw::app::MakeIcon(Glyph::kProgram));
  resize(663, 470);

  // A plain layout rather than a main window's central widget: the main
  // window sets that widget's geometry through a deferred animation, which
  // lays out and paints the whole window a second time after it appears.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  TN1 = new TabPages;
  TN1->setObjectName(QStringLiteral("TN1"));
  // The first tab added becomes the current one, so the lazy tab after it stays unbuilt until
  // chosen. This call runs before the status bar exists: nothing built on the acts page may touch
  // LabelSaved or LabelCheck yet.
  TN1->addTab(BuildActsPage(), U8("Акт-Наряды"));
  TN1->addTab(Lazy([this] { return BuildSettingsPage(); }), U8("Настройка"));
  // The stretch of 1 gives the tabs all the height beyond the 28 pixels of the status bar.
  layout->addWidget(TN1, 1);

  Panel1 = new QFrame;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // Panel1 is declared as a QWidget, so the cast is needed to reach the frame shape; it holds
  // because the object was made as a QFrame two lines up.
  static_cast<QFrame*>(Panel1)->setFrameShape(QFrame::StyledPanel);
  Panel1->setFixedHeight(28);
  auto* status = new QHBoxLayout(Panel1);
  status->setContentsMargins(4, 2, 2, 2);
  LabelTimeSys = new QLabel;
  LabelTimeSys->setObjectName(QStringLiteral("LabelTimeSys"));
  SpeedButton2 = new QToolButton;
  SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
  SpeedButton2->setToolTip(U8("Калькулятор"));
  SpeedButton2->setIcon(kw::app::MakeIcon(Glyph::kCalculator));
  SpeedButton1 = new QToolButton;
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setToolTip(U8("О программе"));
  SpeedButton1->setIcon(kw::app::MakeIcon(Glyph::kAbout));
  SpeedButtonHelp = new QToolButton;
  SpeedButtonHelp->setObjectName(QStringLiteral("SpeedButtonHelp"));
  SpeedButtonHelp->setToolTip(U8("Руководство пользователя"));
  SpeedButtonHelp->setIcon(kw::app::MakeIcon(Glyph::kHelp));
  LabelSaved = new QLabel;
  LabelSaved->setObjectName(QStringLiteral("LabelSaved"));
  for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButtonHelp}) {
    b->setAutoRaise(true);
    b->setFixedSize(24, 24);
    b->setFocusPolicy(Qt::NoFocus);  // a status-bar button leaves the focus where it is
  }
  LabelCheck = new QLabel;
  LabelCheck->setObjectName(QStringLiteral("LabelCheck"));
  LabelCheck->setStyleSheet(QStringLiteral("color: #a00000"));
  // By default a label guesses whether its text is rich text. Plain text shows a note containing
  // "<" or "&" exactly as it is.
  LabelCheck->setTextFormat(Qt::PlainText);
  // A long note is clipped rather than widening the window past the size it
  // was restored to (its first-tick font note arrives after the layout).
  LabelCheck->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  status->addWidget(LabelTimeSys);
  status->addSpacing(16);
  status->addWidget(LabelSaved);
  status->addSpacing(12);
  // The stretch gives this label the room between the save note and the buttons. Its size policy
  // asks for none, so without the stretch it could end up with no width at all.
  status->addWidget(LabelCheck, 1);
  status->addWidget(SpeedButton2);
  status->addWidget(SpeedButtonHelp);
  status->addWidget(SpeedButton1);
  layout->addWidget(Panel1);

  connect(SpeedButtonHelp, &QToolButton::clicked, this, &TForm1::HelpClick);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
}

QWidget* TForm1::BuildActsPage() {
  auto* splitter = MakeSplitter(Qt::Horizontal, nullptr);

  // TN2 has to exist before AddRegisterPages. Tabs appear in the order they are added, so that
  // call comes after the entry and print tabs.
  TN2 = new TabPages;
  TN2->setObjectName(QStringLiteral("TN2"));
  TN2->addTab(BuildEntryPage(), U8("Ввод данных"));
  // Kept in a member besides lazy_pages_ because the print page can also be asked for alone,
  // through EnsurePrintPage, without making the other pages.
  print_page_ = Lazy([this] { return BuildPrintPage(); });
  TN2->addTab(print_page_, U8("Печать"));
  AddRegisterPages();
  splitter->addWidget(TN2);

  auto* box = new QGroupBox(U8("Список Акт-Нарядов : "));
  auto* box_layout = new QVBoxLayout(box);
  box_layout->setContentsMargins(2, 2, 2, 2);
  LabelDir = new kw::app::PathLabel;
  LabelDir->setObjectName(QStringLiteral("LabelDir"));
  QFont bold = LabelDir->font();
  bold.setBold(true);
  LabelDir->setFont(bold);
  ListActs = new QListView;
  ListActs->setObjectName(QStringLiteral("ListActs"));
  ListActs->setToolTip(U8("Двойной щелчок - открыть Акт-Наряд"));
  ListActs->setUniformItemSizes(true);
  // Without this a double click could start editing the entry instead of just opening the
  // act-order.
  ListActs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListActs->setIconSize(QSize(14, 14));
  // act_list_model_ has no initial value in the class, so it may be used only from this line on;
  // BuildEntryPage above runs before it.
  act_list_model_ = new kw::app::ActListModel(ListActs);
  ListActs->setModel(act_list_model_);
  ListActs->setItemDelegate(new kw::app::FolderLineDelegate(ListActs));
  MakeSilver(ListActs);
  // The slot takes a row, so the index is unpacked here. The first click of a double click also
  // emits clicked, so ListActsClick has already run when this arrives.
  connect(ListActs, &QListView::doubleClicked, this,
          [this](const QModelIndex& index) { ListActsDblClick(index.row()); });
  connect(ListActs, &QListView::clicked, this, &TForm1::ListActsClick);
  box_layout->addWidget(LabelDir);
  box_layout->addWidget(ListActs, 1);
  splitter->addWidget(box);

  // Extra width goes to the tabs, while the act list keeps its own when the window grows.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  // The two sizes add up to 967, more than the 663 the window asks for at first, so the splitter
  // shares out the room it has instead of granting both in full.
  splitter->setSizes({800, 167});
  return splitter;
}

// Only makes and places the fields. The view that fills them is added by BuildEntryPage, after
// this call has set their pointers.
QWidget* TForm1::BuildHeaderPanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("PanelHeader"));
  panel->setMinimumHeight(60);
  auto* rows = new QVBoxLayout(panel);
  rows->setContentsMargins(4, 2, 4, 2);
  rows->setSpacing(2);

  // In a row of two fields the widths come to 73 + 4 + 257 = 334 with the spacing, close to the
  // 337 of the single lists, so the right edges nearly line up.
  EditNumParty = MakeEdit("EditNumParty", 73, "N партии");
  EditNameParty = MakeEdit("EditNameParty", 257, "Начальник партии");
  CB_Zak = MakeList("CB_Zak", 337, "Список заказчиков. F5-новый (файл: LZak.txt)");
  EditNumSkv = MakeEdit("EditNumSkv", 73, nullptr);
  CB_Mesto = MakeList("CB_Mesto", 257, nullptr);
  CB_Task = MakeList("CB_Task", 337, "Список задач. F5-новая");
  CB_SP = MakeList("CB_SP", 337, "Список Спуско-Подъемов. F5-новый");

  // One entry per row, in order from the top; a new header field needs a place here as well as its
  // Make call, or it belongs to no layout and stays out of the panel.
  const std::pair<const char*, std::vector<QWidget*>> lines[] = {
      {"Партия N ", {EditNumParty, EditNameParty}},
      {"Заказчик", {CB_Zak}},
      {"Скв. N ", {EditNumSkv, CB_Mesto}},
      {"Задача", {CB_Task}},
      {"С/П через", {CB_SP}},
  };
  for (const auto& [caption, fields] : lines) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* label = new QLabel(U8(caption));
    label->setFixedWidth(64);
    row->addWidget(label);
    for (QWidget* f : fields) row->addWidget(f);
    // Takes up the room to the right, so the fixed-width fields stay beside their caption instead
    // of spreading out.
    row->addStretch(1);
    rows->addLayout(row);
  }
  rows->addStretch(1);
  return panel;
}

// MakeColumn and MakeBar hand back their layouts through the reference argument, which is why the
// pointers start as null and are used only after those calls.
QWidget* TForm1::BuildEntryPage() {
  QVBoxLayout* layout = nullptr;
  QWidget* page = MakeColumn(layout);

  QHBoxLayout* bar_layout = nullptr;
  QWidget* bar = MakeBar(bar_layout);
  BitBtn1 = MakeBitBtn("BitBtn1", "Новый Акт-Наряд", int(Glyph::kNewAct), &TForm1::BitBtn1Click);
  BitBtn3 = MakeBitBtn("BitBtn3", "Копировать (в новый Акт-Наряд)", int(Glyph::kCopyAct),
                       &TForm1::BitBtn3Click);
  BitBtn5 = MakeBitBtn("BitBtn5", "Сохранить на диск", int(Glyph::kSave), &TForm1::BitBtn5Click);
  BitBtn13 =
      MakeBitBtn("BitBtn13", "Экспорт Акт-Наряда", int(Glyph::kExport), &TForm1::BitBtn13Click);
  BitBtn2 = MakeBitBtn("BitBtn2", "Удалить Акт-Наряд", int(Glyph::kDelete), &TForm1::BitBtn2Click);
  BitBtnBin = MakeBitBtn("BitBtnBin", "Корзина: восстановить удаленный Акт-Наряд", int(Glyph::kBin),
                         &TForm1::BitBtnBinClick);
  for (QWidget* b : {BitBtn1, BitBtn3, BitBtn5, BitBtn13}) bar_layout->addWidget(b);
  // The gap sets the delete button and the bin apart from the commands that make, save and export.
  bar_layout->addSpacing(16);
  bar_layout->addWidget(BitBtn2);
  bar_layout->addWidget(BitBtnBin);
  bar_layout->addStretch(1);
  // Made directly rather than by MakeEdit: the number is read-only, so it needs no check on
  // typing.
  EditNumAct = new QLineEdit;
  EditNumAct->setObjectName(QStringLiteral("EditNumAct"));
  EditNumAct->setFixedWidth(89);
  EditNumAct->setReadOnly(true);
  EditNumAct->setToolTip(U8("Номер Акт-Наряда"));
  QFont number_font = EditNumAct->font();
  number_font.setBold(true);
  number_font.setPixelSize(13);
  EditNumAct->setFont(number_font);
  EditDateAct = MakeEdit("EditDateAct", 75, "Дата Акт-Наряда");
  bar_layout->addWidget(EditNumAct);
  bar_layout->addWidget(EditDateAct);
  layout->addWidget(bar);

  auto* splitter = MakeSplitter(Qt::Vertical, page);
  splitter->addWidget(BuildHeaderPanel());

  TN3 = new TabPages;
  TN3->setObjectName(QStringLiteral("TN3"));

  // Stages and conditions side by side: the stages as wide as their columns
  // (260 at least), the conditions over the rest of the page, their values
  // taking the room.
  SG1 = MakeGrid("SG1", kw::kStages, nullptr);
  SG2 = MakeGrid("SG2", kw::kConditions, nullptr);
  auto* stages = MakeSplitter(Qt::Horizontal, nullptr);
  stages->addWidget(MakeGroup("Этапы работ : ", SG1));
  stages->addWidget(MakeGroup("Условия работ : ", SG2));
  stages->setStretchFactor(0, 0);
  stages->setStretchFactor(1, 1);
  // Not stored, since the splitter owns it. It asks for the width at later resizes, when SG1 is
  // long since made.
  new KeepFirstPart(stages, [this] {
    // The frame on both sides plus 8 pixels to spare, then the columns. With a frame of 1 and
    // columns of 30, 60 and 150 the sum is 2 + 8 + 240 = 250, so 260 is returned; with a last
    // column of 200 it is 300.
    int width = 2 * SG1->frameWidth() + 8;
    // The stretch column is measured by its content because its actual width depends on the width
    // of the table: using that would feed the result of one resize into the next.
    for (int c = 0; c < SG1->columnCount(); ++c)
      width += c == SG1->StretchColumn() ? SG1->ContentWidth(c) : SG1->columnWidth(c);
    return qMax(260, width);
  });
  TN3->addTab(stages, U8("Этапы/Условия"));

  // The other pages are made when first opened.
  TN3->addTab(Lazy([this] { return BuildEquipmentPage(); }), U8("Оборудование"));
  TN3->addTab(Lazy([this] { return BuildCrewPage(); }), U8("Списочный состав"));
  TN3->addTab(Lazy([this] { return BuildGisPage(); }), U8("ГИС и всп.работы"));
  TN3->addTab(Lazy([this] { return BuildPvrPage(); }), U8("ПВР"));
  TN3->addTab(Lazy([this] { return BuildExtraPage(); }), U8("Дополнительно"));

  splitter->addWidget(TN3);
  // Extra height goes to the tables; the header part has no stretch and stays near its 127 pixels.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({127, 400});
  layout->addWidget(splitter, 1);

  // The act-order is read afresh through session_ at each run, so the view also holds after
  // another act-order has been loaded. The lists get both their entries and the index chosen in
  // the act-order, since either may have changed.
  AddView([this] {
    const kw::ActContent& act = session_.act;
    SetTextIfChanged(EditNumAct, act.num_act);
    SetTextIfChanged(EditDateAct, act.date_act);
    SetTextIfChanged(EditNumParty, act.num_party);
    SetTextIfChanged(EditNameParty, act.name_party);
    SetTextIfChanged(EditNumSkv, act.num_skv);
    RefreshCombo(CB_Zak, session_.lists.zak, act.zak);
    RefreshCombo(CB_Mesto, session_.lists.mesto, act.mesto);
    RefreshCombo(CB_Task, session_.lists.task, act.task);
    RefreshCombo(CB_SP, session_.lists.sp, act.sp);
  });
  return page;
}

// No view is added: MakeGrid has already shown both tables and entered them in grids_, and the
// page has no list or field besides.
QWidget* TForm1::BuildEquipmentPage() {
  SG4 = MakeGrid("SG4", kw::kEquipment, nullptr);
  SG5 = MakeGrid("SG5", kw::kInstruments, nullptr);
  // Bound here rather than with the window, because SG4 and SG5 are null until this page is built.
  BindGrid(SG4, [this] { SG4Exit(); });
  BindGrid(SG5, [this] { SG5Exit(); });
  auto* equipment = MakeSplitter(Qt::Vertical, nullptr);
  equipment->addWidget(MakeGroup("Оборудование:", SG4));
  equipment->addWidget(MakeGroup("Скважинные приборы : ", SG5));
  equipment->setStretchFactor(1, 1);
  equipment->setSizes({97, 300});
  return equipment;
}

// Close to BuildListAndTable but written out, because the bar also holds three buttons and the
// view has to restore the current row from the act-order.
QWidget* TForm1::BuildCrewPage() {
  QVBoxLayout* crew_layout = nullptr;
  QWidget* crew = MakeColumn(crew_layout);
  QHBoxLayout* crew_bar_layout = nullptr;
  QWidget* crew_bar = MakeBar(crew_bar_layout);
  BitBtn4 = MakeBitBtn("BitBtn4", "Редактировать должность", int(Glyph::kEditPosition),
                       &TForm1::BitBtn4Click);
  BitBtn6 = MakeBitBtn("BitBtn6", "Заполнить ВСЕМ часы, как в текущей строке",
                       int(Glyph::kFillHours), &TForm1::BitBtn6Click);
  BitBtnRoster =
      MakeBitBtn("BitBtnRoster", "Дополнить список работников составами всех Актов-Нарядов",
                 int(Glyph::kFillRoster), &TForm1::BitBtnRosterClick);
  CB_Crew = MakeList("CB_Crew", 337,
                     "Список работников (файл: LSostav.txt): выбор заполняет Таб.N, Ф.И.О. и "
                     "должность строки, выбранной в таблице. F5-добавить работника этой строки");
  // Lets the window's eventFilter see the keys pressed in the roster, which the F5 promised in the
  // hint depends on.
  CB_Crew->installEventFilter(this);
  crew_bar_layout->addWidget(BitBtn4);
  crew_bar_layout->addWidget(BitBtn6);
  crew_bar_layout->addWidget(BitBtnRoster);
  crew_bar_layout->addWidget(CB_Crew);
  crew_bar_layout->addStretch(1);
  SG3 = MakeGrid("SG3", kw::kCrew, nullptr);
  // The crew table leaves through SG1Exit (see main_window.h) and has no row keys.
  BindListAndTable({CB_Crew, SG3, &session_.act.crew_selection, &TForm1::SG1Exit, nullptr,
                    &TForm1::CB_CrewClick});
  crew_layout->addWidget(crew_bar);
  crew_layout->addWidget(SG3, 1);
  // A roster that was never made is made from the act-orders when it is first needed.
  session_.FillRosterIfMissing();
  // Added after the roster is filled, and first run by the refresh after the build, so the list
  // opens with the filled roster.
  AddView([this] {
    RefreshCombo(CB_Crew, session_.lists.crew, session_.act.crew_selection);
    // Rows count from 1 here, so with a rowCount of 10 the rows 1 to 9 are accepted and anything
    // else leaves the current cell alone. A table without a current column reports -1, which
    // becomes column 1.
    const int row = session_.act.crew_row;
    if (row >= 1 && row < SG3->rowCount())
      SG3->SetCurrentCellQuietly(row, qMax(1, SG3->currentColumn()));
  });
  return crew;
}

// The GIS and PVR pages: a list to pick from above a table of rows.
QWidget* TForm1::BuildListAndTable(const ListAndTable& parts) {
  BindListAndTable(parts);
  // parts is copied into the view because the callers pass a temporary. The pointers in it stay
  // good: the controls live as long as the page, and selection points into session_.act, which has
  // to be changed in place and not moved elsewhere.
  AddView([this, parts] {
    // A table other than kGis gets the PVR list, so a third page of this kind would need its own
    // case here.
    RefreshCombo(parts.list,
                 parts.table->table() == kw::kGis ? session_.lists.gis : session_.lists.pvr,
                 *parts.selection);
    ActGrid* grid = parts.table;
    // The act-order now shown may have fewer rows than the last one. If row 7 was current and
    // rowCount is now 5, the current row becomes 4, the last one.
    if (grid->currentRow() >= grid->rowCount())
      grid->SetCurrentCellQuietly(grid->rowCount() - 1, qMax(0, grid->currentColumn()));
  });

  QVBoxLayout* layout = nullptr;
  QWidget* page = MakeColumn(layout);
  QHBoxLayout* bar_layout = nullptr;
  QWidget* bar = MakeBar(bar_layout);
  bar_layout->addWidget(parts.list);
  bar_layout->addStretch(1);
  layout->addWidget(bar);
  layout->addWidget(parts.table, 1);
  return page;
}

QWidget* TForm1::BuildGisPage() {
  CB_GIS = MakeList("CB_GIS", 441, nullptr);
  SG6 = MakeGrid("SG6", kw::kGis, kRowsHint);
  // The values are matched to ListAndTable by position: list, table, selection, exit, key and pick
  // handlers. CB_GIS and SG6 are copied as pointers, so both have to be made before this call.
  return BuildListAndTable({CB_GIS, SG6, &session_.act.gis_selection, &TForm1::SG6Exit,
                            &TForm1::SG6KeyUp, &TForm1::CB_GISClick});
}

QWidget* TForm1::BuildPvrPage() {
  CB_PVR =
      MakeList("CB_PVR", 441,
               "Заряды. Этот список формируется экономистом предприятия в программе Kelvor.exe");
  SG7 = MakeGrid("SG7", kw::kPvr, kRowsHint);
  // Each entry has to be the PVR one: a GIS selection or handler here would still compile, but
  // picks and keys would then act on the other page's data.
  return BuildListAndTable({CB_PVR, SG7, &session_.act.pvr_selection, &TForm1::SG7Exit,
                            &TForm1::SG7KeyUp, &TForm1::CB_PVRClick});
}

QWidget* TForm1::BuildExtraPage() {
  auto* extra = new QWidget;
  auto* extra_layout = new QVBoxLayout(extra);
  extra_layout->setContentsMargins(4, 4, 4, 4);
  EditProstoi = MakeEdit("EditProstoi", 321, "Причина простоя");
  EditOstInSkv = MakeEdit("EditOstInSkv", 321, "Оставлено в Скважине");
  EditBrak = MakeEdit("EditBrak", 321, "Брак");
  // Has to follow the three MakeEdit calls, since the remark fields are null until then.
  BindRemarks();
  const std::pair<const char*, QLineEdit*> remarks[] = {
      {"Причина простоя : ", EditProstoi},
      {"Оставлено в Скв. : ", EditOstInSkv},
      {"Брак :", EditBrak},
  };
  for (const auto& [caption, field] : remarks) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(U8(caption));
    // One caption width for the three rows makes the fields start at the same place.
    label->setFixedWidth(120);
    row->addWidget(label);
    row->addWidget(field);
    row->addStretch(1);
    extra_layout->addLayout(row);
  }
  extra_layout->addStretch(1);
  // The remarks are read from the act-order at each run, so they change with it even when the page
  // was opened for an earlier one.
  AddView([this] {
    SetTextIfChanged(EditProstoi, session_.act.prostoi);
    SetTextIfChanged(EditOstInSkv, session_.act.ost_in_skv);
    SetTextIfChanged(EditBrak, session_.act.brak);
  });
  return extra;
}

// PrintPage makes its own controls; this only joins them to the window, connecting the commands
// and copying the pointers into the members the handlers use. The page still owns the controls.
QWidget* TForm1::BuildPrintPage() {
  auto* page = new kw::app::PrintPage;
  // Set before the view below is added, because that view reaches the page through print_tab_.
  print_tab_ = page;
  const std::pair<QPushButton*, void (TForm1::*)()> commands[] = {
      {page->BitBtn7, &TForm1::BitBtn7Click},
      {page->BitBtn9, &TForm1::BitBtn9Click},
      {page->BitBtn11, &TForm1::BitBtn11Click},
      {page->BitBtn10, &TForm1::BitBtn10Click},
      {page->BitBtn8, &TForm1::BitBtn8Click},
      {page->BitBtn12, &TForm1::BitBtn12Click},
      {page->BitBtnPreview, &TForm1::BitBtnPreviewClick},
      {page->BitBtnPdf, &TForm1::BitBtnPdfClick}};
  for (const auto& [button, handler] : commands)
    connect(button, &QPushButton::clicked, this, handler);
  BitBtn7 = page->BitBtn7;
  BitBtn9 = page->BitBtn9;
  BitBtn11 = page->BitBtn11;
  BitBtn10 = page->BitBtn10;
  BitBtn8 = page->BitBtn8;
  BitBtn12 = page->BitBtn12;
  BitBtnPreview = page->BitBtnPreview;
  BitBtnPdf = page->BitBtnPdf;
  SE_LeftSpace = page->SE_LeftSpace;
  LabelFontPrn = page->LabelFontPrn;
  PrintAct1 = page->PrintAct1;
  PrintAct2 = page->PrintAct2;
  // Comes after the pointers are copied: until then PrintAct1, PrintAct2 and the other print
  // members are null.
  BindPages();
  AddView([this] { print_tab_->ShowPages(session_.act.page1, session_.act.page2); });
  return page;
}

// Unlike the other pages this one edits session_.defaults, not the act-order, and writes the
// changes itself through SaveDefaults.
QWidget* TForm1::BuildSettingsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* box = new QGroupBox(U8("Значения по умолчанию :"));
  box->setFixedHeight(105);
  auto* rows = new QVBoxLayout(box);
  EditNumPartyDef = MakeEdit("EditNumPartyDef", 73, "N партии");
  EditNamePartyDef = MakeEdit("EditNamePartyDef", 257, "Начальник партии");
  EditAO = MakeEdit("EditAO", 337, nullptr);
  EditGE = MakeEdit("EditGE", 337, nullptr);
  // The address of the string is handed over, so session_.defaults has to be updated in place for
  // the field to stay tied to it.
  BindText(EditNumPartyDef, &session_.defaults.num_party);
  BindText(EditNamePartyDef, &session_.defaults.name_party);
  BindText(EditAO, &session_.defaults.name_ao);
  BindText(EditGE, &session_.defaults.name_ge);
  // Typing is written a moment after the last key, leaving a field at once.
  auto* write_later = new QTimer(page);
  write_later->setSingleShot(true);
  write_later->setInterval(300);
  // Each key restarts the 300 ms, so a run of typing ends in one write: keys at 0, 100 and 250 ms
  // give a single save at 550 ms.
  connect(write_later, &QTimer::timeout, this, [this] { session_.SaveDefaults(); });
  // One timer serves the four fields because SaveDefaults takes no field and is called for the
  // defaults as a whole.
  for (QLineEdit* edit : {EditNumPartyDef, EditNamePartyDef, EditAO, EditGE}) {
    // textEdited reports only the user's typing, so filling the fields in the view below starts no
    // write. qOverload picks the start() that keeps the interval set above.
    connect(edit, &QLineEdit::textEdited, write_later, qOverload<>(&QTimer::start));
    connect(edit, &QLineEdit::editingFinished, this, [this, write_later] {
      // editingFinished also comes when a field is left unchanged. A stopped timer means nothing
      // is waiting, so the write is skipped.
      if (!write_later->isActive()) return;
      // Stopped before saving, or the same text would be written a second time when the interval
      // runs out.
      write_later->stop();
      session_.SaveDefaults();
    });
  }
  const std::pair<const char*, std::vector<QWidget*>> lines[] = {
      {"Партия N ", {EditNumPartyDef, EditNamePartyDef}},
      {"АО :", {EditAO}},
      {"Экседиция : ", {EditGE}},
  };
  for (const auto& [caption, fields] : lines) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(U8(caption));
    label->setFixedWidth(90);
    row->addWidget(label);
    for (QWidget* f : fields) row->addWidget(f);
    row->addStretch(1);
    rows->addLayout(row);
  }
  layout->addWidget(box);
  layout->addStretch(1);
  // Fills the fields at the refresh after the build and at later ones. While the user types, the
  // field already shows the bound value, so a refresh leaves the cursor in place.
  AddView([this] {
    SetTextIfChanged(EditNumPartyDef, session_.defaults.num_party);
    SetTextIfChanged(EditNamePartyDef, session_.defaults.name_party);
    SetTextIfChanged(EditAO, session_.defaults.name_ao);
    SetTextIfChanged(EditGE, session_.defaults.name_ge);
  });
  return page;
}
