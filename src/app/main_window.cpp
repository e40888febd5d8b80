#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <tuple>

#include "app/about_box.h"
#include "app/act_grid.h"
#include "app/act_list.h"
#include "app/font_chooser.h"
#include "app/icons.h"
#include "app/keys.h"
#include "app/lazy_page.h"
#include "app/list_model.h"
#include "app/page_memo.h"
#include "app/page_printer.h"
#include "app/text.h"
#include "entry/checks.h"
#include "format/page_files.h"
#include "output/form.h"
#include "util/clock.h"
#include "util/files.h"

using kw::app::ActGrid;
using kw::app::Glyph;
using kw::app::ToCp1251;
using kw::app::ToQt;
using kw::app::W;

namespace {

const char* const kRowsHint = "Строки: F5-добавить, Ins-вставить, F8-удалить";
const QColor kSilver(0xC0, 0xC0, 0xC0);
constexpr std::int32_t kWindowTextColor = -16777208;  // clWindowText

QString U8(const char* utf8) {
  return QString::fromUtf8(utf8);
}

void MakeSilver(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, kSilver);
  p.setColor(QPalette::Button, kSilver);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// Qt repaints a whole tab widget whenever anything on its pages asks for a
// new layout (a label's text, a table's scroll bar); for the outer pages that
// is the whole window. Only a real move of the tab bar or the pages needs it.
class TabPages : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::LayoutRequest || !isVisible() || !updatesEnabled())
      return QTabWidget::event(event);
    QWidget* pages = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    const QRect bar_before = tabBar()->geometry();
    const QRect pages_before = pages ? pages->geometry() : QRect();
    setAttribute(Qt::WA_UpdatesDisabled, true);
    const bool handled = QTabWidget::event(event);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    if (tabBar()->geometry() != bar_before || (pages && pages->geometry() != pages_before))
      update();
    return handled;
  }
};

// Navy handles painted directly: a style sheet would put every widget below
// the splitter through the slow style-sheet machinery.
class NavyHandle : public QSplitterHandle {
 public:
  using QSplitterHandle::QSplitterHandle;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 128)); }
};

class NavySplitter : public QSplitter {
 public:
  using QSplitter::QSplitter;

 protected:
  QSplitterHandle* createHandle() override { return new NavyHandle(orientation(), this); }
};

QSplitter* MakeSplitter(Qt::Orientation orientation, QWidget* parent) {
  auto* s = new NavySplitter(orientation, parent);
  s->setHandleWidth(3);
  s->setChildrenCollapsible(false);
  return s;
}

QGroupBox* MakeGroup(const char* title, QWidget* content) {
  auto* box = new QGroupBox(U8(title));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(content);
  return box;
}

// A page whose parts stand one below the other, edge to edge.
QWidget* MakeColumn(QVBoxLayout*& layout) {
  auto* page = new QWidget;
  layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return page;
}

QWidget* MakeBar(QHBoxLayout*& layout) {
  auto* bar = new QWidget;
  bar->setFixedHeight(29);
  layout = new QHBoxLayout(bar);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  return bar;
}

// A field on a page not made yet has nothing to show.
void SetTextIfChanged(QLineEdit* edit, const std::string& text) {
  if (!edit) return;
  const QString shown = ToQt(text);
  if (edit->text() != shown) edit->setText(shown);
}

}  // namespace

TForm1::TForm1(std::string program_folder, kw::Dialogs& dialogs, kw::app::PagePrinter& printer,
               kw::app::FontChooser& fonts, QWidget* parent)
    : QWidget(parent),
      session_(std::move(program_folder), dialogs),
      dialogs_(dialogs),
      printer_(printer),
      fonts_(fonts) {
  // The lists and the register are read meanwhile, for the first tick.
  session_.ReadAhead();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(U8("Акт-Наряды (заполнение и печать)"));
  setWindowIcon(kw::app::MakeIcon(Glyph::kProgram));
  resize(663, 470);

  BuildWindow();
  BindEdits();
  BindExits();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

  session_.on_folder_changed = [this] { ListActsChange(); };
  FormCreate();
}

