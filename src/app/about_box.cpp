/*
 * Builds a small modal dialog with the program's name, version, licence lines and a read-only
 * description. The constructor makes everything but the version text, which SetVersion supplies
 * before the box is shown. Both buttons close the box as accepted, so the dialog result cannot
 * tell them apart; the caller has to look at `help_asked` afterwards.
 */
#include "app/about_box.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include "app/icons.h"
#include "app/report_charts.h"
#include "app/text.h"
#include "model/version.h"

using kw::app::ToQt;

namespace {

// One string made of adjacent literals, so a line ends only where \n stands. It is decoded with
// QString::fromUtf8 below and must therefore stay UTF-8.
const char* const kAboutText =
    "Программа предназначена для ввода и печати Акт-Нарядов "
    "(для начальников геофизических партий).\n"
    "Работает совместно с программой Kelvor.exe, но может использоваться и самостоятельно.\n"
    "Программа не требует установки, не внедряется в Windows и не изменяет "
    "системных настроек.\n"
    "Файлы:\n"
    "Kelvor_W.exe - программа\n"
    "!SYS\\Blank1.txt - шаблон (бланк) Акт-Наряда\n"
    "!SYS\\LGIS.txt - ГИС и сопутствующие работы\n"
    "!SYS\\LPVR.txt - заряды\n"
    "!SYS\\LMesto.txt - месторождения\n"
    "!SYS\\LSP.txt - спуско-подъемы\n"
    "!SYS\\LTask.txt - задачи\n"
    "!SYS\\LZak.txt - заказчики";

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  setModal(true);

  // Widgets get the panel or the dialog as parent, and Qt deletes them together with it; the plain
  // pointers in the class own nothing.
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("AboutPanel"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);

  ProgramIcon = new QLabel(panel);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setPixmap(kw::app::MakeIcon(kw::app::Glyph::kProgram).pixmap(32, 32));

  auto* logo = new QLabel(ToQt(std::string(kw::kProgramName)), panel);
  logo->setObjectName(QStringLiteral("Logo"));
  // The font is changed in a copy and has no effect until setFont. The size is relative to the
  // label's own font, so 9 points become 13.
  QFont logo_font = logo->font();
  logo_font.setBold(true);
  logo_font.setItalic(true);
  logo_font.setPointSize(logo_font.pointSize() + 4);
  logo->setFont(logo_font);
  logo->setStyleSheet(QStringLiteral("color: navy"));

  ProductName = new QLabel(ToQt(std::string(kw::kProductTitle)), panel);
  ProductName->setWordWrap(true);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  // Stays empty until SetVersion is called.
  Version = new QLabel(panel);
  Version->setObjectName(QStringLiteral("Version"));
  // The same author lines as section ABOUT of the settings file.
  Copyright = new QLabel(ToQt(std::string(kw::kCopyright)), panel);
  Copyright->setObjectName(QStringLiteral("Copyright"));
  Comments = new QLabel(ToQt(std::string(kw::kLicence)), panel);
  // The charts licence is appended to the text already in the label, so this has to come after the
  // label is created with the program's own licence.
  if (kw::app::ChartsBuiltIn())
    Comments->setText(Comments->text() + QLatin1Char(' ') + ToQt(std::string(kw::kChartsLicence)));
  Comments->setObjectName(QStringLiteral("Comments"));
  Comments->setWordWrap(true);

  Memo = new QPlainTextEdit(panel);
  Memo->setObjectName(QStringLiteral("Memo1"));
  Memo->setReadOnly(true);
  Memo->setPlainText(QString::fromUtf8(kAboutText));
  // Base is the palette role a text editor paints its background with; changing it greys the memo
  // and leaves its text colour alone.
  QPalette memo_palette = Memo->palette();
  memo_palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
  Memo->setPalette(memo_palette);
  // Centred: a plain-text memo lays every line out by the document's text
  // option and ignores the alignment of its paragraphs.
  QTextOption centred = Memo->document()->defaultTextOption();
  centred.setAlignment(Qt::AlignHCenter);
  Memo->document()->setDefaultTextOption(centred);

  auto* head = new QHBoxLayout;
  head->addWidget(ProgramIcon, 0, Qt::AlignTop);
  auto* names = new QVBoxLayout;
  names->addWidget(logo);
  names->addWidget(ProductName);
  names->addWidget(Version);
  // The stretch of 1 gives the names all the width the icon leaves.
  head->addLayout(names, 1);

  auto* panel_layout = new QVBoxLayout(panel);
  panel_layout->setContentsMargins(6, 6, 6, 6);
  panel_layout->addLayout(head);
  panel_layout->addWidget(Copyright);
  panel_layout->addWidget(Comments);
  // Only the memo has a stretch factor, so it takes the height left over by the labels above it.
  panel_layout->addWidget(Memo, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // A button with HelpRole does not trigger the button box's accepted signal, so it needs a
  // connection of its own. The flag is set before accept() so that it is already true when the
  // dialog reports that it has finished.
  HelpButton =
      buttons->addButton(QString::fromUtf8("Руководство (F1)"), QDialogButtonBox::HelpRole);
  HelpButton->setObjectName(QStringLiteral("HelpButton"));
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    help_asked = true;
    accept();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(panel, 1);
  layout->addWidget(buttons, 0, Qt::AlignHCenter);

  // The box cannot be resized, which is why the longer labels wrap and the memo scrolls.
  setFixedSize(298, 301);
}

// Also clears the answer of an earlier showing. Call it before each one when the box is reused;
// otherwise a box once closed by the guide button would still ask for the guide after a plain OK.
void TAboutBox::SetVersion(const QString& text) {
  help_asked = false;
  Version->setText(text);
}
