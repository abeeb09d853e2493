#include "ui/picture_page.h"

#include <cstring>

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QVariantAnimation>

#include "media_meta/jpeg_decode.h"
#include "platform/messages.h"
#include "platform/qt_convert.h"
#include "platform/services.h"

static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace fv {

namespace {

// JPEG files larger than this are not read.
constexpr qint64 kMaxPictureFileBytes = 256LL * 1024 * 1024;

QImage DecodeJpegFile(const QString& file, QSize fit, std::string* reason) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxPictureFileBytes) {
    *reason = Cp932FromQ(f.errorString());
    return {};
  }
  const QByteArray bytes = f.readAll();
  DecodedPicture p = DecodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size()), fit.width(), fit.height());
  if (!p.Ok()) {
    *reason = p.error;
    return {};
  }
  QImage img(p.width, p.height, QImage::Format_RGB888);
  for (int y = 0; y < p.height; ++y)
    std::memcpy(img.scanLine(y), p.rgb.data() + static_cast<std::size_t>(y) * p.width * 3,
                static_cast<std::size_t>(p.width) * 3);
  return img;
}

}  // namespace

QImage DefaultPicture() {
  static QImage image = [] {
    InitPictureResources();
    return QImage(QStringLiteral(":/pictures/media_default.png"));
  }();
  return image;
}

QImage LoadPicture(const std::string& path, QSize fit, std::string* message) {
  const PictureFormat format = PictureFormatOf(path);
  if (format == PictureFormat::Default) return DefaultPicture();
  const QString file = QFromCp932(path);
  std::string reason;
  QImage img;
  switch (format) {
    case PictureFormat::Jpeg:
      img = DecodeJpegFile(file, fit, &reason);
      break;
    case PictureFormat::Metafile:
      if (message) *message = PictureUnsupportedText(path);
      return DefaultPicture();
    default: {
      QImageReader reader(file);
      reader.setAutoTransform(true);
      img = reader.read();
      if (img.isNull()) reason = Cp932FromQ(reader.errorString());
      break;
    }
  }
  if (img.isNull()) {
    if (message) *message = PictureLoadErrorText(path, reason);
    return DefaultPicture();
  }
  return img;
}

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setToolTip(QFromCp932(PictureLinkHint()));
  setMinimumSize(64, 64);
  fade_ = new QVariantAnimation(this);
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  fade_->setDuration(kFadeMs);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    progress_ = v.toDouble();
    update();
  });
  connect(fade_, &QVariantAnimation::finished, this, [this] {
    progress_ = 1.0;
    previous_ = QImage();
    state_.TransitionFinished();
    update();
    // A picture asked for meanwhile follows at once.
    Tick();
  });
}

bool PictureView::Fading() const { return fade_->state() == QAbstractAnimation::Running; }

PictureViewerState::Step PictureView::ShowPicture(const std::string& path) {
  const PictureViewerState::Step step = state_.Request(path);
  if (step == PictureViewerState::Step::Show) Load(path);
  return step;
}

void PictureView::Tick() {
  if (std::optional<std::string> path = state_.Tick()) Load(*path);
}

void PictureView::Clear() {
  fade_->stop();
  state_.TransitionFinished();
  state_.Clear();
}

void PictureView::Load(const std::string& path) {
  std::string message;
  const QSize fit = size().expandedTo(QSize(64, 64)) * devicePixelRatioF();
  previous_ = current_;
  current_ = LoadPicture(path, fit, &message);
  progress_ = 0.0;
  fade_->stop();
  fade_->start();
  update();
  if (!message.empty()) Platform().messages->Show(message, "Ferrovan", MsgIcon::Error, MsgButtons::Ok);
}

namespace {

QRectF Fitted(const QImage& img, const QRectF& area) {
  if (img.isNull()) return {};
  QSizeF s = img.size();
  if (s.width() > area.width() || s.height() > area.height()) s.scale(area.size(), Qt::KeepAspectRatio);
  return QRectF(area.center().x() - s.width() / 2, area.center().y() - s.height() / 2, s.width(), s.height());
}

}  // namespace

void PictureView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF area = rect();
  if (!previous_.isNull() && progress_ < 1.0) {
    p.setOpacity(1.0 - progress_);
    p.drawImage(Fitted(previous_, area), previous_);
  }
  p.setOpacity(progress_);
  p.drawImage(Fitted(current_, area), current_);
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* e) {
  QWidget::mouseDoubleClickEvent(e);
  emit doubleClicked();
}

}  // namespace fv