TForm1::~TForm1() {
  session_.on_folder_changed = nullptr;
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// ---------------------------------------------------------------- layout

QPushButton* TForm1::MakeBitBtn(const char* name, const char* hint, int glyph,
                                void (TForm1::*handler)()) {
  auto* b = new QPushButton;
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(U8(hint));
  b->setIcon(kw::app::MakeIcon(static_cast<Glyph>(glyph)));
  b->setIconSize(QSize(20, 20));
  b->setFixedSize(33, 25);
  // The button takes the focus when pressed, so the field being left saves
  // before the button's command runs.
  b->setFocusPolicy(Qt::StrongFocus);
  connect(b, &QPushButton::clicked, this, handler);
  return b;
}

kw::app::LazyPage* TForm1::Lazy(std::function<QWidget*()> build) {
  auto* page = new kw::app::LazyPage([this, build = std::move(build)] {
    QWidget* content = build();
    RefreshFromAct();
    return content;
  });
  lazy_pages_.push_back(page);
  return page;
}

void TForm1::EnsurePages() {
  for (kw::app::LazyPage* page : lazy_pages_) page->Ensure();
}

void TForm1::BindText(QLineEdit* edit, std::string* value) {
  connect(edit, &QLineEdit::textChanged, this, [this, value](const QString& text) {
    if (!refreshing_) *value = ToCp1251(text);
  });
}

QLineEdit* TForm1::MakeEdit(const char* name, int width, const char* hint) {
  auto* e = new QLineEdit;
  e->setObjectName(QString::fromLatin1(name));
  if (width > 0) e->setFixedWidth(width);
  if (hint) e->setToolTip(U8(hint));
  e->setValidator(new kw::app::Cp1251Validator(e));
  MakeSilver(e);
  return e;
}

QComboBox* TForm1::MakeList(const char* name, int width, const char* hint) {
  auto* c = new QComboBox;
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(false);
  c->setModel(new kw::app::RefListModel(c));
  // The width is fixed: measuring thousands of entries would only slow the start.
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  if (auto* view = qobject_cast<QListView*>(c->view())) view->setUniformItemSizes(true);
  c->setFixedWidth(width);
  c->setMaxVisibleItems(20);
  c->setFocusPolicy(Qt::StrongFocus);
  if (hint) c->setToolTip(U8(hint));
  MakeSilver(c);
  return c;
}

ActGrid* TForm1::MakeGrid(const char* name, int table, const char* hint) {
  auto* g = new ActGrid(table);
  g->setObjectName(QString::fromLatin1(name));
  if (hint) g->setToolTip(U8(hint));
  MakeSilver(g);
  g->ShowGrid(session_.act.table(table));
  return g;
}

void TForm1::BuildWindow() {
  // A plain layout rather than a main window's central widget: the main
  // window sets that widget's geometry through a deferred animation, which
  // lays out and paints the whole window a second time after it appears.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  TN1 = new TabPages;
  TN1->setObjectName(QStringLiteral("TN1"));
  TN1->addTab(BuildActsPage(), U8("Акт-Наряды"));
  TN1->addTab(Lazy([this] { return BuildSettingsPage(); }), U8("Настройка"));
  layout->addWidget(TN1, 1);

  Panel1 = new QFrame;
  Panel1->setObjectName(QStringLiteral("Panel1"));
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
  for (QToolButton* b : {SpeedButton1, SpeedButton2}) {
    b->setAutoRaise(true);
    b->setFixedSize(24, 24);
    b->setFocusPolicy(Qt::NoFocus);  // a status-bar button leaves the focus where it is
  }
  status->addWidget(LabelTimeSys);
  status->addStretch(1);
  status->addWidget(SpeedButton2);
  status->addWidget(SpeedButton1);
  layout->addWidget(Panel1);

  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
}

QWidget* TForm1::BuildActsPage() {
  auto* splitter = MakeSplitter(Qt::Horizontal, nullptr);

  TN2 = new TabPages;
  TN2->setObjectName(QStringLiteral("TN2"));
  TN2->addTab(BuildEntryPage(), U8("Ввод данных"));
  print_page_ = Lazy([this] { return BuildPrintPage(); });
  TN2->addTab(print_page_, U8("Печать"));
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
  ListActs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListActs->setIconSize(QSize(14, 14));
  act_list_model_ = new kw::app::ActListModel(ListActs);
  ListActs->setModel(act_list_model_);
  ListActs->setItemDelegate(new kw::app::FolderLineDelegate(ListActs));
  MakeSilver(ListActs);
  connect(ListActs, &QListView::doubleClicked, this,
          [this](const QModelIndex& index) { ListActsDblClick(index.row()); });
  connect(ListActs, &QListView::clicked, this, &TForm1::ListActsClick);
  box_layout->addWidget(LabelDir);
  box_layout->addWidget(ListActs, 1);
  splitter->addWidget(box);

  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setSizes({800, 167});
  return splitter;
}

QWidget* TForm1::BuildHeaderPanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("PanelHeader"));
  panel->setMinimumHeight(60);
  auto* rows = new QVBoxLayout(panel);
  rows->setContentsMargins(4, 2, 4, 2);
  rows->setSpacing(2);

  EditNumParty = MakeEdit("EditNumParty", 73, "N партии");
  EditNameParty = MakeEdit("EditNameParty", 257, "Начальник партии");
  CB_Zak = MakeList("CB_Zak", 337, "Список заказчиков. F5-новый (файл: LZak.txt)");
  EditNumSkv = MakeEdit("EditNumSkv", 73, nullptr);
  CB_Mesto = MakeList("CB_Mesto", 257, nullptr);
  CB_Task = MakeList("CB_Task", 337, "Список задач. F5-новая");
  CB_SP = MakeList("CB_SP", 337, "Список Спуско-Подъемов. F5-новый");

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
    row->addStretch(1);
    rows->addLayout(row);
  }
  rows->addStretch(1);
  return panel;
}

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
  for (QWidget* b : {BitBtn1, BitBtn3, BitBtn5, BitBtn13}) bar_layout->addWidget(b);
  bar_layout->addSpacing(16);
  bar_layout->addWidget(BitBtn2);
  bar_layout->addStretch(1);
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

  // Stages and conditions side by side, the rest of the page left free.
  SG1 = MakeGrid("SG1", kw::kStages, nullptr);
  SG2 = MakeGrid("SG2", kw::kConditions, nullptr);
  auto* stages = MakeSplitter(Qt::Horizontal, nullptr);
  stages->addWidget(MakeGroup("Этапы работ : ", SG1));
  stages->addWidget(MakeGroup("Условия работ : ", SG2));
  stages->addWidget(new QWidget);
  stages->setStretchFactor(2, 1);
  stages->setSizes({260, 197, 400});
  TN3->addTab(stages, U8("Этапы/Условия"));

  // The other pages are made when first opened.
  TN3->addTab(Lazy([this] { return BuildEquipmentPage(); }), U8("Оборудование"));
  TN3->addTab(Lazy([this] { return BuildCrewPage(); }), U8("Списочный состав"));
  TN3->addTab(Lazy([this] { return BuildGisPage(); }), U8("ГИС и всп.работы"));
  TN3->addTab(Lazy([this] { return BuildPvrPage(); }), U8("ПВР"));
  TN3->addTab(Lazy([this] { return BuildExtraPage(); }), U8("Дополнительно"));

  splitter->addWidget(TN3);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({127, 400});
  layout->addWidget(splitter, 1);
  return page;
}

