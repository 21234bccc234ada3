/*
 * Checks which item of a dispatcher answers a request and which handlers ran on the way. Add
 * registers items whose handlers record their name in calls_, and Route sends one request and
 * returns the name of the item that Dispatch reports. Comparing the two tells an item that was
 * passed over from one that ran and declined.
 */
#include "platform/web/web_dispatcher.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lumen {
namespace {

// A small table shaped like the page server's: a default "/", items of any
// method, POST-only items and one item without handler.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Add("index", "/", WebMethod::kAny, true, true);
    Add("page", "/page", WebMethod::kAny, true, false);
    Add("inputhttp", "/in", WebMethod::kPost, true, false);
    Add("select", "/sel", WebMethod::kPost, true, false);
    Add("login", "/login", WebMethod::kAny, false, false);
    Add("decline", "/decline", WebMethod::kAny, true, false);
  }

  void Add(const std::string& name, const std::string& path, WebMethod method, bool with_handler,
           bool is_default) {
    // The handler starts out null, and stays so for an item added without one.
    WebActionItem item{name, path, method, nullptr, is_default};
    if (with_handler) {
      // The name is captured by value because the handler runs long after Add has returned.
      item.handler = [this, name](const WebRequest&, WebResponse&, bool& handled) {
        calls_.push_back(name);
        // Only this item touches the flag, so the other tests rely on an untouched flag meaning
        // that the request was handled.
        if (name == "decline") handled = false;
      };
    }
    dispatcher_.AddItem(std::move(item));
  }

  std::string Route(const std::string& method, const std::string& path) {
    // Cleared for each request, so calls_ holds only the handlers of the latest Route.
    calls_.clear();
    WebRequest r;
    r.method = method;
    // The request is built by hand, so the method kind has to be set along with the method text,
    // as nothing else derives it here.
    r.method_kind = ParseWebMethod(method);
    r.path_info = path;
    std::ostringstream out;
    WebResponse resp(out);
    const WebActionItem* item = dispatcher_.Dispatch(r, resp);
    // Dispatch returns null when no item handled the request.
    return item ? item->name : "(none)";
  }

  WebDispatcher dispatcher_;
  std::vector<std::string> calls_;
};

// An item is chosen only if path, method and handler all fit; otherwise the default answers.
// "/page/" therefore goes to index, although "/page" exists.
TEST_F(DispatchTest, RoutesByPathIgnoringCaseAndByMethod) {
  struct Case {
    const char* method;
    const char* path;
    const char* item;
  } cases[] = {
      {"GET", "/", "index"},
      {"GET", "/page", "page"},
      {"POST", "/PAGE", "page"},
      {"GET", "/Page", "page"},
      {"POST", "/in", "inputhttp"},
      {"POST", "/IN", "inputhttp"},
      {"GET", "/in", "index"},        // POST-only item, GET falls to the default
      {"HEAD", "/sel", "index"},
      {"GET", "/login", "index"},     // an item without handler
      {"POST", "/login", "index"},
      {"GET", "/nothing", "index"},   // no item names the path
      {"GET", "/page/", "index"},     // paths compare whole
      {"GET", "", "index"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Route(c.method, c.path), c.item) << c.method << " " << c.path;
    // Exactly one call shows that an item passed over for its method did not run before the
    // default did.
    ASSERT_EQ(calls_.size(), 1u) << c.method << " " << c.path;
  }
}

TEST_F(DispatchTest, AHandlerThatDeclinesPassesToTheDefault) {
  EXPECT_EQ(Route("GET", "/decline"), "index");
  // The order matters: the declining handler runs first, and only then the default.
  EXPECT_EQ(calls_, (std::vector<std::string>{"decline", "index"}));
}

TEST(WebDispatcher, WithoutDefaultNothingHandlesAnUnknownPath) {
  WebDispatcher d;
  d.AddItem({"a", "/a", WebMethod::kAny, [](const WebRequest&, WebResponse&, bool&) {}, false});
  WebRequest r;
  r.path_info = "/b";
  std::ostringstream out;
  WebResponse resp(out);
  EXPECT_EQ(d.Dispatch(r, resp), nullptr);
  // SetHandler reports whether an item of that name exists. Setting a null handler on a known item
  // still counts as success.
  EXPECT_TRUE(d.SetHandler("a", nullptr));
  EXPECT_FALSE(d.SetHandler("zzz", nullptr));
}

}  // namespace
}  // namespace lumen
