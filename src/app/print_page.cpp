/*
 * Builds the print tab in code and turns the session's lines into what is shown and what is
 * printed. The constructor lays a bar of buttons, the margin and the font label above a splitter
 * with two memos. ShowPages writes lines into the memos, while AsPrinted takes its lines from the
 * caller, not from the memos, and adds the margin and the label's font. The controls themselves
 * thus hold the print settings.
 */
#include "app/print_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <climits>

#include "app/form_parts.h"
#include "app/icons.h"
#include "app/page_memo.h"
#include "app/text.h"
#include "output/form.h"

namespace kw::app {

PrintPage::PrintPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PrintPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  QHBoxLayout* bar_layout = nullptr;
  // MakeBar fills in bar_layout, so widgets can be added only after it.
  QWidget* bar = MakeBar(bar_layout);
  BitBtn7 = MakePictureButton("BitBtn7", "Формирование Выходной формы", int(Glyph::kCompose));
  BitBtn9 = MakePictureButton("BitBtn9", "Сохранить на диск", int(Glyph::kSave));
  BitBtn11 = MakePictureButton("BitBtn11", "Открыть в NotePad", int(Glyph::kNotepad));
  BitBtn10 = MakePictureButton("BitBtn10", "Выбор шрифта для печати", int(Glyph::kFont));
  BitBtn8 = MakePictureButton("BitBtn8", "Печать", int(Glyph::kPrint));
  BitBtn12 =
      MakePictureButton("BitBtn12", "Печать через Сарвен (Tyvrel.exe)", int(Glyph::kRelayPrint));
  BitBtnPreview = MakePictureButton("BitBtnPreview", "Предварительный просмотр (и печать из него)",
                                    int(Glyph::kPreview));
  BitBtnPdf = MakePictureButton("BitBtnPdf", "Сохранить в PDF", int(Glyph::kPdf));
  // Widgets stand in the order they are added; BitBtn12 joins later, behind the margin field.
  for (QWidget* b : {BitBtn7, BitBtn9, BitBtn11, BitBtn10, BitBtn8, BitBtnPreview, BitBtnPdf})
    bar_layout->addWidget(b);
  bar_layout->addSpacing(8);
  bar_layout->addWidget(new QLabel(U8("Отступ слева :")));
  SE_LeftSpace = new QSpinBox;
  SE_LeftSpace->setObjectName(QStringLiteral("SE_LeftSpace"));
  // A spin box's own range is 0 to 99 and would clamp a negative or large margin, so it is widened
  // before a value is set.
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
  // More than a caption: AsPrinted prints in this label's font. PrinterFont turns its 15 pixels
  // into 11.25 points.
  LabelFontPrn->setFont(FixedPitchFont(15));
  bar_layout->addWidget(LabelFontPrn);
  layout->addWidget(bar);

  PrintAct1 = new PageMemo;
  PrintAct1->setObjectName(QStringLiteral("PrintAct1"));
  PrintAct2 = new PageMemo;
  PrintAct2->setObjectName(QStringLiteral("PrintAct2"));
  auto* splitter = MakeSplitter(Qt::Vertical, this);
  // The two pages share the height (174 pixels is page 1's least): page 1
  // is the longer and was the one cut to a few lines.
  splitter->addWidget(MakeGroup("Страница-1 : ", PrintAct1));
  splitter->addWidget(MakeGroup("Страница-2 : ", PrintAct2));
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({300, 300});
  layout->addWidget(splitter, 1);
}

void PrintPage::ShowPages(const std::vector<std::string>& page1,
                          const std::vector<std::string>& page2) {
  const QString text1 = ToQtLines(page1).join(QLatin1Char('\n'));
  // setPlainText would reset the cursor and the undo history, so an unchanged page is not written
  // again.
  if (PrintAct1->toPlainText() != text1) PrintAct1->setPlainText(text1);
  const QString text2 = ToQtLines(page2).join(QLatin1Char('\n'));
  if (PrintAct2->toPlainText() != text2) PrintAct2->setPlainText(text2);
}

TextPages PrintPage::AsPrinted(const std::vector<std::string>& page1,
                               const std::vector<std::string>& page2) const {
  const int margin = SE_LeftSpace->value();
  // fit_width stays false, so a line too long for the paper is wrapped, not scaled down.
  return {{ToQtLines(MarginedLines(page1, margin)), ToQtLines(MarginedLines(page2, margin))},
          LabelFontPrn->font(),
          ActPagesTitle()};
}

}  // namespace kw::app
