/*
 * Builds the chart background dialog in code and connects its buttons to a BackColorForm, which
 * holds the stored values. The controls are filled from that form on construction and again on
 * each showing. The browse and colour buttons write their results straight into the form's values
 * and refresh the label or the swatches. The remaining controls are copied in only when "設定" is
 * pressed, after which the form stores everything. The pie and bar variants differ only in the
 * kind given to the form and in the dialog's object name.
 */
#include "ui/chart_background_dialog.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt_convert.h"
#include "platform/text.h"

namespace fv {

namespace {

// Captions come as cp932 and are converted for Qt.
QString T(ChartUi t) { return QFromCp932(ChartUiText(t)); }

}  // namespace

TfrmBackColor::TfrmBackColor(ChartKind kind, QWidget* parent) : QDialog(parent), form_(kind) {
  setObjectName(kind == ChartKind::Pie ? QStringLiteral("frmBackColor") : QStringLiteral("frmBackColorBar"));
  // The title comes from the form, so it follows the chart kind.
  setWindowTitle(QFromCp932(form_.Title()));

  auto* image = new QGroupBox(T(ChartUi::Image), this);
  auto* imageLay = new QGridLayout(image);
  chkImage = new QCheckBox(T(ChartUi::Show), image);
  chkImage->setObjectName(QStringLiteral("chkImage"));
  cmdBrowse = new QPushButton(T(ChartUi::Browse), image);
  cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
  lblImageFile = new QLabel(image);
  lblImageFile->setObjectName(QStringLiteral("lblImageFile"));
  // Plain text keeps a file name from being read as rich text markup.
  lblImageFile->setTextFormat(Qt::PlainText);
  lblImageFile->setMinimumWidth(260);
  lblImageFile->setFrameShape(QFrame::StyledPanel);
  auto* styles = new QGroupBox(T(ChartUi::Style), image);
  auto* stylesLay = new QHBoxLayout(styles);
  rdoImageStyle = new QButtonGroup(this);
  int id = 0;
  for (ChartUi t : {ChartUi::Stretch, ChartUi::Tile, ChartUi::Centre}) {
    auto* r = new QRadioButton(T(t), styles);
    r->setObjectName(QStringLiteral("rdoImageStyle%1").arg(id));
    // The button ids 0 to 2 are the image_style values, and Fill and cmdSetClick translate through
    // them.
    rdoImageStyle->addButton(r, id++);
    stylesLay->addWidget(r);
  }
  imageLay->addWidget(chkImage, 0, 0);
  imageLay->addWidget(cmdBrowse, 0, 1);
  imageLay->addWidget(lblImageFile, 1, 0, 1, 2);
  imageLay->addWidget(styles, 2, 0, 1, 2);

  auto* grad = new QGroupBox(T(ChartUi::Gradient), this);
  auto* gradLay = new QGridLayout(grad);
  chkGradient = new QCheckBox(T(ChartUi::Show), grad);
  chkGradient->setObjectName(QStringLiteral("chkGradient"));
  cmdStartColor = new QPushButton(T(ChartUi::StartColour), grad);
  cmdStartColor->setObjectName(QStringLiteral("cmdStartColor"));
  cmdEndColor = new QPushButton(T(ChartUi::EndColour), grad);
  cmdEndColor->setObjectName(QStringLiteral("cmdEndColor"));
  pnlStartColor = new QLabel(grad);
  pnlStartColor->setObjectName(QStringLiteral("pnlStartColor"));
  pnlEndColor = new QLabel(grad);
  pnlEndColor->setObjectName(QStringLiteral("pnlEndColor"));
  for (QLabel* l : {pnlStartColor, pnlEndColor}) l->setFixedSize(48, 20);
  auto* dirs = new QGroupBox(T(ChartUi::Direction), grad);
  auto* dirsLay = new QVBoxLayout(dirs);
  rdoDirection = new QButtonGroup(this);
  id = 0;
  for (ChartUi t : {ChartUi::BottomToTop, ChartUi::RightToLeft, ChartUi::Radial, ChartUi::FromTopLeft,
                    ChartUi::FromBottomLeft}) {
    auto* r = new QRadioButton(T(t), dirs);
    r->setObjectName(QStringLiteral("rdoDirection%1").arg(id));
    // The ids 0 to 4 are the direction values, in the order of this list.
    rdoDirection->addButton(r, id++);
    dirsLay->addWidget(r);
  }
  gradLay->addWidget(chkGradient, 0, 0, 1, 2);
  gradLay->addWidget(cmdStartColor, 1, 0);
  gradLay->addWidget(pnlStartColor, 1, 1);
  gradLay->addWidget(cmdEndColor, 2, 0);
  gradLay->addWidget(pnlEndColor, 2, 1);
  gradLay->addWidget(dirs, 0, 2, 4, 1);
  // The empty fourth column takes the spare width, so the buttons and swatches keep their size.
  gradLay->setColumnStretch(3, 1);

  cmdSet = new QPushButton(T(ChartUi::Set), this);
  cmdSet->setObjectName(QStringLiteral("cmdSet"));
  // Being the default button, "設定" responds to Enter.
  cmdSet->setDefault(true);
  cmdClose = new QPushButton(T(ChartUi::Close), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdSet);
  buttons->addWidget(cmdClose);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(image);
  lay->addWidget(grad);
  lay->addLayout(buttons);

  connect(cmdBrowse, &QPushButton::clicked, this, [this] {
    // The label changes only when Browse reports a choice; the path is already in the form's
    // values, so cmdSetClick does not read it from the label.
    if (form_.Browse()) lblImageFile->setText(QFromCp932(form_.Values().image_file));
  });
  connect(cmdStartColor, &QPushButton::clicked, this, [this] {
    // The picked colour is already in the form's values, and only the swatches need redrawing.
    if (form_.PickStart()) ShowSwatches();
  });
  connect(cmdEndColor, &QPushButton::clicked, this, [this] {
    if (form_.PickEnd()) ShowSwatches();
  });
  connect(cmdSet, &QPushButton::clicked, this, [this] { cmdSetClick(); });
  // Closing stores nothing, and the next showing refills the controls from the store.
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
  Fill();
}

void TfrmBackColor::Fill() {
  form_.Load();
  const ChartBackground& b = form_.Values();
  chkImage->setChecked(b.image_on);
  lblImageFile->setText(QFromCp932(b.image_file));
  // QButtonGroup::button gives null for an id with no button, so a stored value out of range
  // leaves the group as it was.
  if (QAbstractButton* r = rdoImageStyle->button(b.image_style)) r->setChecked(true);
  chkGradient->setChecked(b.gradient_on);
  if (QAbstractButton* r = rdoDirection->button(b.direction)) r->setChecked(true);
  ShowSwatches();
}

void TfrmBackColor::ShowSwatches() {
  const ChartBackground& b = form_.Values();
  for (auto [label, stored] : {std::pair{pnlStartColor, b.start}, std::pair{pnlEndColor, b.end}}) {
    // Setting the top byte makes the swatch opaque whatever the stored value holds there.
    const QColor c(static_cast<QRgb>(StoredToRgb(stored) | 0xFF000000u));
    label->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #404040;").arg(c.name()));
  }
}

void TfrmBackColor::showEvent(QShowEvent* e) {
  // Refilling on every showing discards any control changes left from an earlier showing that was
  // closed without "設定".
  Fill();
  QDialog::showEvent(e);
}

void TfrmBackColor::cmdSetClick() {
  ChartBackground& b = form_.Values();
  b.image_on = chkImage->isChecked();
  // checkedId is -1 when no button is checked, and that case is stored as 0.
  b.image_style = std::max(0, rdoImageStyle->checkedId());
  b.gradient_on = chkGradient->isChecked();
  b.direction = std::max(0, rdoDirection->checkedId());
  form_.Set();
  accept();
}

}  // namespace fv
