// kw_guide_shots OUT_DIR SYS_DIR: pictures of the real window for the user's
// guide. It fills a program folder of its own (in a temporary folder) with
// example act-orders, opens the window there, puts each tab in front in
// turn and saves what the window shows as PNG files in OUT_DIR. Run it on
// Qt's offscreen platform; the staging scripts run it, so the guide always
// shows the window as it is.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "app/bin_box.h"
#include "app/font_chooser.h"
#include "app/main_window.h"
#include "app/page_printer.h"
#include "app/qt_translations.h"
#include "app/text.h"
#include "session/session.h"
#include "util/clock.h"
#include "util/ini.h"

namespace {

using kw::app::W;

// Nobody answers: every question is cancelled.
class SilentDialogs : public kw::CancellingDialogs {
 public:
  void Message(const std::string&) override {}
  void ErrorMessage(const std::string&) override {}
  bool Confirm(const std::string&) override { return true; }
};

// An act-order as a party head fills it in.
void FillExample(kw::Session& s) {
  kw::ActContent& a = s.act;
  a.num_skv = "1247";
  a.zak = 0;
  a.mesto = 0;
  a.task = 0;
  a.sp = 0;
  const char* stamps[][2] = {{"08:00", "14.03.2026"}, {"09:30", "14.03.2026"},
                             {"11:10", "14.03.2026"}, {"11:40", "14.03.2026"},
                             {"19:20", "14.03.2026"}, {"20:00", "14.03.2026"},
                             {"21:45", "14.03.2026"}};
  for (int r = kw::kFirstStampRow; r <= kw::kLastStampRow; ++r) {
    a.table(kw::kStages).SetCell(kw::kStageTime, r, stamps[r - 1][0]);
    a.table(kw::kStages).SetCell(kw::kStageDate, r, stamps[r - 1][1]);
  }
  a.table(kw::kConditions).SetCell(1, 1, "1850");
  a.table(kw::kConditions).SetCell(1, 3, "42");
  const char* crew[] = {"Петров П.П.", "Сидоров С.С.", "Орлов О.О."};
  for (int r = 1; r <= 3; ++r) {
    a.table(kw::kCrew).SetCell(kw::kCrewTabNumber, r, std::to_string(1040 + r));
    a.table(kw::kCrew).SetCell(kw::kCrewName, r, W(crew[r - 1]));
  }
  a.table(kw::kEquipment).SetCell(1, 0, W("ПКС-2 N 17"));
  a.table(kw::kEquipment).SetCell(1, 1, W("ЛКС-7 N 3"));
  a.table(kw::kInstruments).SetCell(0, 1, W("Прибор ГК"));
  a.table(kw::kInstruments).SetCell(1, 1, W("СРК-42"));
  const char* gis[][4] = {
      {"101", "1", "1200", "1850"}, {"102", "1", "1200", "1850"}, {"105", "2", "1600", "1850"}};
  for (int r = 1; r <= 3; ++r) {
    s.EditCell(kw::kGis, kw::kGisCode, r, gis[r - 1][0]);
    s.EditCell(kw::kGis, kw::kGisNsp, r, gis[r - 1][1]);
    s.EditCell(kw::kGis, kw::kGisFrom, r, gis[r - 1][2]);
    s.EditCell(kw::kGis, kw::kGisTo, r, gis[r - 1][3]);
  }
  s.EditCell(kw::kPvr, kw::kPvrCode, 1, "501");
  s.EditCell(kw::kPvr, kw::kPvrCount, 1, "24");
  a.prostoi = W("Ожидание бригады КРС");
  s.Save(false);
  s.Compose();
}

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(QWidget* w, const QString& path) {
  Settle();
  if (w->grab().save(path, "PNG")) return true;
  std::fprintf(stderr, "kw_guide_shots: cannot write %s\n", path.toLocal8Bit().constData());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kw::app::InstallQtTranslations();  // the standard buttons in Russian, as the program has them
  if (argc != 3) {
    std::fprintf(stderr, "usage: kw_guide_shots OUT_DIR SYS_DIR\n");
    return 2;
  }
  // Absolute: the program's commands change the current folder.
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  QDir().mkpath(out);
  QTemporaryDir temp;
  const QString root = temp.path() + QStringLiteral("/Kelvor_W/");
  QDir().mkpath(root + QStringLiteral("!SYS"));
  const QDir sys(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
  for (const QString& name : sys.entryList(QDir::Files))
    QFile::copy(sys.filePath(name), root + QStringLiteral("!SYS/") + name);
  const std::string folder = kw::app::ToCp1251(QDir::toNativeSeparators(root));
  kw::IniWriteString(folder + "Kelvor_W.ini", "DEFAULT", "NumParty", "12");
  kw::IniWriteString(folder + "Kelvor_W.ini", "DEFAULT", "NameParty", W("Иванов И.И."));
  // The same day in every picture.
  kw::SetClockForTesting([] { return kw::DateTime{2026, 3, 15, 14, 5, 0}; });
  {
    SilentDialogs dialogs;
    kw::Session s(folder, dialogs);
    s.Create();
    s.Start();
    for (const char* number : {"98", "99"}) s.CreateAct(number);
    s.DeleteActNow();  // 99, for the bin's picture
    s.CreateAct("100");
    FillExample(s);
    s.Close();  // 100 opens again with the window
  }

  SilentDialogs dialogs;
  kw::app::QtPagePrinter printer;
  kw::app::QtFontChooser fonts;
  TForm1 form(std::make_unique<kw::Session>(folder, dialogs), printer, fonts);
  form.resize(1100, 720);
  form.show();
  form.Timer1Timer();
  form.session().Save(false);  // the status bar shows a save
  form.RefreshFromAct();

  struct Shot {
    const char* file;
    int tn1, tn2, tn3;
  };
  const Shot shots[] = {
      {"stages.png", 0, 0, 0},   {"equipment.png", 0, 0, 1}, {"crew.png", 0, 0, 2},
      {"gis.png", 0, 0, 3},      {"pvr.png", 0, 0, 4},       {"extra.png", 0, 0, 5},
      {"print.png", 0, 1, 0},    {"register.png", 0, 2, 0},  {"reports.png", 0, 3, 0},
      {"settings.png", 1, 0, 0},
  };
  bool ok = true;
  for (const Shot& s : shots) {
    form.TN1->setCurrentIndex(s.tn1);
    form.TN2->setCurrentIndex(s.tn2);
    form.TN3->setCurrentIndex(s.tn3);
    // The register reads on a second thread: give it a moment.
    if (s.tn2 >= 2) {
      for (int i = 0; i < 40; ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
      }
    }
    ok = Save(&form, out + QLatin1Char('/') + QString::fromLatin1(s.file)) && ok;
  }

  form.TN1->setCurrentIndex(0);
  form.TN2->setCurrentIndex(0);
  TBinBox::Commands commands;
  commands.items = [&form] { return form.session().BinItems(); };
  commands.restore = [](const kw::BinItem&) { return false; };
  commands.empty = [] {};
  TBinBox bin(commands, &form);
  bin.show();
  ok = Save(&bin, out + QStringLiteral("/bin.png")) && ok;
  kw::SetClockForTesting({});
  return ok ? 0 : 1;
}
