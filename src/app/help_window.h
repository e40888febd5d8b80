// The user's guide in a window of the program's own: Qt's text browser on
// the HTML pages shipped in the program folder, with back, forward and the
// table of contents.
#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace kw::app {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows `url` (a local file, with the section as its fragment) and brings
  // the window to the front.
  void Show(const QUrl& url);

  QTextBrowser* Browser = nullptr;
  QToolButton* Back = nullptr;
  QToolButton* Forward = nullptr;
  QToolButton* Contents = nullptr;

 private:
  QUrl home_;
};

}  // namespace kw::app
