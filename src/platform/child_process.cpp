/*
 * Runs a program directly with its arguments and writes the input to its standard input, which is
 * then closed. Standard output is collected in waits of at most 200 ms until the child exits, the
 * deadline passes, or the output exceeds max_output. In the last two cases the child is killed and
 * no output is returned.
 */
#include "platform/child_process.h"

#include <unistd.h>

#include <algorithm>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace fv {

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, std::string_view input,
                     int timeout_ms, std::size_t max_output) {
  ChildResult r;
  QProcess p;
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  // What the child says on its standard error is of no use to the caller.
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(QString::fromStdString(program), list, QIODevice::ReadWrite);
  if (!p.waitForStarted(5000)) {
    r.err = p.errorString().toStdString();
    return r;
  }
  r.started = true;
  p.write(input.data(), static_cast<qint64>(input.size()));
  p.closeWriteChannel();
  QDeadlineTimer deadline(timeout_ms);
  QByteArray out;
  for (;;) {
    if (p.state() == QProcess::NotRunning) break;
    // The wait is clamped to at least 1 ms, so an almost-expired deadline still gives a positive
    // wait.
    const int left = static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
    if (deadline.hasExpired()) {
      r.timed_out = true;
      break;
    }
    // Reads as it comes, so a chatty child never blocks on a full pipe.
    const int slice = std::min(left, 200);
    // When no data arrives and the child is still running, it also waits for exit, so one pass can
    // take up to two slices.
    if (!p.waitForReadyRead(slice) && p.state() != QProcess::NotRunning) p.waitForFinished(slice);
    out += p.readAllStandardOutput();
    if (static_cast<std::size_t>(out.size()) > max_output) {
      r.overflow = true;
      break;
    }
  }
  if (r.timed_out || r.overflow) {
    p.kill();
    p.waitForFinished(2000);
    return r;
  }
  // Collects output that was still buffered when the child exited.
  out += p.readAllStandardOutput();
  if (static_cast<std::size_t>(out.size()) > max_output) {
    r.overflow = true;
    return r;
  }
  r.crashed = p.exitStatus() == QProcess::CrashExit;
  // A crashed child reports -1 instead of an exit code.
  r.exit_code = r.crashed ? -1 : p.exitCode();
  r.out.assign(out.constData(), static_cast<std::size_t>(out.size()));
  return r;
}


}  // namespace fv
