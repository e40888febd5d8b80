// Direct printing on a real print queue: the default printer of a CUPS
// scheduler whose printer is cups-pdf, so every job ends as a PDF file.
#include "print_queue.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>

#include "app/form_fixture.h"
#include "app/page_printer.h"
#include "app/pdf_text.h"

namespace kw::test {
namespace {

// The ids of the queue's completed jobs, oldest first.
std::vector<int> CompletedJobs(const PrintQueue& queue) {
  QProcess lpstat;
  lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                          QStringLiteral("-o"), queue.name});
  lpstat.waitForFinished(30000);
  std::vector<int> ids;
  const QRegularExpression job(QStringLiteral("^") + QRegularExpression::escape(queue.name) +
                               QStringLiteral("-(\\d+)\\s"));
  for (const QString& line : QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split('\n')) {
    const auto m = job.match(line);
    if (m.hasMatch()) ids.push_back(m.captured(1).toInt());
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// What `lpstat ARGS` prints.
QString Lpstat(const QStringList& args) {
  QProcess lpstat;
  lpstat.start(QStringLiteral("lpstat"), args);
  lpstat.waitForFinished(30000);
  return QString::fromLocal8Bit(lpstat.readAllStandardOutput());
}

// Why the queue will finish no more jobs: CUPS stops the printer when a filter
// fails, and a job can be stopped; empty while all is well.
QString QueueTrouble(const PrintQueue& queue) {
  const QString printer = Lpstat({QStringLiteral("-l"), QStringLiteral("-p"), queue.name});
  const QString jobs = Lpstat({QStringLiteral("-l"), QStringLiteral("-o"), queue.name});
  QStringList trouble;
  for (const QString& text : {printer, jobs}) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
      if (line.contains(QStringLiteral("Filter failed")) ||
          line.contains(QStringLiteral("disabled")) || line.contains(QStringLiteral("stopped")))
        trouble << lines.front().trimmed() << line.trimmed();
    }
  }
  trouble.removeDuplicates();
  return trouble.join(QStringLiteral("; "));
}

// Waits for `done`, a minute and a half on the clock at most, and fails at
// once when the queue is in trouble; "" when done, else why not.
std::string WaitForQueue(const PrintQueue& queue, const std::function<bool()>& done) {
  const QDeadlineTimer deadline(90000);
  while (!done()) {
    const QString trouble = QueueTrouble(queue);
    if (!trouble.isEmpty()) return "the queue is in trouble: " + trouble.toStdString();
    if (deadline.hasExpired()) return "the queue did not finish within 90 s";
    QTest::qWait(200);
  }
  return std::string();
}

// cups-pdf's PDF of job `id` (its name ends in "job_ID.pdf"); empty until written.
QString CupsPdfOf(const PrintQueue& queue, int id) {
  const QStringList files =
      QDir(queue.pdf_out).entryList({QStringLiteral("*job_%1.pdf").arg(id)}, QDir::Files);
  return files.isEmpty() ? QString() : QDir(queue.pdf_out).filePath(files.front());
}

class PrintQueueTest : public FormTest {
 protected:
  void SetUp() override {
    const PrintQueue& queue = PrintQueue::Get();
    if (!queue.skip.isEmpty()) GTEST_SKIP() << queue.skip.toStdString();
    FormTest::SetUp();
  }
};

