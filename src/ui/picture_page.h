#pragma once
// A picture viewer: shows the picture of a path with a short fade from the
// one before, keeps its shown and pending paths in the core's state, and
// reports double-clicks (linking a picture). The property pane's page
// "画像" holds one; the picture list dialog another.

#include <QImage>
#include <QWidget>
#include <string>

#include "media_meta/pictures.h"

class QVariantAnimation;

namespace fv {

// The picture of a cp932 path (or the default token) decoded to cover
// `fit` (an empty size decodes at full size). A file that cannot be shown
// gives the default picture and a message in *message (cp932).
QImage LoadPicture(const std::string& path, QSize fit, std::string* message);
// The built-in default picture.
QImage DefaultPicture();

class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // Shows a chosen path by the viewer's rules (same path: nothing; while
  // a transition plays or the window starts: pending). A picture that
  // cannot be loaded is reported and the default one shown.
  PictureViewerState::Step ShowPicture(const std::string& path);
  // A timer tick: shows the pending path, if any.
  void Tick();
  void SetStarting(bool on) { state_.SetStarting(on); }
  void Clear();
  const PictureViewerState& State() const { return state_; }
  const QImage& Image() const { return current_; }
  // While a picture is still being loaded or fades in.
  bool Fading() const;

  static constexpr int kFadeMs = 250;

 signals:
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void Load(const std::string& path);
  void Present(const QImage& img, const std::string& message);
  PictureViewerState state_;
  quint64 ticket_ = 0;    // the latest load; older results are dropped
  bool loading_ = false;  // a metafile is being converted
  QImage previous_;
  QImage current_;
  QVariantAnimation* fade_ = nullptr;
  double progress_ = 1.0;
};

}  // namespace fv
