// A tab page whose controls are made when it is first shown, or first asked
// for: pages a user may never open then cost nothing at start.
#pragma once

#include <QWidget>
#include <functional>

namespace kw::app {

class LazyPage : public QWidget {
  Q_OBJECT
 public:
  // `build` makes the page's content; it runs once.
  explicit LazyPage(std::function<QWidget*()> build, QWidget* parent = nullptr);

  // Builds the page now unless it has been built.
  void Ensure();
  bool built() const { return !build_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::function<QWidget*()> build_;
};

}  // namespace kw::app
