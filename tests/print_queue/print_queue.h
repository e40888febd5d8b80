// The PDF print queue scripts/lib/print-queue.sh starts for these tests: where it
// is, or why there is none.
#pragma once

#include <QFile>
#include <QString>

namespace kw::test {

struct PrintQueue {
  QString skip;     // why there is no queue; empty when there is one
  QString server;   // CUPS_SERVER of its scheduler
  QString name;     // the queue, the scheduler's default
  QString pdf_out;  // where cups-pdf writes a PDF per job
  QString spool;    // where the scheduler keeps each job's document

  static PrintQueue& Get() {
    static PrintQueue queue;
    return queue;
  }

  // Reads the NAME='value' lines the script wrote.
  static void Load(const char* env_file) {
    PrintQueue& q = Get();
    QFile file(QString::fromLocal8Bit(env_file));
    if (!file.open(QIODevice::ReadOnly)) {
      q.skip = QStringLiteral("no print queue was started (") + file.fileName() +
               QStringLiteral(" is missing): run the tests through ctest, which starts one");
      return;
    }
    while (!file.atEnd()) {
      const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
      const qsizetype eq = line.indexOf(QLatin1Char('='));
      if (eq < 0) continue;
      QString value = line.mid(eq + 1);
      if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) &&
          value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
      const QString key = line.left(eq);
      if (key == QLatin1String("KW_PRINT_QUEUE_SKIP")) q.skip = value;
      if (key == QLatin1String("CUPS_SERVER")) q.server = value;
      if (key == QLatin1String("KW_PRINT_QUEUE")) q.name = value;
      if (key == QLatin1String("KW_PDF_OUT")) q.pdf_out = value;
      if (key == QLatin1String("KW_PRINT_SPOOL")) q.spool = value;
    }
    if (q.skip.isEmpty() && (q.server.isEmpty() || q.name.isEmpty()))
      q.skip = QStringLiteral("the print queue's description is incomplete: ") + file.fileName();
  }
};

}  // namespace kw::test
