#include "app/report_charts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/text.h"

#ifdef KW_HAVE_CHARTS
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#endif

namespace kw::app {

#ifdef KW_HAVE_CHARTS

namespace {

// Names and customers read best down the side, months along the bottom.
// The chart's categories and bar sets hold the data's (the test reads them).
QChart* MakeChart(const ChartData& data) {
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setTitle(ToQt(data.title) +
                  (data.Empty() ? QString::fromUtf8(" (нет данных)") : QString()));
  QAbstractBarSeries* series = nullptr;
  if (data.timeline)
    series =
        data.stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries) : new QBarSeries;
  else
    series = data.stacked ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                          : new QHorizontalBarSeries;
  // Horizontal bars go up from the axis' first category: given in reverse,
  // the first person or customer is at the top, as in the report's text.
  const std::size_t n = data.categories.size();
  const auto at = [&](std::size_t i) { return data.timeline ? i : n - 1 - i; };
  double top = 0;
  std::vector<double> stack(n, 0);
  for (const ChartSeries& s : data.series) {
    auto* set = new QBarSet(ToQt(s.name));
    for (std::size_t i = 0; i < n && i < s.values.size(); ++i) {
      const double v = s.values[at(i)];
      set->append(v);
      stack[i] = data.stacked ? stack[i] + v : v;
      top = std::max(top, stack[i]);
    }
    series->append(set);
  }
  chart->addSeries(series);

  auto* categories = new QBarCategoryAxis;
  for (std::size_t i = 0; i < n; ++i) categories->append(ToQt(data.categories[at(i)]));
  auto* values = new QValueAxis;
  values->setTitleText(ToQt(data.unit));
  values->setMin(0);
  if (data.whole) {
    const int max = std::max(1, static_cast<int>(std::ceil(top)));
    values->setMax(max);
    values->setTickCount(std::min(max, 10) + 1);
    values->setLabelFormat(QStringLiteral("%d"));
  } else {
    values->setMax(top > 0 ? top * 1.05 : 1);
    values->applyNiceNumbers();
  }
  if (data.timeline) {
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
  } else {
    chart->addAxis(categories, Qt::AlignLeft);
    chart->addAxis(values, Qt::AlignBottom);
  }
  series->attachAxis(categories);
  series->attachAxis(values);
  chart->legend()->setVisible(data.series.size() > 1);
  chart->legend()->setAlignment(Qt::AlignBottom);
  return chart;
}

}  // namespace

bool ChartsBuiltIn() {
  return true;
}

#else

bool ChartsBuiltIn() {
  return false;
}

#endif

ChartPanel::ChartPanel(QWidget* parent) : QWidget(parent) {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
}

void ChartPanel::SetCharts(std::vector<ChartData> charts) {
  charts_ = std::move(charts);
#ifdef KW_HAVE_CHARTS
  // Views are made once and their charts replaced: a refresh every few
  // seconds must not rebuild the widgets.
  QList<QWidget*> views = Views();
  for (std::size_t i = 0; i < charts_.size(); ++i) {
    QChartView* view = nullptr;
    if (i < static_cast<std::size_t>(views.size())) {
      view = static_cast<QChartView*>(views[static_cast<qsizetype>(i)]);
    } else {
      view = new QChartView(this);
      view->setRenderHint(QPainter::Antialiasing);
      view->setMinimumSize(40, 40);
      row_->addWidget(view, 1);
    }
    QChart* old = view->chart();
    view->setChart(MakeChart(charts_[i]));
    delete old;
  }
  for (qsizetype i = static_cast<qsizetype>(charts_.size()); i < views.size(); ++i) delete views[i];
#endif
}

QList<QWidget*> ChartPanel::Views() const {
  QList<QWidget*> out;
#ifdef KW_HAVE_CHARTS
  for (int i = 0; i < row_->count(); ++i)
    if (QWidget* w = row_->itemAt(i)->widget()) out << w;
#endif
  return out;
}

std::function<void(QPainter&, const QRectF&)> ChartSheet(std::vector<ChartData> charts,
                                                         QStringList caption, QFont font) {
#ifdef KW_HAVE_CHARTS
  if (charts.empty()) return {};
  return [charts = std::move(charts), caption = std::move(caption), font = std::move(font)](
             QPainter& painter, const QRectF& area) {
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    qreal y = area.top();
    for (const QString& line : caption) {
      painter.drawText(QPointF(area.left(), y + metrics.ascent()), line);
      y += metrics.lineSpacing();
    }
    if (!caption.isEmpty()) y += metrics.lineSpacing();
    // Two charts to a row; an odd last one across the sheet.
    const qsizetype n = static_cast<qsizetype>(charts.size());
    const qsizetype rows = (n + 1) / 2;
    const qreal height = (area.bottom() - y) / static_cast<qreal>(rows);
    // Charts are laid out at a screen-like size and scaled onto the sheet,
    // so their text keeps its size against the bars whatever the resolution.
    constexpr qreal kCellWidth = 440;
    for (qsizetype i = 0; i < n; ++i) {
      const qsizetype row = i / 2;
      const bool alone = i == n - 1 && n % 2 == 1;
      const qreal width = alone ? area.width() : area.width() / 2;
      const QRectF target(area.left() + (alone ? 0 : static_cast<qreal>(i % 2) * width),
                          y + static_cast<qreal>(row) * height, width, height);
      const qreal scale = target.width() / (alone && n > 1 ? 2 * kCellWidth : kCellWidth);
      const QSizeF size(target.width() / scale, target.height() / scale);
      QGraphicsScene scene;
      QChart* chart = MakeChart(charts[static_cast<std::size_t>(i)]);
      scene.addItem(chart);
      chart->resize(size);
      chart->layout()->activate();
      scene.render(&painter, target, QRectF(QPointF(0, 0), size));
    }
  };
#else
  (void)charts;
  (void)caption;
  (void)font;
  return {};
#endif
}

}  // namespace kw::app
