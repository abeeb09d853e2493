#include "dupes/dup_search_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "platform/qt_convert.h"

namespace fv {

namespace {

// Thrown out of the run from its progress texts when the user stopped it.
struct RunStopped {};

}  // namespace

TfrmDupSearch::TfrmDupSearch(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDupSearch"));
  setWindowTitle(QStringLiteral("重複ファイル検索中"));
  setModal(true);
  // No close box: the run ends by closing the dialog.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  auto* top = new QHBoxLayout;
  animate_ = new QProgressBar(this);
  animate_->setObjectName(QStringLiteral("Animate1"));
  animate_->setRange(0, 0);  // moves while the run goes on
  animate_->setTextVisible(false);
  animate_->setFixedSize(80, 16);
  top->addWidget(animate_, 0, Qt::AlignTop);
  panel_ = new QLabel(this);
  panel_->setObjectName(QStringLiteral("Panel1"));
  panel_->setFrameShape(QFrame::StyledPanel);
  panel_->setFrameShadow(QFrame::Sunken);
  panel_->setMinimumWidth(260);
  top->addWidget(panel_, 1);

  auto* grid = new QGridLayout;
  static const char* const kTexts[] = {"件のファイルから", "種類で、", "件の重複ファイルを検出"};
  for (int i = 0; i < 3; ++i) {
    counters_[i] = new QLabel(QStringLiteral("0"), this);
    counters_[i]->setObjectName(QStringLiteral("Label%1").arg(2 * i + 1));
    counters_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counters_[i]->setMinimumWidth(110);
    labels_[i] = new QLabel(QString::fromUtf8(kTexts[i]), this);
    labels_[i]->setObjectName(QStringLiteral("Label%1").arg(2 * i + 2));
    grid->addWidget(counters_[i], i, 0);
    grid->addWidget(labels_[i], i, 1);
  }
  grid->setColumnStretch(2, 1);

  cancel_ = new QPushButton(QStringLiteral("中止"), this);
  cancel_->setObjectName(QStringLiteral("cmdCancel"));
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, [this] { Stop(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancel_);

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top);
  lay->addLayout(grid);
  lay->addLayout(buttons);
  setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void TfrmDupSearch::SetMode(dupes::StoreMode mode) {
  setWindowTitle(QFromCp932(dupes::ProgressCaption(mode)));
  labels_[2]->setText(QFromCp932(dupes::ResultLabel(mode)));
}

DupRunResult TfrmDupSearch::Execute(dupes::ResultStore& store, dupes::MediaSource& media) {
  SetMode(store.Mode());
  DupRunResult result;
  stop_ = false;
  cancel_->setEnabled(true);
  // The run starts once the dialog is up, painted first.
  QTimer::singleShot(0, this, [&] {
    repaint();
    running_ = true;
    since_events_.start();
    since_counters_.start();
    try {
      result.outcome = store.RunDetection(media, this);
    } catch (const RunStopped&) {
      result.cancelled = true;
    } catch (const std::exception& e) {
      result.outcome.ok = false;
      result.outcome.error = e.what();
    }
    running_ = false;
    ShowCounters();
    accept();
  });
  exec();
  return result;
}

void TfrmDupSearch::Counters(const std::string& examined, const std::string& kinds, const std::string& results) {
  pending_[0] = examined;
  pending_[1] = kinds;
  pending_[2] = results;
  counters_due_ = true;
  // Shown at most every 100 ms: more often nobody reads them, and the
  // labels' layout would slow the run down.
  if (!running_ || since_counters_.elapsed() >= 100) ShowCounters();
}

void TfrmDupSearch::ShowCounters() {
  if (!counters_due_) return;
  counters_due_ = false;
  for (int i = 0; i < 3; ++i) counters_[i]->setText(QFromCp932(pending_[i]));
  since_counters_.start();
}

void TfrmDupSearch::Status(const std::string& text) {
  panel_->setText(QFromCp932(text));
  status_due_ = true;
}

void TfrmDupSearch::ProcessEvents() {
  // Events every 30 ms keep the window answering; a new status text is
  // painted at once (the sort and the writing follow theirs).
  if (status_due_ || since_events_.elapsed() >= 30) {
    if (status_due_) ShowCounters();
    status_due_ = false;
    QCoreApplication::processEvents();
    since_events_.start();
  }
  if (stop_) throw RunStopped{};
}

void TfrmDupSearch::Stop() {
  if (stop_) return;
  stop_ = true;
  cancel_->setEnabled(false);
}

void TfrmDupSearch::reject() {
  // Esc and the window manager's close stop the run; the dialog closes
  // when the run has ended.
  Stop();
}

void TfrmDupSearch::closeEvent(QCloseEvent* e) {
  Stop();
  e->ignore();
}

}  // namespace fv
