#pragma once
// Runs "メディア情報の追加/更新" for the main window: the registration
// dialog, then the read on the main thread with the window painting and
// answering between items, progress in the status bar and a "中止" button
// (and Esc) that stops the read without storing anything.

#include <QObject>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

class QMainWindow;
class QPushButton;
class QWidget;

namespace fv {

class Registration;

class ReadingController : public QObject {
  Q_OBJECT
 public:
  struct WindowHooks {
    std::function<void(int panel, const std::string& cp932)> status;
    std::function<void()> rebuildTree;
    std::function<void(int medium)> selectMedium;
    QWidget* workArea = nullptr;  // disabled while a medium is read
  };
  ReadingController(QMainWindow* window, WindowHooks hooks);

  // The command; true when a medium was stored.
  bool ReadMedium();
  bool Reading() const { return reading_; }
  // Stops the read in progress (the "中止" button, Esc).
  void Stop() { stop_ = true; }

  // Shows the dialog for a registration; true when confirmed. By default
  // the modal TfrmDrive; tests and benchmarks answer it themselves.
  std::function<bool(Registration&)> runDialog;
  QPushButton* StopButton() const { return cmdStop_; }

 private:
  void Pump();
  void Status(int panel, std::string_view text);
  void FlushStatus();

  QMainWindow* window_;
  WindowHooks hooks_;
  QPushButton* cmdStop_ = nullptr;
  bool reading_ = false;
  bool stop_ = false;
  bool storing_ = false;
  std::string pending_[2];
  bool dirty_[2] = {false, false};
  std::chrono::steady_clock::time_point last_pump_{};
  std::chrono::steady_clock::time_point last_status_{};
};

}  // namespace fv
