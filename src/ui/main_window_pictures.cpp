// The main window's share of media pictures: the page "画像" and the two
// picture commands.

#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "media_meta/media_image_dialog.h"
#include "media_meta/pictures.h"
#include "ui/main_window.h"
#include "ui/picture_page.h"
#include "ui/property_pane.h"

namespace fv {

void TfrmMain::ShowMediumPicture() {
  property_->imgMediaPicture->ShowPicture(ChooseMediumPicture(PictureRequestFor(TheCatalog(), current_id_)));
}

void TfrmMain::PictureCommand(Cmd c) {
  if (c == Cmd::RegisterPicture) {
    if (current_id_ < 0) return;
    if (std::optional<std::string> path = LinkPictureToLoadedMedium(TheCatalog()))
      property_->imgMediaPicture->ShowPicture(ChooseMediumPicture(*path));
    return;
  }
  if (!mediaImage_) mediaImage_ = new TfrmMediaImage(TheCatalog(), this);
  mediaImage_->Prepare();
  mediaImage_->exec();
  // A link of the medium being browsed may have changed.
  ShowMediumPicture();
}

}  // namespace fv
