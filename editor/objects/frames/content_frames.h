#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "editor/core/base/editor_numbering.h"
#include "editor/objects/builder/data_frame.h"

class QPlainTextEdit;
class QPushButton;

namespace lumen {

// The link object's frame: nine kinds, fifteen tags; the mail parameters
// show below "More...", which only a mail link enables, with a test mail
// sent through them. The mail goes out on a thread of its own so that the
// window keeps answering: "Abort" and "Quit" end it at once.
class TFrHtmlLink final : public TXnDataFrame {
 public:
  TFrHtmlLink(TDM& dm, QWidget* pane);
  ~TFrHtmlLink() override;

  void ATest();
  void ATestAbort();
  void AClearLog();
  // Lines kept in the log before a new one is added.
  static constexpr int kLogLines = 200;
  // The port the test mail uses for what "Smtp Port" holds: a number, else
  // 25 (so the default "smtp" is 25).
  static int PortOf(const std::string& text);
  bool TestRunning() const { return running_->load(); }
  QPlainTextEdit* Log() const { return log_; }
  QPlainTextEdit* Message() const { return msg_; }
  QPushButton* TestButton() const { return test_; }
  QPushButton* AbortButton() const { return abort_; }
  QPushButton* QuitButton() const { return quit_; }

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
  void AddLog(const QString& line);
  void TestEnded(bool ok, bool connected, const std::string& error);

  QPushButton* more_;
  bool more_shown_ = false;
  QPlainTextEdit* msg_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
  QPushButton *test_ = nullptr, *abort_ = nullptr, *quit_ = nullptr, *clear_log_ = nullptr;
  std::thread worker_;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> running_ = std::make_shared<std::atomic<bool>>(false);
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
