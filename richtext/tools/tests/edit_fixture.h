#pragma once

// The editable document in a fake window, on the fixed-metrics surface.

#include "richtext/layout/tests/layout_fixture.h"
#include "richtext/tools/edit_data.h"

namespace lumen::edit_testing {

struct WindowHolder {
  layout_testing::FakeWindow window;
};

class EditData : private WindowHolder, public TXNEditXNData {
 public:
  explicit EditData(TXNRStyle* sheet) : TXNEditXNData(&window, sheet) {}
  layout_testing::FakeWindow& Window() { return window; }
};

using EditDoc = layout_testing::DocT<EditData>;

}  // namespace lumen::edit_testing
