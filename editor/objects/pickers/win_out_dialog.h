#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "richtext/model/html_link.h"

class QCheckBox;
class QSpinBox;

namespace lumen {

class TCheckIniFile;
class TXnDialogPosition;

// The pop-up window features of a link: size and the seven browser
// features. Works on its own copy; the caller takes the result after OK.
// Its position is kept in the ini file (`ini` may be null and must outlive
// the dialog).
class TFWinOut : public QDialog {
 public:
  explicit TFWinOut(TCheckIniFile* ini, QWidget* parent = nullptr);
  ~TFWinOut() override;

  // Shows `params` in the controls.
  void Init(const TXnPageOutParams& params);
  // The features as the controls left them.
  void GetResult(TXnPageOutParams& params) const { params.AssingFromSource(&params_); }

  QSpinBox* WidthEdit() const { return width_; }
  QSpinBox* HeightEdit() const { return height_; }
  // "Status", "Tools Bar", "Scroll Bar", "Directories", "Menu Bar",
  // "Location", "Resizable", in that order.
  QCheckBox* Feature(int index) const { return features_[static_cast<size_t>(index)]; }
  static constexpr int kFeatureCount = 7;

 protected:
  void done(int result) override;

 private:
  bool& FeatureOf(int index);

  TXnPageOutParams params_;
  QSpinBox* width_ = nullptr;
  QSpinBox* height_ = nullptr;
  std::array<QCheckBox*, kFeatureCount> features_{};
  std::unique_ptr<TXnDialogPosition> position_;
};

}  // namespace lumen
