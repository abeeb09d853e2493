// Decoding a 12-megapixel JPEG (4000 x 3000) for the page "画像" of the
// property pane (LoadPicture at the viewer's size, the codec's own scaling)
// against `djpeg` decoding the same file in the same run. Best of 5 each.

#include "gui_bench_picture.h"

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/text.h"
#include "ui/picture_page.h"

namespace fv::bench {

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

}  // namespace

void PictureDecode(const std::string& dir) {
  const std::string file = dir + "/photo12mp.jpg";
  QImage photo(4000, 3000, QImage::Format_RGB32);
  QPainter p(&photo);
  QLinearGradient g(0, 0, 4000, 3000);
  g.setColorAt(0, QColor(20, 60, 140));
  g.setColorAt(1, QColor(240, 190, 90));
  p.fillRect(photo.rect(), g);
  for (int i = 0; i < 400; ++i) {
    p.setPen(QPen(QColor::fromHsv((i * 37) % 360, 200, 220), 3 + i % 9));
    p.drawEllipse(QPoint((i * 997) % 4000, (i * 613) % 3000), 40 + i % 300, 30 + i % 200);
  }
  p.end();
  if (!photo.save(QString::fromStdString(file), "JPG", 90)) {
    std::printf("picture decode: cannot write %s\n", file.c_str());
    return;
  }
  const std::string cmd = "djpeg -outfile /dev/null '" + file + "'";
  if (std::system("command -v djpeg >/dev/null") != 0) {
    std::printf("picture decode: djpeg is missing (libjpeg-turbo-progs)\n");
    return;
  }
  const std::string path = text::Utf8ToCp932(file);
  double djpeg_ms = 1e9, page_ms = 1e9, full_ms = 1e9;
  QSize shown;
  for (int round = 0; round < 5; ++round) {
    auto a = Clock::now();
    if (std::system(cmd.c_str()) != 0) return;
    auto b = Clock::now();
    djpeg_ms = std::min(djpeg_ms, Ms(a, b));
    std::string message;
    a = Clock::now();
    const QImage img = LoadPicture(path, QSize(400, 300), &message);
    b = Clock::now();
    page_ms = std::min(page_ms, Ms(a, b));
    shown = img.size();
    a = Clock::now();
    const QImage whole = LoadPicture(path, QSize(), &message);
    b = Clock::now();
    full_ms = std::min(full_ms, Ms(a, b));
  }
  std::printf("djpeg of a 4000 x 3000 JPEG: %.1f ms; the picture page's decode (%d x %d): %.1f ms\n", djpeg_ms,
              shown.width(), shown.height(), page_ms);
  std::printf("ratio picture page / djpeg: %.2fx (target <= 1.3x)\n", page_ms / djpeg_ms);
  std::printf("  (decoding at full size: %.1f ms, %.2fx of djpeg)\n", full_ms, full_ms / djpeg_ms);
}

}  // namespace fv::bench
