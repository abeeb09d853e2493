#pragma once
// Timing helpers of the window benchmark: milliseconds between two clock
// readings, and the longest time between two passes of the event loop.

#include <QTimer>
#include <algorithm>
#include <chrono>

namespace fv::bench {

using Clock = std::chrono::steady_clock;
inline double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Longest time between two ticks of a timer that asks to run at every
// turn of the event loop.
class GapMeter {
 public:
  GapMeter() {
    timer_.setInterval(1);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      if (running_) longest_ = std::max(longest_, Ms(last_, now));
      last_ = now;
      running_ = true;
    });
  }
  // from_now: the time until the first tick counts as a gap too.
  void Start(bool from_now = false) {
    longest_ = 0;
    running_ = from_now;
    last_ = Clock::now();
    timer_.start();
  }
  // Counts the time since the last tick too.
  double Stop() {
    if (running_) longest_ = std::max(longest_, Ms(last_, Clock::now()));
    timer_.stop();
    return longest_;
  }

 private:
  QTimer timer_;
  Clock::time_point last_;
  double longest_ = 0;
  bool running_ = false;
};

}  // namespace fv::bench
