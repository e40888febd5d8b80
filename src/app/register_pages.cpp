// The window's register and reports pages: two tabs beside the data entry
// and print pages, both made when first opened.
#include <QTabWidget>

#include "app/lazy_page.h"
#include "app/main_window.h"
#include "app/register_page.h"
#include "app/register_source.h"
#include "app/reports_page.h"

void TForm1::AddRegisterPages() {
  register_source_ = new kw::app::RegisterSource(session_.ActsFolder(),
                                                 session_.paths().RegisterIndexFile(), this);
  TN2->addTab(Lazy([this] {
                auto* page = new kw::app::RegisterPage(*register_source_, &printer_, &dialogs_,
                                                       [this] { return PrintFont(); });
                // Opened as a double click in the act list opens it.
                connect(page, &kw::app::RegisterPage::OpenAct, this,
                        [this](const std::string& folder) {
                          TN2->setCurrentIndex(0);
                          Run([this, &folder] { session_.ChangeFolder(folder); });
                        });
                return page;
              }),
              QString::fromUtf8("Реестр"));
  TN2->addTab(Lazy([this] {
                return new kw::app::ReportsPage(
                    *register_source_, printer_, dialogs_, [this] { return PrintFont(); },
                    &session_.lists.crew);
              }),
              QString::fromUtf8("Отчёты"));
}
