#include "app/form_parts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/icons.h"
#include "app/navy_splitter.h"
#include "app/text.h"

namespace kw::app {

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

}  // namespace

void MakeSilver(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, kSilver);
  p.setColor(QPalette::Button, kSilver);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QSplitter* MakeSplitter(Qt::Orientation orientation, QWidget* parent) {
  return new NavySplitter(orientation, parent);
}

QGroupBox* MakeGroup(const char* title, QWidget* content) {
  auto* box = new QGroupBox(U8(title));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(content);
  return box;
}

// A page whose parts stand one below the other, edge to edge.
QWidget* MakeColumn(QVBoxLayout*& layout) {
  auto* page = new QWidget;
  layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return page;
}

QWidget* MakeBar(QHBoxLayout*& layout) {
  auto* bar = new QWidget;
  bar->setFixedHeight(29);
  layout = new QHBoxLayout(bar);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  return bar;
}

QPushButton* MakePictureButton(const char* name, const char* hint, int glyph) {
  auto* b = new QPushButton;
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(U8(hint));
  b->setIcon(MakeIcon(static_cast<Glyph>(glyph)));
  b->setIconSize(QSize(20, 20));
  b->setFixedSize(33, 25);
  // The button takes the focus when pressed, so the field being left saves
  // before the button's command runs.
  b->setFocusPolicy(Qt::StrongFocus);
  return b;
}

}  // namespace kw::app
