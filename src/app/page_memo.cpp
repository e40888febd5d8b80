/*
 * Keeps form text in even columns and within Windows-1251. The font part measures a font as the
 * system draws it and, if widths differ or another family stands in, walks a list of candidates
 * until one passes the same tests; the choice carries a note for the user. The editor takes such a
 * font and filters keys, input-method commits and pastes before the base class changes the text.
 */
#include "app/page_memo.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <optional>

#include "app/text.h"

namespace kw::app {

bool DrawsFixedPitch(const QFont& font) {
  // Measured rather than taken from QFontInfo::fixedPitch, which reports the
  // face's flag and is wrong for some substitutes.
  const QFontMetricsF m(font);
  const qreal width = m.horizontalAdvance(QLatin1Char('W'));
  if (width <= 0) return false;
  // Narrow, wide, digit and Cyrillic characters are compared with W, so a face with uneven
  // Cyrillic fails too. The 0.01 tolerance absorbs rounding in fractional widths.
  for (const QChar c : QString::fromUtf8("i.1mШщы"))
    if (qAbs(m.horizontalAdvance(c) - width) > 0.01) return false;
  return true;
}

namespace {

// QFontInfo describes the font actually matched, so a differing family means a substitute is
// drawn.
bool DrawnAsAsked(const QFont& font) {
  return QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) == 0;
}

// `family` in the size and style of `like`.
QFont InFamily(const QString& family, const QFont& like) {
  QFont f = like;
  // The family list and style name copied from `like` belong to the old face and could steer
  // matching away from the new family.
  f.setFamilies({});
  f.setFamily(family);
  f.setStyleName(QString());
  f.setStyleHint(QFont::TypeWriter);
  return f;
}

}  // namespace

FixedFontChoice EnsureFixedPitch(const QFont& font) {
  const bool present = DrawnAsAsked(font);
  if (present && DrawsFixedPitch(font)) return {font, {}};
  const auto in_use = [&](const QString& family) -> std::optional<FixedFontChoice> {
    if (family.isEmpty()) return std::nullopt;
    const QFont f = InFamily(family, font);
    if (!DrawnAsAsked(f) || !DrawsFixedPitch(f)) return std::nullopt;
    const QString why = QString::fromUtf8(present ? "не моноширинный" : "не установлен");
    return FixedFontChoice{f, QString::fromUtf8("Шрифт «%1» %2: форма печатается шрифтом «%3»")
                                  .arg(font.family(), why, family)};
  };
  // What the system put in its place, its fixed font, the usual ones, then any.
  const QStringList usual{QFontInfo(font).family(),
                          QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                          QStringLiteral("Courier New"),
                          QStringLiteral("Liberation Mono"),
                          QStringLiteral("DejaVu Sans Mono"),
                          QStringLiteral("Noto Sans Mono"),
                          QStringLiteral("Consolas"),
                          QStringLiteral("Lucida Console"),
                          QStringLiteral("Cousine"),
                          QStringLiteral("FreeMono")};
  for (const QString& family : usual)
    if (auto choice = in_use(family)) return *choice;
  // Last resort: the database's flag only narrows the list, and in_use still measures each
  // candidate.
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isFixedPitch(family))
      if (auto choice = in_use(family)) return *choice;
  return {font, QString::fromUtf8("Моноширинный шрифт не найден: столбцы формы могут разойтись")};
}

QFont FixedPitchFont(int pixel_size) {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(pixel_size);
  return EnsureFixedPitch(font).font;
}

PageMemo::PageMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setFont(FixedPitchFont(11));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PageMemo::keyPressEvent(QKeyEvent* event) {
  // Keys without text, such as the arrows, go straight to the base class.
  if (!event->text().isEmpty() && !FitsCp1251(event->text(), true)) {
    QApplication::beep();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void PageMemo::inputMethodEvent(QInputMethodEvent* event) {
  // Only committed text is checked; a composition still in progress passes through.
  if (!FitsCp1251(event->commitString(), true)) {
    QApplication::beep();
    event->accept();
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

void PageMemo::insertFromMimeData(const QMimeData* source) {
  // A paste is refused whole, so no part of it lands with characters missing.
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