TEST_F(PrintQueueTest, DirectPrintingSendsEachPageAsAJobToTheDefaultPrinter) {
  const PrintQueue& queue = PrintQueue::Get();
  ASSERT_EQ(QPrinterInfo::defaultPrinterName(), queue.name);
  const std::vector<int> before = CompletedJobs(queue);

  app::QtPagePrinter real_printer;  // the program's own: the system's default printer
  form =
      std::make_unique<TForm1>(std::make_unique<Session>(dir.path(), dialogs), real_printer, fonts);
  form->show();
  const QStringList page1{Q("АКТ-НАРЯД N 21 от 01.03.2002"), Q("  Скв. 777   ГИС 12,345.67")};
  const QStringList page2{Q("Представитель заказчика ____"), Q(""), Q("Ёмкость: ёлка")};
  SetPages(*form, page1.join('\n').toUtf8().constData(), page2.join('\n').toUtf8().constData());
  form->findChild<QSpinBox*>(QStringLiteral("SE_LeftSpace"))->setValue(3);
  dialogs.confirms = {true, true};
  form->BitBtn8Click();
  EXPECT_EQ(LastMessage(), W("Весь Акт-Наряд - слинял в принтер !"));

  std::vector<int> jobs;
  ASSERT_EQ(WaitForQueue(queue,
                         [&] {
                           jobs = CompletedJobs(queue);
                           jobs.erase(jobs.begin(),
                                      jobs.begin() + std::min(before.size(), jobs.size()));
                           return jobs.size() >= 2 && !CupsPdfOf(queue, jobs[0]).isEmpty() &&
                                  !CupsPdfOf(queue, jobs[1]).isEmpty();
                         }),
            "")
      << "waiting for two jobs; see " << queue.pdf_out.toStdString() << "/../log";
  ASSERT_EQ(jobs.size(), 2u) << "one job per page, no more";

  const QStringList* pages[] = {&page1, &page2};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    // What the job carried: the page's letters, the margin before every line.
    const std::string document =
        QDir(queue.spool)
            .filePath(QStringLiteral("d%1-001").arg(jobs[i], 5, 10, QChar('0')))
            .toStdString();
    const auto received = PdfPageLines(document, 1);
    ASSERT_TRUE(received) << "pdftotext (poppler-utils) is missing";
    EXPECT_EQ(*received, *pages[i]);  // pdftotext drops the blanks all lines start with

    // What the printer made of it: one sheet with as many written lines. Its letters are not
    // compared: cups-pdf takes PostScript, and the way through PostScript keeps the glyphs but not
    // which letters they are, so pdftotext reads other letters from its file.
    const std::string printed = CupsPdfOf(queue, jobs[i]).toStdString();
    EXPECT_EQ(PdfPageCount(printed), 1);
    const auto printed_lines = PdfPageLines(printed, 1);
    ASSERT_TRUE(printed_lines);
    const auto written = [](const QStringList& lines) {
      return std::count_if(lines.begin(), lines.end(),
                           [](const QString& l) { return !l.isEmpty(); });
    };
    EXPECT_EQ(written(*printed_lines), written(*pages[i]))
        << printed_lines->join('|').toStdString();
  }
}

// The preview prints on the same default printer: one job, a sheet per page.
TEST_F(PrintQueueTest, PrintingFromThePreviewGoesToTheDefaultPrinter) {
  const PrintQueue& queue = PrintQueue::Get();
  const std::vector<int> before = CompletedJobs(queue);
  const QStringList page1{Q("АКТ-НАРЯД N 22"), Q("  Скв. 778")};
  const QStringList page2{Q("ГИС итого 12,345.67")};
  bool printed = false;
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer->stop();
    timer->deleteLater();
    if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) {
      widget->print();  // what the preview's print button does once the printer is chosen
      printed = true;
    }
    dialog->accept();
  });
  timer->start(10);
  app::QtPagePrinter printer;
  EXPECT_EQ(printer.Preview({{page1, page2}, app::FixedPitchFont(15), Q("Акт-Наряд")}, nullptr),
            QString());
  ASSERT_TRUE(printed);

  std::vector<int> jobs;
  ASSERT_EQ(WaitForQueue(queue,
                         [&] {
                           jobs = CompletedJobs(queue);
                           jobs.erase(jobs.begin(),
                                      jobs.begin() + std::min(before.size(), jobs.size()));
                           return !jobs.empty() && !CupsPdfOf(queue, jobs[0]).isEmpty();
                         }),
            "")
      << "waiting for the job; see " << queue.pdf_out.toStdString() << "/../log";
  ASSERT_EQ(jobs.size(), 1u);
  const std::string document =
      QDir(queue.spool)
          .filePath(QStringLiteral("d%1-001").arg(jobs[0], 5, 10, QChar('0')))
          .toStdString();
  EXPECT_EQ(PdfPageCount(document), 2);
  EXPECT_EQ(*PdfPageLines(document, 1), page1);
  EXPECT_EQ(*PdfPageLines(document, 2), page2);
  EXPECT_EQ(PdfPageCount(CupsPdfOf(queue, jobs[0]).toStdString()), 2);
}

}  // namespace
}  // namespace kw::test
