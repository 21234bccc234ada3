/*
 * Applies a stored page background to a rich-text view and loads stored pictures into image
 * controls. Both read an object's blb parts in queue order and gather them before use, because one
 * object may span several rows. Each resets its target before reading, so an object without parts
 * leaves it blank.
 */
#include "editor/core/module/picture_commands.h"

#include "editor/core/base/run_rows.h"
#include "editor/core/module/dm_context.h"
#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"

namespace lumen {

// The view is stripped before the id is checked, so -1 or an id with no parts ends with no picture
// and no colour.
void TDmPictures::SetBackgroundToVellum(int id, TXnVellumBackground& view) {
  view.RemovePicture();
  view.SetColor(-1);
  if (id == -1 || ctx_.XnRun == nullptr || ctx_.XnTagUtils == nullptr) return;
  TXnRows parts = SelectRows(*ctx_.XnRun, "select blb from blb where label = 'htmlback' and id_fk_rtree = " +
                                              std::to_string(id) + " order by queue");
  if (parts.empty()) return;
  std::string data;
  for (const auto& p : parts) data += p[0];
  TXnTagUtils& tags = *ctx_.XnTagUtils;
  const std::string repeat = tags.GetTagData(data, "repeat", 1);
  const int color = StringToInt(tags.GetTagData(data, "color", 1));
  const int img = StringToInt(tags.GetTagData(data, "img", 1));
  view.SetColor(color);
  view.SetPictureFromBase(img);
  // A repeat tag overrides the picture default: img 12 with repeat-x gives 5, img 12 without a
  // repeat gives 2, and img 0 without a repeat gives 0.
  int style = img > 0 ? 2 : 0;
  if (repeat == "repeat-x") style = 5;
  if (repeat == "repeat-y") style = 6;
  if (repeat == "no-repeat") style = 7;
  view.SetStyle(style);
}

void TDmPictures::LoadPictFromBase(int id, TXnImageControl* control) {
  if (id <= 0 || control == nullptr || ctx_.XnBlobDataExchange == nullptr) return;
  TXnBlobDataExchange& blob = *ctx_.XnBlobDataExchange;
  blob.SetParamsFromIndex(1);
  control->Clear();
  // Every part of the object in queue order, whatever its label.
  TXnRun& run = *ctx_.XnRun;
  run.SetSelectMode("select * from blb where id_fk_rtree = " + std::to_string(id) + " and " +
                        TXnBlobDataExchange::kStoredPartsOnly + " order by queue",
                    true);
  std::string bytes;
  const int rows = run.GetReCount();
  run.First();
  for (int i = 1; i <= rows; ++i, run.Next()) blob.GetBlobData(&bytes, i);
  run.Close();
  if (!bytes.empty()) control->SetPicture(bytes);
}

void TDmPictures::SetActualSize(int* width, int* height, const TXnImageControl* control) {
  // Without a control both outputs keep the values they had.
  if (control == nullptr) return;
  if (width != nullptr) *width = control->PictureWidth();
  if (height != nullptr) *height = control->PictureHeight();
}

}  // namespace lumen
