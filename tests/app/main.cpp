#include <gtest/gtest.h>

#include <QApplication>

#include "app/qt_translations.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  // The window's tests need no screen; an explicit platform still wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kw::app::ApplyProgramLook();  // the tests see what the program shows
  kw::app::InstallQtTranslations();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
