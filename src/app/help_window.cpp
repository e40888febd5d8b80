/*
 * Shows the guide's HTML pages in a top-level window of their own. The constructor puts a text
 * browser under a row of three buttons and ties the buttons to the browser's history. Show loads a
 * page, brings the window up and sets home_, which the Contents button reads, so Show has to come
 * before that button is of use.
 */
#include "app/help_window.h"

#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/icons.h"

namespace kw::app {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QString::fromUtf8("Kelvor_W - руководство пользователя"));
  setWindowIcon(MakeIcon(Glyph::kProgram));
  resize(820, 640);

  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("HelpBrowser"));
  // Links to the web or to other programs open nowhere: the guide is the
  // program folder's pages only.
  Browser->setOpenExternalLinks(false);
  Browser->setOpenLinks(true);

  auto make = [this](const char* name, const char* text, const char* hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    return b;
  };
  Back = make("HelpBack", "< Назад", "Назад (Alt+Влево)");
  Forward = make("HelpForward", "Вперёд >", "Вперёд (Alt+Вправо)");
  Contents = make("HelpContents", "Содержание", "Содержание руководства");
  // The history is empty at first; the browser's two signals below switch the buttons on and off
  // as it fills.
  Back->setEnabled(false);
  Forward->setEnabled(false);
  connect(Back, &QToolButton::clicked, Browser, &QTextBrowser::backward);
  connect(Forward, &QToolButton::clicked, Browser, &QTextBrowser::forward);
  connect(Contents, &QToolButton::clicked, this, [this] {
    // A copy, so home_ itself keeps no fragment.
    QUrl top = home_;
    top.setFragment(QStringLiteral("contents"));
    Browser->setSource(top);
  });
  connect(Browser, &QTextBrowser::backwardAvailable, Back, &QToolButton::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, Forward, &QToolButton::setEnabled);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 2, 4, 2);
  bar->addWidget(Back);
  bar->addWidget(Forward);
  bar->addWidget(Contents);
  bar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(bar);
  layout->addWidget(Browser, 1);
}

void HelpWindow::Show(const QUrl& url) {
  // With guide.html#print this keeps guide.html, from which Contents makes guide.html#contents.
  home_ = url.adjusted(QUrl::RemoveFragment);
  Browser->setSource(url);
  if (!url.fragment().isEmpty()) Browser->scrollToAnchor(url.fragment());
  show();
  // show() does nothing to a window already open, so one behind others has to be raised and
  // activated.
  raise();
  activateWindow();
}

}  // namespace kw::app