QWidget* TForm1::BuildEquipmentPage() {
  SG4 = MakeGrid("SG4", kw::kEquipment, nullptr);
  SG5 = MakeGrid("SG5", kw::kInstruments, nullptr);
  BindGrid(SG4, [this] { SG4Exit(); });
  BindGrid(SG5, [this] { SG5Exit(); });
  auto* equipment = MakeSplitter(Qt::Vertical, nullptr);
  equipment->addWidget(MakeGroup("Оборудование:", SG4));
  equipment->addWidget(MakeGroup("Скважинные приборы : ", SG5));
  equipment->setStretchFactor(1, 1);
  equipment->setSizes({97, 300});
  return equipment;
}

QWidget* TForm1::BuildCrewPage() {
  QVBoxLayout* crew_layout = nullptr;
  QWidget* crew = MakeColumn(crew_layout);
  QHBoxLayout* crew_bar_layout = nullptr;
  QWidget* crew_bar = MakeBar(crew_bar_layout);
  BitBtn4 = MakeBitBtn("BitBtn4", "Редактировать должность", int(Glyph::kEditPosition),
                       &TForm1::BitBtn4Click);
  BitBtn6 = MakeBitBtn("BitBtn6", "Заполнить ВСЕМ часы, как в текущей строке",
                       int(Glyph::kFillHours), &TForm1::BitBtn6Click);
  crew_bar_layout->addWidget(BitBtn4);
  crew_bar_layout->addWidget(BitBtn6);
  crew_bar_layout->addStretch(1);
  SG3 = MakeGrid("SG3", kw::kCrew, nullptr);
  BindGrid(SG3, [this] { SG1Exit(); });
  crew_layout->addWidget(crew_bar);
  crew_layout->addWidget(SG3, 1);
  return crew;
}

