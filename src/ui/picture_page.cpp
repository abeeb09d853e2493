/*
 * Loads media pictures into QImages and shows them in a cross-fading viewer. LoadPicture sends
 * JPEGs to the JPEG decoder, sends metafiles through the converter to SVG and renders them, and
 * gives everything else to QImageReader; any failure yields the built-in default picture plus a
 * message. PictureView asks its PictureViewerState whether a requested path shows now or waits,
 * and loads it on the GUI thread or, for metafiles, on the thread pool. Each new load or Clear
 * bumps ticket_, so a late worker result is dropped, and a finished fade calls Tick to show any
 * picture that waited.
 */
#include "ui/picture_page.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QVariantAnimation>

#include "media_meta/jpeg_decode.h"
#include "media_meta/metafile.h"
#include "platform/messages.h"
#include "platform/qt_convert.h"
#include "platform/services.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so the resource registration sits in this
// file-scope function and DefaultPicture calls it.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace fv {

namespace {

// JPEG files larger than this are not read.
constexpr qint64 kMaxPictureFileBytes = 256LL * 1024 * 1024;

// The decoder gets the fit size, so it may return fewer pixels than the file holds. Rows are
// copied one by one because QImage pads each scan line to 4 bytes: for example, a width of 101
// gives 303 bytes of RGB data in a 304-byte line.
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

// The largest side of a metafile drawn at its own size.
constexpr int kMaxMetafileSide = 4096;

// Files over kMaxMetafileBytes are refused before being read. When the SVG does not parse, the
// reason is Damaged; when it parses but has a zero-sized view box, the reason is Empty.
QImage DrawMetafile(const QString& file, QSize fit, std::string* reason) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    *reason = Cp932FromQ(f.errorString());
    return {};
  }
  if (f.size() > static_cast<qint64>(kMaxMetafileBytes)) {
    *reason = MetafileFailureText(MetafileFailure::TooLarge);
    return {};
  }
  const QByteArray bytes = f.readAll();
  const MetafileSvg svg =
      TheMetafileConverter().ToSvg(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!svg.Ok()) {
    *reason = svg.error;
    return {};
  }
  QSvgRenderer renderer(QByteArray::fromRawData(svg.svg.data(), static_cast<qsizetype>(svg.svg.size())));
  const QSizeF natural = renderer.viewBoxF().size();
  if (!renderer.isValid() || !(natural.width() > 0) || !(natural.height() > 0)) {
    *reason = MetafileFailureText(renderer.isValid() ? MetafileFailure::Empty : MetafileFailure::Damaged);
    return {};
  }
  // A drawing has no pixels of its own: it is drawn to fill the viewer.
  QSizeF target = natural;
  // A valid fit scales the drawing up or down with its aspect kept: 800x400 into 300x300 gives
  // 300x150. With no fit, only an oversize drawing is capped, for example 10000x5000 becomes
  // 4096x2048.
  if (fit.isValid() && !fit.isEmpty())
    target = natural.scaled(QSizeF(fit), Qt::KeepAspectRatio);
  else if (target.width() > kMaxMetafileSide || target.height() > kMaxMetafileSide)
    target = natural.scaled(QSizeF(kMaxMetafileSide, kMaxMetafileSide), Qt::KeepAspectRatio);
  const QSize size(std::max(1, qRound(target.width())), std::max(1, qRound(target.height())));
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  // The white fill makes transparent parts of the drawing show on white.
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
  return img;
}

}  // namespace

// The function-local static is built once, on first use, and a copy of the QImage is returned to
// each caller.
QImage DefaultPicture() {
  static QImage image = [] {
    InitPictureResources();
    return QImage(QStringLiteral(":/pictures/media_default.png"));
  }();
  return image;
}

// The Default format returns the default picture with no message. On any decode failure, the text
// is written only when message is non-null, and the default picture is returned.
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
      img = DrawMetafile(file, fit, &reason);
      break;
    default: {
      QImageReader reader(file);
      // This applies the orientation stored in the file, such as EXIF rotation.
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

// The animation runs progress_ from 0 to 1 over kFadeMs and repaints at each step. When it
// finishes, the old image is dropped and the state is told the transition has ended.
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

// A metafile still on its way counts as fading, just as a running animation does.
bool PictureView::Fading() const { return loading_ || fade_->state() == QAbstractAnimation::Running; }

// Only the Show step loads at once; other steps leave the path to the state, and Tick fetches it
// after the fade.
PictureViewerState::Step PictureView::ShowPicture(const std::string& path) {
  const PictureViewerState::Step step = state_.Request(path);
  if (step == PictureViewerState::Step::Show) Load(path);
  return step;
}

void PictureView::Tick() {
  if (std::optional<std::string> path = state_.Tick()) Load(*path);
}

void PictureView::Clear() {
  ++ticket_;  // a drawing still on its way is no longer wanted
  loading_ = false;
  fade_->stop();
  state_.TransitionFinished();
  state_.Clear();
}

// The fit is in device pixels and is at least 64x64: a 200x150 widget at ratio 2 asks for 400x300.
// Each load takes a new ticket, so a metafile still being drawn for an earlier request is
// discarded when it arrives.
void PictureView::Load(const std::string& path) {
  const QSize fit = size().expandedTo(QSize(64, 64)) * devicePixelRatioF();
  ++ticket_;
  if (PictureFormatOf(path) == PictureFormat::Metafile) {
    // Converted by a child process and drawn off the window's thread; the
    // viewer counts as in transition until the picture arrives.
    loading_ = true;
    const quint64 ticket = ticket_;
    QPointer<PictureView> self(this);
    // QPointer turns null if the view is destroyed. The result is queued to qApp's thread, so
    // Present always runs on the GUI thread. The message lives in a shared_ptr so that both
    // lambdas hold the same string.
    QThreadPool::globalInstance()->start([self, ticket, path, fit] {
      auto message = std::make_shared<std::string>();
      QImage img = LoadPicture(path, fit, message.get());
      QMetaObject::invokeMethod(
          qApp,
          [self, ticket, img = std::move(img), message] {
            if (!self || self->ticket_ != ticket) return;
            self->loading_ = false;
            self->Present(img, *message);
          },
          Qt::QueuedConnection);
    });
    return;
  }
  // Other formats are decoded right here, on the window's thread.
  loading_ = false;
  std::string message;
  QImage img = LoadPicture(path, fit, &message);
  Present(img, message);
}

// The shown picture becomes the fading-out one, and the fade restarts from 0. The error box, if
// any, comes after the fade has begun.
void PictureView::Present(const QImage& img, const std::string& message) {
  previous_ = current_;
  current_ = img;
  progress_ = 0.0;
  fade_->stop();
  fade_->start();
  update();
  if (!message.empty()) Platform().messages->Show(message, "Ferrovan", MsgIcon::Error, MsgButtons::Ok);
}

namespace {

// An image is only ever shrunk to the area, never enlarged, and is centred: 800x600 in 400x400
// becomes 400x300 at y = 50. A null image gives an empty rectangle.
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
  // During a fade, the old picture goes out at 1 - progress_ opacity underneath the new one coming
  // in at progress_.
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
