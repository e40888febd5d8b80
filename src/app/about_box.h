// The About box: what the program is, its version and its files.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  void SetVersion(const QString& text);

  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* Copyright;
  QLabel* Comments;
  QPlainTextEdit* Memo;
  QPushButton* HelpButton;
  // The box was closed by its guide button: the guide is to open now.
  bool help_asked = false;
};
