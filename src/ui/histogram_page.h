#pragma once
// The page "更新日時": the period choices "日付の間隔" and "時間の間隔" and
// the grid of counts of the histogram (a model over the core's counts;
// the header row and the label column stay in place while scrolling).

#include <QWidget>

#include "browse/histogram.h"

class QButtonGroup;
class QTableView;

namespace fv {

class Catalog;
class HistogramModel;

class HistogramPage : public QWidget {
  Q_OBJECT
 public:
  explicit HistogramPage(Catalog& catalog, QWidget* parent = nullptr);

  // Counts for a tree node (the catalog: -1); the grid keeps its content
  // when nothing passes the classification filter. While the page is
  // hidden the counting waits until it is shown (or asked for), so that
  // browsing a big folder does not count its files for a page not seen.
  void Build(EntryId node);
  // The period choices as the radio buttons make them.
  void SetMonthsPerRow(int d);
  void SetHoursPerColumn(int h);

  const Histogram& Counts() {
    Flush();
    return histogram_;
  }
  QTableView* Grid() {
    Flush();
    return grid_;
  }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Flush();
  void Refill();
  bool pending_ = false;
  EntryId pending_node_ = -1;
  Catalog& catalog_;
  Histogram histogram_;
  HistogramModel* model_;
  QTableView* grid_;
  QButtonGroup* months_;
  QButtonGroup* hours_;
};

}  // namespace fv