// The GIS and PVR pages: a list to pick from above a table of rows.
QWidget* TForm1::BuildListAndTable(const ListAndTable& parts) {
  BindGrid(parts.table, [this, on_exit = parts.on_exit] { (this->*on_exit)(); });
  parts.table->on_key_up = [this, on_key = parts.on_key](int vk) { return (this->*on_key)(vk); };
  // A pick is every choice the user makes, the same entry again included;
  // a selection the program makes is none.
  connect(parts.list, &QComboBox::activated, this,
          [this, selection = parts.selection, on_pick = parts.on_pick](int index) {
            *selection = index;
            (this->*on_pick)();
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
  return BuildListAndTable({CB_GIS, SG6, &session_.act.gis_selection, &TForm1::SG6Exit,
                            &TForm1::SG6KeyUp, &TForm1::CB_GISClick});
}

QWidget* TForm1::BuildPvrPage() {
  CB_PVR =
      MakeList("CB_PVR", 441,
               "Заряды. Этот список формируется экономистом предприятия в программе Kelvor.exe");
  SG7 = MakeGrid("SG7", kw::kPvr, kRowsHint);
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
  const std::tuple<const char*, QLineEdit*, std::string*, void (TForm1::*)()> remarks[] = {
      {"Причина простоя : ", EditProstoi, &session_.act.prostoi, &TForm1::EditProstoiExit},
      {"Оставлено в Скв. : ", EditOstInSkv, &session_.act.ost_in_skv, &TForm1::EditOstInSkvExit},
      {"Брак :", EditBrak, &session_.act.brak, &TForm1::EditBrakExit},
  };
  for (const auto& [caption, field, value, on_exit] : remarks) {
    BindText(field, value);
    exit_handlers_[field] = [this, on_exit = on_exit] { (this->*on_exit)(); };
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(U8(caption));
    label->setFixedWidth(120);
    row->addWidget(label);
    row->addWidget(field);
    row->addStretch(1);
    extra_layout->addLayout(row);
  }
  extra_layout->addStretch(1);
  return extra;
}

QWidget* TForm1::BuildPrintPage() {
  QVBoxLayout* layout = nullptr;
  QWidget* page = MakeColumn(layout);

  QHBoxLayout* bar_layout = nullptr;
  QWidget* bar = MakeBar(bar_layout);
  BitBtn7 = MakeBitBtn("BitBtn7", "Формирование Выходной формы", int(Glyph::kCompose),
                       &TForm1::BitBtn7Click);
  BitBtn9 = MakeBitBtn("BitBtn9", "Сохранить на диск", int(Glyph::kSave), &TForm1::BitBtn9Click);
  BitBtn11 =
      MakeBitBtn("BitBtn11", "Открыть в NotePad", int(Glyph::kNotepad), &TForm1::BitBtn11Click);
  BitBtn10 =
      MakeBitBtn("BitBtn10", "Выбор шрифта для печати", int(Glyph::kFont), &TForm1::BitBtn10Click);
  BitBtn8 = MakeBitBtn("BitBtn8", "Печать", int(Glyph::kPrint), &TForm1::BitBtn8Click);
  BitBtn12 = MakeBitBtn("BitBtn12", "Печать через Сарвен (Tyvrel.exe)", int(Glyph::kRelayPrint),
                        &TForm1::BitBtn12Click);
  for (QWidget* b : {BitBtn7, BitBtn9, BitBtn11, BitBtn10, BitBtn8}) bar_layout->addWidget(b);
  bar_layout->addSpacing(8);
  bar_layout->addWidget(new QLabel(U8("Отступ слева :")));
  SE_LeftSpace = new QSpinBox;
  SE_LeftSpace->setObjectName(QStringLiteral("SE_LeftSpace"));
  SE_LeftSpace->setRange(INT_MIN, INT_MAX);
  SE_LeftSpace->setValue(5);
  SE_LeftSpace->setFixedWidth(60);
  SE_LeftSpace->setToolTip(
      U8("Кол-во дополнительных пробелов слева (при печати). Не учитывается при печати через "
         "Tyvrel.exe"));
  MakeSilver(SE_LeftSpace);
  bar_layout->addWidget(SE_LeftSpace);
  bar_layout->addWidget(BitBtn12);
  bar_layout->addStretch(1);
  LabelFontPrn = new QLabel(QStringLiteral("..."));
  LabelFontPrn->setObjectName(QStringLiteral("LabelFontPrn"));
  LabelFontPrn->setFont(kw::app::FixedPitchFont(15));
  bar_layout->addWidget(LabelFontPrn);
  layout->addWidget(bar);

  PrintAct1 = new kw::app::PageMemo;
  PrintAct1->setObjectName(QStringLiteral("PrintAct1"));
  PrintAct2 = new kw::app::PageMemo;
  PrintAct2->setObjectName(QStringLiteral("PrintAct2"));
  auto* splitter = MakeSplitter(Qt::Vertical, page);
  connect(PrintAct1, &QPlainTextEdit::textChanged, this, [this] {
    if (!refreshing_) session_.act.page1 = kw::app::ToCp1251Lines(PrintAct1->toPlainText());
  });
  connect(PrintAct2, &QPlainTextEdit::textChanged, this, [this] {
    if (!refreshing_) session_.act.page2 = kw::app::ToCp1251Lines(PrintAct2->toPlainText());
  });
  splitter->addWidget(MakeGroup("Страница-1 : ", PrintAct1));
  splitter->addWidget(MakeGroup("Страница-2 : ", PrintAct2));
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({174, 300});
  layout->addWidget(splitter, 1);
  return page;
}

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
  BindText(EditNumPartyDef, &session_.defaults.num_party);
  BindText(EditNamePartyDef, &session_.defaults.name_party);
  BindText(EditAO, &session_.defaults.name_ao);
  BindText(EditGE, &session_.defaults.name_ge);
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
  return page;
}

// ---------------------------------------------------------------- bindings

void TForm1::BindEdits() {
  kw::ActContent& act = session_.act;
  BindText(EditDateAct, &act.date_act);
  BindText(EditNumParty, &act.num_party);
  BindText(EditNameParty, &act.name_party);
  BindText(EditNumSkv, &act.num_skv);

  const std::pair<QComboBox*, int*> choices[] = {
      {CB_Zak, &act.zak}, {CB_Mesto, &act.mesto}, {CB_Task, &act.task}, {CB_SP, &act.sp}};
  for (const auto& [combo, value] : choices) {
    int* target = value;
    connect(combo, &QComboBox::currentIndexChanged, this, [this, target](int index) {
      if (!refreshing_) *target = index;
    });
    combo->installEventFilter(this);
  }
  BindGrid(SG1, [this] { SG1Exit(); });
  BindGrid(SG2, [this] { SG1Exit(); });
}

void TForm1::BindGrid(ActGrid* grid, std::function<void()> on_exit) {
  exit_handlers_[grid] = std::move(on_exit);
  const int table = grid->table();
  connect(grid, &ActGrid::CellTextEdited, this,
          [this, table](int col, int row, const QString& text) {
            if (refreshing_) return;
            if (table == kw::kGis)
              SG6SetEditText(col, row, text);
            else if (table == kw::kPvr)
              SG7SetEditText(col, row, text);
            else
              session_.act.table(table).SetCell(col, row, ToCp1251(text));
          });
  connect(grid, &ActGrid::CellCommitted, this,
          [this, table](int col, int row, const QString& text) {
            if (!refreshing_) session_.act.table(table).SetCell(col, row, ToCp1251(text));
          });
  connect(grid, &ActGrid::CurrentCellMoved, this, [this, table](int col, int row) {
    if (refreshing_) return;
    if (table == kw::kStages) SG1SelectCell(col, row);
    if (table == kw::kCrew) session_.act.crew_row = row;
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
  connect(qApp, &QApplication::focusChanged, this, &TForm1::OnFocusChanged);
}

QWidget* TForm1::ControlOf(QWidget* widget) const {
  // A table's cell editor and a list's drop-down belong to their control.
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (exit_handlers_.count(w)) return w;
    if (w == this) break;
  }
  return nullptr;
}

void TForm1::OnFocusChanged(QWidget* old_focus, QWidget* new_focus) {
  // The focus going to a message box or another program is no leaving.
  if (!new_focus || new_focus->window() != this) return;
  QWidget* left = ControlOf(old_focus);
  if (!left || ControlOf(new_focus) == left) return;
  if (auto* grid = qobject_cast<ActGrid*>(left)) grid->FinishEditing();
  exit_handlers_.at(left)();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    auto* key_event = static_cast<QKeyEvent*>(event);
    const int vk = kw::app::VirtualKey(key_event->key());
    if (!key_event->isAutoRepeat() && vk == kw::app::kKeyF5) {
      if (watched == CB_Zak)
        CB_ZakKeyUp(vk);
      else if (watched == CB_Mesto)
        CB_MestoKeyUp(vk);
      else if (watched == CB_Task)
        CB_TaskKeyUp(vk);
      else if (watched == CB_SP)
        CB_SPKeyUp(vk);
      else
        return QWidget::eventFilter(watched, event);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- showing the act-order

void TForm1::Run(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    dialogs_.ErrorMessage(e.what());
  }
  RefreshFromAct();
}

void TForm1::RefreshCombo(QComboBox* combo, const kw::RefList& list, int index) {
  if (!combo) return;
  static_cast<kw::app::RefListModel*>(combo->model())->Show(list);
  if (index < -1 || index >= combo->count()) index = -1;
  if (combo->currentIndex() != index) combo->setCurrentIndex(index);
}

void TForm1::RefreshLists() {
  const kw::ActContent& act = session_.act;
  RefreshCombo(CB_Zak, session_.lists.zak, act.zak);
  RefreshCombo(CB_Mesto, session_.lists.mesto, act.mesto);
  RefreshCombo(CB_Task, session_.lists.task, act.task);
  RefreshCombo(CB_SP, session_.lists.sp, act.sp);
  RefreshCombo(CB_GIS, session_.lists.gis, act.gis_selection);
  RefreshCombo(CB_PVR, session_.lists.pvr, act.pvr_selection);
}

void TForm1::RefreshFromAct() {
  if (refreshing_) return;
  refreshing_ = true;
  const kw::ActContent& act = session_.act;
  SetTextIfChanged(EditNumAct, act.num_act);
  SetTextIfChanged(EditDateAct, act.date_act);
  SetTextIfChanged(EditNumParty, act.num_party);
  SetTextIfChanged(EditNameParty, act.name_party);
  SetTextIfChanged(EditNumSkv, act.num_skv);
  SetTextIfChanged(EditProstoi, act.prostoi);
  SetTextIfChanged(EditOstInSkv, act.ost_in_skv);
  SetTextIfChanged(EditBrak, act.brak);
  SetTextIfChanged(EditNumPartyDef, session_.defaults.num_party);
  SetTextIfChanged(EditNamePartyDef, session_.defaults.name_party);
  SetTextIfChanged(EditAO, session_.defaults.name_ao);
  SetTextIfChanged(EditGE, session_.defaults.name_ge);
  RefreshLists();

  for (ActGrid* grid : Grids()) grid->ShowGrid(act.table(grid->table()));
  if (SG3 && act.crew_row >= 1 && act.crew_row < SG3->rowCount())
    SG3->SetCurrentCellQuietly(act.crew_row, qMax(1, SG3->currentColumn()));
  for (ActGrid* grid : {SG6, SG7}) {
    if (grid && grid->currentRow() >= grid->rowCount())
      grid->SetCurrentCellQuietly(grid->rowCount() - 1, qMax(0, grid->currentColumn()));
  }

  if (PrintAct1) {
    const QString page1 = kw::app::ToQtLines(act.page1).join(QChar('\n'));
    if (PrintAct1->toPlainText() != page1) PrintAct1->setPlainText(page1);
    const QString page2 = kw::app::ToQtLines(act.page2).join(QChar('\n'));
    if (PrintAct2->toPlainText() != page2) PrintAct2->setPlainText(page2);
  }
  refreshing_ = false;
}

void TForm1::RefreshActList() {
  const std::string& folder = session_.current_folder();
  act_list_model_->SetListing(kw::app::FolderListing(folder, session_.Subfolders(folder)));
  const int row = act_list_model_->CurrentFolderRow();
  if (row >= 0) {
    const QModelIndex index = act_list_model_->index(row);
    ListActs->setCurrentIndex(index);
    ListActs->scrollTo(index);
  }
  LabelDir->SetPath(ToQt(folder));
}

std::vector<ActGrid*> TForm1::Grids() const {
  std::vector<ActGrid*> made;
  for (ActGrid* grid : {SG1, SG2, SG3, SG4, SG5, SG6, SG7})
    if (grid) made.push_back(grid);
  return made;
}

void TForm1::EnsurePrintPage() const {
  // The printing settings live on the print page's controls.
  if (!LabelFontPrn) print_page_->Ensure();
}

QFont TForm1::PrintFont() const {
  EnsurePrintPage();
  return LabelFontPrn->font();
}

// ---------------------------------------------------------------- lifecycle

void TForm1::FormCreate() {
  Run([this] { session_.Create(); });
  first_tick_ = true;
  TN1->setCurrentIndex(0);
  TN2->setCurrentIndex(0);
  TN3->setCurrentIndex(0);
  Timer1->setInterval(100);
  Timer1->start();
}

void TForm1::Timer1Timer() {
  Timer1->stop();
  LabelTimeSys->setText(ToQt(kw::ClockText(kw::Now())));
  if (first_tick_) {
    first_tick_ = false;
    Timer1->setInterval(1000);
    // Start points the act list at Acts, which runs ListActsChange.
    Run([this] { session_.Start(); });
  }
  Timer1->start();
}

void TForm1::ListActsChange() {
  for (ActGrid* grid : Grids()) grid->ResetColumnWidths();
  RefreshActList();
  RefreshFromAct();
}

void TForm1::ListActsClick() {}

void TForm1::ListActsDblClick(int row) {
  const std::string folder = act_list_model_->Folder(row);
  if (folder.empty()) return;
  // The session reports the change back through ListActsChange.
  Run([this, &folder] { session_.ChangeFolder(folder); });
}

void TForm1::FormCloseQuery() {
  Run([this] { session_.Close(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  event->accept();
}

void TForm1::SpeedButton1Click() {
  // Made at its first showing: most runs never open it.
  if (!AboutBox) AboutBox = new TAboutBox(this);
  AboutBox->SetVersion(U8("Версия 1.02  (31.07.2002)"));
  AboutBox->exec();
  activateWindow();  // where no window manager hands the activation back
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

QString TForm1::PrintLines(const std::vector<std::string>& page, int margin) {
  const QStringList lines = kw::app::ToQtLines(kw::MarginedLines(page, margin));
  return printer_.PrintPage(lines, PrintFont());
}

void TForm1::BitBtn8Click() {
  if (!dialogs_.Confirm(W("Подготовьте принтер для печати ..."))) return;
  EnsurePrintPage();
  if (SE_LeftSpace->value() < 0) SE_LeftSpace->setValue(0);
  const int margin = SE_LeftSpace->value();
  if (!printer_.Available()) {
    dialogs_.ErrorMessage(W("Принтер не найден: в системе нет принтера по умолчанию."));
    return;
  }
  const QString error1 = PrintLines(session_.act.page1, margin);
  if (!error1.isEmpty()) {
    dialogs_.ErrorMessage(ToCp1251(error1));
    return;
  }
  if (!dialogs_.Confirm(W("1-я страница : ушла на печать ! После ее печати - нажмите Ok"))) return;
  const QString error2 = PrintLines(session_.act.page2, margin);
  dialogs_.Message(W("Весь Акт-Наряд - слинял в принтер !"));
  if (!error2.isEmpty()) dialogs_.ErrorMessage(ToCp1251(error2));
}

kw::FontDescription TForm1::FontDescriptionOf(const QFont& font) const {
  kw::FontDescription d;
  d.name = ToCp1251(font.family());
  d.charset = 204;
  if (font_color_changed_) {
    const QColor c = LabelFontPrn->palette().color(QPalette::WindowText);
    d.color = static_cast<std::int32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
  } else {
    d.color = kWindowTextColor;
  }
  const int dpi = LabelFontPrn->logicalDpiY() > 0 ? LabelFontPrn->logicalDpiY() : 96;
  if (font.pixelSize() > 0) {
    d.height = -font.pixelSize();
    d.size = qRound(font.pixelSize() * 72.0 / dpi);
  } else {
    d.size = qRound(font.pointSizeF());
    d.height = -qRound(d.size * dpi / 72.0);
  }
  d.pitch = QFontInfo(font).fixedPitch() ? kw::FontPitch::kFixed : kw::FontPitch::kDefault;
  d.bold = font.bold();
  d.italic = font.italic();
  d.underline = font.underline();
  d.strikeout = font.strikeOut();
  return d;
}

void TForm1::BitBtn10Click() {
  const std::optional<kw::app::ChosenFont> chosen = fonts_.Choose(PrintFont(), this);
  if (!chosen) return;
  EnsurePrintPage();
  LabelFontPrn->setFont(chosen->font);
  if (chosen->color) {
    QPalette p = LabelFontPrn->palette();
    p.setColor(QPalette::WindowText, *chosen->color);
    LabelFontPrn->setPalette(p);
    font_color_changed_ = true;
  }
  const kw::FontDescription description = FontDescriptionOf(chosen->font);
  Run([this, &description] { session_.RecordPrintFont(description); });
}

// ---------------------------------------------------------------- fields and lists

void TForm1::Save() {
  Run([this] { session_.Save(false); });
}

void TForm1::EditDateActExit() {
  bool saved = false;
  Run([this, &saved] { saved = session_.CheckActDate(); });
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
  kw::StageCellSelected(session_.act, col, row);
  RefreshFromAct();
}

bool TForm1::TableKeyUp(ActGrid* grid, int key) {
  const std::optional<kw::Session::RowCommand> command = kw::app::RowCommandOfKey(key);
  if (!command) return false;
  if (!session_.IsActOpen()) return false;
  grid->FinishEditing();
  const int row = grid->currentRow();
  bool handled = false;
  Run([&] { handled = session_.TableRowCommand(grid == SG6 ? kw::kGis : kw::kPvr, *command, row); });
  return handled;
}

bool TForm1::SG6KeyUp(int key) {
  return TableKeyUp(SG6, key);
}
bool TForm1::SG7KeyUp(int key) {
  return TableKeyUp(SG7, key);
}

void TForm1::TableTextEdited(ActGrid* grid, int col, int row, const QString& text) {
  const std::string cell = ToCp1251(text);
  kw::ActContent& act = session_.act;
  act.table(grid->table()).SetCell(col, row, cell);
  if (grid == SG6)
    kw::GisTextEdited(act, session_.lists.gis, col, row, cell);
  else
    kw::PvrTextEdited(act, session_.lists.pvr, col, row, cell);
  RefreshFromAct();
}

void TForm1::SG6SetEditText(int col, int row, const QString& text) {
  TableTextEdited(SG6, col, row, text);
}

void TForm1::SG7SetEditText(int col, int row, const QString& text) {
  TableTextEdited(SG7, col, row, text);
}

void TForm1::CB_GISClick() {
  const int index = CB_GIS->currentIndex();
  const int row = SG6->currentRow();
  if (index < 0 || row < 1) return;
  kw::GisPicked(session_.act, session_.lists.gis, index, row);
  RefreshFromAct();
}

void TForm1::CB_PVRClick() {
  const int index = CB_PVR->currentIndex();
  const int row = SG7->currentRow();
  if (index < 0 || row < 1) return;
  kw::PvrPicked(session_.act, session_.lists.pvr, index, row);
  RefreshFromAct();
}
