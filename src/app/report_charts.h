// The reports' charts in the window and on paper, drawn with Qt Charts from
// the report layer's series (report/report_charts.h). A window built without
// Qt Charts (KW_HAVE_CHARTS unset) shows and prints no charts.
#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "report/report_charts.h"

class QPainter;
class QHBoxLayout;

namespace kw::app {

// Whether this build draws charts.
bool ChartsBuiltIn();

// A row of charts below a report.
class ChartPanel : public QWidget {
  Q_OBJECT
 public:
  explicit ChartPanel(QWidget* parent = nullptr);

  void SetCharts(std::vector<ChartData> charts);
  const std::vector<ChartData>& charts() const { return charts_; }
  // The chart widgets (QChartView), one per chart, in order; none without Qt Charts.
  QList<QWidget*> Views() const;

 private:
  QHBoxLayout* row_ = nullptr;
  std::vector<ChartData> charts_;
};

// The charts as a printed sheet: `caption` lines on top, then the charts two
// to a row, a last one alone across the sheet. Empty without Qt Charts or charts.
std::function<void(QPainter&, const QRectF&)> ChartSheet(std::vector<ChartData> charts,
                                                         QStringList caption, QFont font);

}  // namespace kw::app
