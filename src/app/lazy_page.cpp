#include "app/lazy_page.h"

#include <QVBoxLayout>

namespace kw::app {

LazyPage::LazyPage(std::function<QWidget*()> build, QWidget* parent)
    : QWidget(parent), build_(std::move(build)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void LazyPage::Ensure() {
  if (!build_) return;
  // Cleared first: building may ask for the page again.
  const std::function<QWidget*()> build = std::move(build_);
  build_ = nullptr;
  QWidget* content = build();
  layout()->addWidget(content);
  // Shown at once, not at the next turn of the event loop, so the page's
  // first paint already has it.
  if (isVisible()) content->show();
}

void LazyPage::showEvent(QShowEvent* event) {
  Ensure();
  QWidget::showEvent(event);
}

}  // namespace kw::app
