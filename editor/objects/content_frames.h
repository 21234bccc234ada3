#pragma once

#include <memory>

#include "editor/core/base/editor_numbering.h"
#include "editor/objects/data_frame.h"

class QPushButton;

namespace lumen {

// The link object's frame: nine kinds, fifteen tags; the mail parameters
// show below "More...", which only a mail link enables.
class TFrHtmlLink final : public TXnDataFrame {
 public:
  TFrHtmlLink(TDM& dm, QWidget* pane);

  void Init() override;
  void SetLinkKind(int kind, const std::string& address_label, bool more) override;
  // "More...": the mail parameters shown (panel 580 x 494) or hidden
  // (380 x 190).
  void AMore();
  bool MoreShown() const { return more_shown_; }
  QPushButton* MoreButton() const { return more_; }

 protected:
  bool Validate() override;
  void BeforeCollect() override;
  std::string Status(const std::string& stored) const override;

 private:
  void ShowMore(bool shown);

  QPushButton* more_;
  bool more_shown_ = false;
};

// The frames that are a table and nothing else but their status rule:
// meta description, custom meta tag and code snippet.
class TFrTableOnly final : public TXnDataFrame {
 public:
  TFrTableOnly(TDM& dm, QWidget* pane, TXnFrameSpec spec, std::function<std::string(const TFrTableOnly&)> status);

 protected:
  std::string Status(const std::string& stored) const override;

 private:
  std::function<std::string(const TFrTableOnly&)> status_;
};

// A page background: colour, repeat, picture and four margins with units.
// A unit list is usable only while its margin is a plain number.
class TFrBackground final : public TXnDataFrame {
 public:
  TFrBackground(TDM& dm, QWidget* pane);

 protected:
  std::string Status(const std::string& stored) const override;
  void AfterChange(int row) override;
  void AfterShow() override;

 private:
  void AMeasureEnable(int margin_row);
};

// The editing frame of `kind` in the editing pane `pane`, or null when the
// editor has none of that kind yet.
std::unique_ptr<TXnEditFrame> MakeObjectFrame(TDM& dm, QWidget* pane, TXnLUMGATEFrame kind);

// The tables, for the tests and for other frames that reuse a row.
const TXnFrameSpec& LinkFrameSpec();
const TXnFrameSpec& MetaDescriptionSpec();
const TXnFrameSpec& MetaCustomSpec();
const TXnFrameSpec& HtmlCodeSpec();
const TXnFrameSpec& BackgroundSpec();

}  // namespace lumen
