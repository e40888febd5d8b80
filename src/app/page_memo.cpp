#include "app/page_memo.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>

#include "app/text.h"

namespace kw::app {

QFont FixedPitchFont(int pixel_size) {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  if (!QFontInfo(font).fixedPitch()) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  }
  font.setPixelSize(pixel_size);
  return font;
}

PageMemo::PageMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setFont(FixedPitchFont(11));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PageMemo::keyPressEvent(QKeyEvent* event) {
  if (!event->text().isEmpty() && !FitsCp1251(event->text(), true)) {
    QApplication::beep();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void PageMemo::inputMethodEvent(QInputMethodEvent* event) {
  if (!FitsCp1251(event->commitString(), true)) {
    QApplication::beep();
    event->accept();
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

void PageMemo::insertFromMimeData(const QMimeData* source) {
  if (source && source->hasText() && !FitsCp1251(source->text(), true)) {
    QApplication::beep();
    return;
  }
  // Only plain text: a page holds no formatting.
  if (source && source->hasText()) {
    insertPlainText(source->text());
    return;
  }
  QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace kw::app
