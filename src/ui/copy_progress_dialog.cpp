/*
 * Shows the progress of a FileCopier that runs in short slices on the GUI thread. A zero-interval
 * single-shot timer calls Tick, which lets the copier work for up to slice_ms, refreshes the label
 * and the bar, and then either rearms the timer or accepts once Step reports no more work. Cancel
 * and Esc go through reject, which stops the timer before cancelling the copier.
 * RunCopyWithProgress makes the copier, starts the dialog, runs it modally and reports failures
 * afterwards.
 */
#include "ui/copy_progress_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt_convert.h"
#include "ui/logic/launch.h"

namespace fv {

TfrmCopyProgress::TfrmCopyProgress(FileCopier& copier, QWidget* parent) : QDialog(parent), copier_(copier) {
  setObjectName(QStringLiteral("frmCopyProgress"));
  setWindowTitle(QFromCp932(LaunchUiText(LaunchUi::CopyTitle)));
  setModal(true);
  lblProgress = new QLabel(this);
  lblProgress->setObjectName(QStringLiteral("lblProgress"));
  lblProgress->setTextFormat(Qt::PlainText);
  lblProgress->setMinimumWidth(420);
  lblProgress->setWordWrap(true);
  pbCopy = new QProgressBar(this);
  pbCopy->setObjectName(QStringLiteral("pbCopy"));
  // A 0..0 range shows a busy bar until ShowProgress sets real bounds.
  pbCopy->setRange(0, 0);
  cmdCancel = new QPushButton(QFromCp932(LaunchUiText(LaunchUi::CopyCancel)), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  connect(cmdCancel, &QPushButton::clicked, this, &TfrmCopyProgress::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblProgress);
  layout->addWidget(pbCopy);
  layout->addLayout(buttons);
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  // A zero interval fires once the event loop is idle, so painting and the Cancel button are
  // handled between slices.
  timer_->setInterval(0);
  connect(timer_, &QTimer::timeout, this, &TfrmCopyProgress::Tick);
  ShowProgress();
}

void TfrmCopyProgress::Start() { timer_->start(); }

void TfrmCopyProgress::Tick() {
  // The timer is single-shot: a question asked inside the step (a file in
  // the way) cannot start another step under it.
  const bool more = copier_.Step(std::chrono::milliseconds(slice_ms));
  ShowProgress();
  if (more)
    timer_->start();
  else
    accept();
}

void TfrmCopyProgress::ShowProgress() {
  lblProgress->setText(QFromCp932(CopyProgressText(copier_)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // While listing, the bar stays busy. With no known byte total, the range is 0..1, reading 1 only
  // once the copier is finished, which also avoids dividing by zero.
  if (copier_.Listing() || copier_.BytesTotal() <= 0) {
    pbCopy->setRange(0, copier_.Listing() ? 0 : 1);
    if (!copier_.Listing()) pbCopy->setValue(copier_.Finished() ? 1 : 0);
    return;
  }
  pbCopy->setRange(0, 1000);
  // Progress in tenths of a percent: for example, 3 of 12 MiB done gives 250.
  pbCopy->setValue(static_cast<int>(1000.0 * static_cast<double>(copier_.BytesDone()) /
                                    static_cast<double>(copier_.BytesTotal())));
}

void TfrmCopyProgress::reject() {
  // The timer is stopped first so that no Tick runs on a cancelled copier.
  timer_->stop();
  copier_.Cancel();
  QDialog::reject();
}

void RunCopyWithProgress(const CopyPlan& plan, QWidget* parent) {
  auto copier = MakeCopier(plan);
  TfrmCopyProgress dlg(*copier, parent);
  dlg.Start();
  dlg.exec();
  // Runs whether the copy finished or was cancelled.
  ReportCopyFailures(*copier);
}

}  // namespace fv
