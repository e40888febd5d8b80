// The print tab's preview and PDF commands.
#include "app/export.h"
#include "app/main_window.h"
#include "app/page_printer.h"
#include "app/print_page.h"
#include "app/text.h"

kw::app::TextPages TForm1::PagesAsPrinted() {
  EnsurePrintPage();
  // As direct printing would print them, without resetting a negative margin.
  return print_tab_->AsPrinted(session_.act.page1, session_.act.page2);
}

void TForm1::BitBtnPreviewClick() {
  const QString error = printer_.Preview(PagesAsPrinted(), this);
  if (!error.isEmpty()) dialogs_.ErrorMessage(kw::app::ToCp1251(error));
}

void TForm1::BitBtnPdfClick() {
  if (!session_.IsActOpen()) return;
  const std::optional<std::string> file = dialogs_.ChoosePdfFile();
  if (!file) return;
  kw::app::ExportPdf(PagesAsPrinted(), kw::app::ToQt(*file), dialogs_);
}
