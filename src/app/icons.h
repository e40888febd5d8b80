// The pictures of the buttons, drawn rather than shipped as image files.
#pragma once

#include <QIcon>

namespace kw::app {

enum class Glyph {
  kNewAct,
  kCopyAct,
  kSave,
  kExport,
  kDelete,
  kEditPosition,
  kFillHours,
  kFillRoster,
  kCompose,
  kNotepad,
  kFont,
  kPrint,
  kRelayPrint,
  kPreview,
  kPdf,
  kCalculator,
  kAbout,
  kBin,
  kHelp,
  kProgram,
};

QIcon MakeIcon(Glyph glyph);

}  // namespace kw::app
