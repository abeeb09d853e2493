#include "ui/list_export.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>

#include "catalog/lifecycle.h"
#include "export/catalog_source.h"
#include "export/export_command.h"
#include "platform/clipboard.h"
#include "platform/qt_convert.h"
#include "platform/services.h"
#include "settings/settings.h"
#include "ui/command_actions.h"
#include "ui/logic/list_export.h"

namespace fv {

namespace {

// Events are let through at most this often while the lines are built; the
// status text is renewed less often.
constexpr qint64 kEventsEveryMs = 15;
constexpr qint64 kStatusEveryMs = 100;

}  // namespace

ListExport::ListExport(CommandActions& commands, QMenu* list_menu, QLabel* status, Hooks hooks, QObject* parent)
    : QObject(parent), commands_(commands), status_(status), hooks_(std::move(hooks)) {
  if (list_menu)
    connect(list_menu, &QMenu::aboutToShow, this, [this] {
      if (QAction* a = commands_.At(Cmd::CopyFolderAll, Place::ListPopupCopy))
        a->setVisible(CopyFolderAllVisible(hooks_.current_node()));
    });
}

bool ListExport::Run(Cmd c) {
  const auto form = ListCopyForm(c, ReadSettingInteger(SettingKey::REG_ClipBordDefault));
  if (!form) return false;
  if (!running_) Export(form->form, form->simple);
  return true;
}

void ListExport::Export(int form, bool simple) {
  running_ = true;
  CatalogLifecycle& life = TheLifecycle();
  const auto cursor = [&life](bool on) {
    if (life.hooks.setBusyCursor) life.hooks.setBusyCursor(on);
  };
  const QString before = status_ ? status_->text() : QString();
  FileListRequest req;
  req.form = form;
  req.simple = simple;
  req.node = hooks_.current_node();
  req.level = NodeLevelOf(req.node);
  req.rows = hooks_.selected_rows();

  // The rows and the loaded medium stay as they are while the window only
  // paints: user input waits until the export is over.
  QElapsedTimer events, shown;
  bool first = true;
  req.progress = [&](int lines) {
    if (!first && events.elapsed() < kEventsEveryMs) return;
    if (status_ && (first || shown.elapsed() >= kStatusEveryMs)) {
      status_->setText(QFromCp932(ExportProgressText(lines)));
      shown.start();
    }
    first = false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    events.start();
  };
  bool cursor_on = !req.rows.empty();
  req.built = [&] {
    if (status_) status_->setText(before);
    if (cursor_on) cursor(false);
    cursor_on = false;
  };

  life.SetBusy(true);
  if (cursor_on) cursor(true);
  // Whatever ends the export gives the window back.
  struct Restore {
    std::function<void()> run;
    ~Restore() { run(); }
  } restore{[&] {
    if (cursor_on) cursor(false);
    if (status_) status_->setText(before);
    life.SetBusy(false);
    running_ = false;
  }};
  CatalogExportSource source;
  ExportFileList(source, req, [](const std::string& text) { Platform().clipboard->SetText(text); });
}

}  // namespace fv
