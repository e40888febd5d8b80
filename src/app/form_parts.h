// Small builders the window's pages share, so each page looks as the others do.
#pragma once

#include <QString>
#include <Qt>

class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class QWidget;

namespace kw::app {

// Silver, as the companion's lists, tables and settings fields are.
void MakeSilver(QWidget* w);
QSplitter* MakeSplitter(Qt::Orientation orientation, QWidget* parent);
// `title` is UTF-8.
QGroupBox* MakeGroup(const char* title, QWidget* content);
// A page whose parts stand one below the other, edge to edge.
QWidget* MakeColumn(QVBoxLayout*& layout);
// A button bar, 29 pixels high.
QWidget* MakeBar(QHBoxLayout*& layout);
// A 33 by 25 picture button with its hint (UTF-8); `glyph` is an icons.h Glyph.
QPushButton* MakePictureButton(const char* name, const char* hint, int glyph);

}  // namespace kw::app
