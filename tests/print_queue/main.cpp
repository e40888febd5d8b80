#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "app/qt_translations.h"
#include "app/startup.h"
#include "print_queue.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The queue's scheduler must be known before Qt first asks CUPS for printers.
  kw::test::PrintQueue::Load(KW_PRINT_QUEUE_ENV);
  if (!kw::test::PrintQueue::Get().server.isEmpty())
    qputenv("CUPS_SERVER", kw::test::PrintQueue::Get().server.toLocal8Bit());
  QApplication app(argc, argv);
  kw::app::ApplyProgramLook();
  kw::app::InstallQtTranslations();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
