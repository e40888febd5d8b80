// The print tab: the two output pages of the open act-order under the bar of
// the commands that make, print, preview, save and hand them off, with the
// left margin and the printing font. The window connects the buttons to its
// commands; the controls keep the companion's names (see main_window.h).
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/page_printer.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace kw::app {

class PageMemo;

class PrintPage : public QWidget {
  Q_OBJECT
 public:
  explicit PrintPage(QWidget* parent = nullptr);

  QPushButton* BitBtn7 = nullptr;   // compose
  QPushButton* BitBtn9 = nullptr;   // save the pages to a text file
  QPushButton* BitBtn11 = nullptr;  // open them in the viewer
  QPushButton* BitBtn10 = nullptr;  // choose the printing font
  QPushButton* BitBtn8 = nullptr;   // print
  QPushButton* BitBtnPreview = nullptr;
  QPushButton* BitBtnPdf = nullptr;
  QPushButton* BitBtn12 = nullptr;  // print through the relay
  QSpinBox* SE_LeftSpace = nullptr;
  QLabel* LabelFontPrn = nullptr;
  PageMemo* PrintAct1 = nullptr;
  PageMemo* PrintAct2 = nullptr;

  // Shows the pages, leaving a memo alone that shows its page already.
  void ShowPages(const std::vector<std::string>& page1, const std::vector<std::string>& page2);
  // The pages as direct printing puts them on paper: the left margin as it
  // stands (a negative one too) and the printing font.
  TextPages AsPrinted(const std::vector<std::string>& page1,
                      const std::vector<std::string>& page2) const;
};

}  // namespace kw::app
