/*
 * Declares the Qt Widgets implementations of Messages and FileDialogs; each holds a parent widget,
 * set through SetParent, over which its dialogs open.
 */
#pragma once
// Message boxes and file dialogs on screen, through Qt Widgets.

#include "platform/messages.h"

class QWidget;

namespace fv {

class QtMessages : public Messages {
 public:
  MsgResult Show(const std::string& text, const std::string& caption, MsgIcon icon,
                 MsgButtons buttons) override;
  // Only stored; the pointer is used each time a box opens, so the widget must outlive those
  // calls.
  void SetParent(QWidget* parent) { parent_ = parent; }

 private:
  // Null until SetParent; with a null parent the boxes have no owning window.
  QWidget* parent_ = nullptr;
};

class QtFileDialogs : public FileDialogs {
 public:
  std::optional<std::string> OpenFile(const FileDialogRequest& req) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& req) override;
  std::optional<std::string> ChooseFolder(const FileDialogRequest& req) override;
  std::optional<std::uint32_t> ChooseColor(std::uint32_t initial_bgr, const std::string& title_cp932) override;
  std::optional<std::string> AskText(const std::string& title_cp932, const std::string& prompt_cp932,
                                     const std::string& proposal_cp932) override;
  void SetParent(QWidget* parent) { parent_ = parent; }

 private:
  QWidget* parent_ = nullptr;
};

// Installs the on-screen implementations into Platform().
void InstallQtPlatform(QWidget* parent);

}  // namespace fv
