#pragma once

// Lumdesk as main builds it, reaching its database through a relay that
// can cut the connection at a chosen statement, every message box it shows
// recorded: the ground of the tests that lose the server in the middle of
// a command and look at what the user was told and what is stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/testing/dm_fixture.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"

namespace lumen::testing {

template <class Base = ::testing::Test>
class CutLumdeskTest : public Base {
 protected:
  // Makes lumdesk (unless the test made it before seeding), has every box
  // recorded and answered OK, or `otherwise` where it has no OK, and logs in
  // as the webmaster. Call once the database holds the site.
  void StartApp(QMessageBox::StandardButton otherwise = QMessageBox::No) {
    OffscreenApp();
    if (app_ == nullptr) app_ = std::make_unique<TLumdesk>();
    RecordBoxesAnsweringOkOr(*app_, boxes_, otherwise);
    StartAndLogIn(*app_, "webmaster");
  }
  void TearDown() override { app_.reset(); }

  // Runs `act` with the connection cut from its statement `at` on (0: no
  // cut), the boxes it shows recorded afresh; whether the cut came. The
  // server answers again afterwards.
  bool RunCutAt(int at, const std::function<void()>& act) {
    boxes_.clear();
    if (at > 0) proxy_.CutAt(at);
    act();
    QApplication::processEvents();
    const bool cut = proxy_.Down();
    proxy_.Up();
    return cut;
  }
  // Runs `act` with its statement `at` alone lost, the boxes recorded
  // afresh; whether `act` got that far.
  bool RunDroppingOnly(int at, const std::function<void()>& act) {
    boxes_.clear();
    proxy_.DropOnly(at);
    act();
    const bool dropped = proxy_.Seen() >= at;
    proxy_.Up();
    return dropped;
  }

  // Whether a box titled `title` was shown.
  bool Said(const std::string& title) const {
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [&](const std::string& b) { return b.rfind(title + ": ", 0) == 0; });
  }
  bool SaidError() const { return Said("Error"); }
  // The boxes shown, for a failure's message.
  std::string Said() const {
    std::string out;
    for (const std::string& b : boxes_) out += "[" + b.substr(0, 200) + "] ";
    return out;
  }

  DmDatabase d_;
  DbCutProxy proxy_{d_.db.endpoint().port};
  LumdeskIni ini_{d_.db, proxy_.Port()};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
};

}  // namespace lumen::testing
