/*
 * Builds the property pane's widgets: a head row with a 32×32 icon, the bold name and a hidden red
 * two-line notice, then a tool bar, then a horizontal splitter holding a two-column tree view over
 * PropertyRowsModel and, on its right, a tab widget with its tabs on the east edge and two pages,
 * one holding a PictureView and one a SmallPiePanel. SetView copies a PropertyView into the pane
 * and points the model at that copy's rows, so the model only ever reads the pane's own vector.
 * The icon comes from an image source callback that can be set before or after a view, and
 * CopyToClipboard works on the stored copy.
 */
#include "ui/property_pane.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/qt_convert.h"
#include "ui/picture_page.h"
#include "ui/property_rows_model.h"
#include "ui/small_pie_panel.h"
#include "ui/report_view.h"
#include "ui/logic/property_pane_texts.h"

namespace fv {

PropertyPane::PropertyPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlProperty"));

  imgProperty = new QLabel(this);
  imgProperty->setObjectName(QStringLiteral("imgProperty"));
  imgProperty->setFixedSize(32, 32);
  imgProperty->setAlignment(Qt::AlignCenter);
  lblPropertyName = new QLabel(this);
  lblPropertyName->setObjectName(QStringLiteral("lblPropertyName"));
  lblPropertyName->setTextFormat(Qt::PlainText);
  QFont bold = lblPropertyName->font();
  bold.setBold(true);
  lblPropertyName->setFont(bold);

  pnlReread = new QWidget(this);
  pnlReread->setObjectName(QStringLiteral("pnlReread"));
  auto* reread = new QVBoxLayout(pnlReread);
  reread->setContentsMargins(4, 0, 4, 0);
  reread->setSpacing(0);
  // Each of the two notice lines gets a label of its own, stacked with no spacing and coloured red
  // by a style sheet.
  for (PropertyUi line : {PropertyUi::RereadLine1, PropertyUi::RereadLine2}) {
    auto* l = new QLabel(QFromCp932(PropertyUiText(line)), pnlReread);
    l->setStyleSheet(QStringLiteral("color: red;"));
    reread->addWidget(l);
  }
  // The notice stays hidden until a view sets reread_banner.
  pnlReread->hide();

  auto* head = new QHBoxLayout;
  head->addWidget(imgProperty);
  // Stretch factor 1 gives the name all the spare width of the head row; the icon keeps its fixed
  // size.
  head->addWidget(lblPropertyName, 1);
  head->addWidget(pnlReread);

  tbProperty = new QToolBar(this);
  tbProperty->setObjectName(QStringLiteral("tbProperty"));
  tbProperty->setIconSize(QSize(16, 16));

  auto* split = new QSplitter(Qt::Horizontal, this);
  lvProperty = new QTreeView(split);
  lvProperty->setObjectName(QStringLiteral("lvProperty"));
  ShowAsReport(lvProperty);
  // The model is owned by the pane and shows no rows until the first SetView hands it a vector.
  model_ = new PropertyRowsModel(this);
  lvProperty->setModel(model_);
  tabPropertyPages = new QTabWidget(split);
  tabPropertyPages->setObjectName(QStringLiteral("tabPropertyPages"));
  tabPropertyPages->setTabPosition(QTabWidget::East);
  pictures_ = new QWidget(tabPropertyPages);
  pictures_->setObjectName(QStringLiteral("tshPicture"));
  imgMediaPicture = new PictureView(pictures_);
  imgMediaPicture->setObjectName(QStringLiteral("imgMediaPicture"));
  (new QVBoxLayout(pictures_))->addWidget(imgMediaPicture);
  charts_ = new QWidget(tabPropertyPages);
  charts_->setObjectName(QStringLiteral("tshChart"));
  pnlPie = new SmallPiePanel(charts_);
  (new QVBoxLayout(charts_))->addWidget(pnlPie);
  tabPropertyPages->addTab(pictures_, QFromCp932(PropertyUiText(PropertyUi::PicturePage)));
  tabPropertyPages->addTab(charts_, QFromCp932(PropertyUiText(PropertyUi::ChartPage)));
  // Extra width is shared roughly three parts to the list and two to the tab pages; for example,
  // 500 spare pixels go about 300 to 200.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(head);
  layout->addWidget(tbProperty);
  layout->addWidget(split, 1);
}

PropertyPane::~PropertyPane() = default;

void PropertyPane::SetView(const PropertyView& view) {
  // The model keeps a pointer into view_.rows, which the assignment below replaces, so it is
  // detached and reset first; no view reads the rows while they are being swapped.
  model_->SetRows(nullptr);
  view_ = view;
  // The pointer stays valid until the next SetView or the pane's destruction.
  model_->SetRows(&view_.rows);
  lvProperty->resizeColumnToContents(0);
  lblPropertyName->setText(QFromCp932(view_.name));
  QPalette p = lblPropertyName->palette();
  // QColor built from a QRgb ignores the alpha byte, so the name is always drawn opaque.
  p.setColor(QPalette::WindowText, QColor(static_cast<QRgb>(view_.name_colour)));
  lblPropertyName->setPalette(p);
  // Without an image source the icon is cleared.
  imgProperty->setPixmap(images_ ? images_(view_.image) : QPixmap());
  pnlReread->setVisible(view_.reread_banner);
  pnlPie->SetEntries(view_.legend);
}

// Setting the source redraws the current view's icon at once, so it does not matter whether it
// comes before or after SetView; an empty function clears the icon.
void PropertyPane::SetImageSource(std::function<QPixmap(int image)> source) {
  images_ = std::move(source);
  imgProperty->setPixmap(images_ ? images_(view_.image) : QPixmap());
}

// Works on the stored copy, so it copies what the pane shows right now.
bool PropertyPane::CopyToClipboard() const { return CopyProperties(view_); }

}  // namespace fv
