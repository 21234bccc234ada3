/*
 * Checks the connection parameter list and the small string stack. The list is looked up by name
 * without regard to case, reports edits of its items through a callback, and can be copied whole
 * or cleared in two independent halves. The stack pairs each string with a number and returns
 * both, last in first out.
 */
#include "foundation/connect_params.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/run_stack.h"

namespace lumen {
namespace {

TEST(ConnectParams, LooksUpByNameIgnoringCase) {
  TConnectParams p;
  p.AddParameter("Hostname", "db.example");
  // The result is the zero-based position of the new entry, here the second.
  EXPECT_EQ(p.AddParameter("password", ""), 1);
  p.AddParameter("hostname", "second");
  // Two entries match this name; the one added first wins, so a later duplicate does not override
  // it.
  EXPECT_EQ(p.GetParameterForName("HOSTNAME", "localhost"), "db.example");
  EXPECT_EQ(p.GetParameterForName("password", "def"), "");  // present but empty
  EXPECT_EQ(p.GetParameterForName("port", "3306"), "3306");
}

TEST(ConnectParams, BooleanStatePinsItsChoices) {
  TConnectParams p;
  TConParam& item = p.ConParameters().Add();
  item.SetValueActive("a;b");
  EXPECT_EQ(item.ValueActive(), "a;b");
  // Switching to the boolean state overwrites the choices and ignores later attempts to set them,
  // until another state is chosen.
  item.SetParamState(TIniParClass::cpBoolean);
  EXPECT_EQ(item.ValueActive(), "True;False");
  item.SetValueActive("x;y");
  EXPECT_EQ(item.ValueActive(), "True;False");
  item.SetParamState(TIniParClass::cpComboBox);
  item.SetValueActive("x;y");
  EXPECT_EQ(item.ValueActive(), "x;y");
}

TEST(ConnectParams, ItemChangesAreReported) {
  TConnectParams p;
  std::vector<std::string> changed;
  p.ConParameters().OnItemChange = [&](TConParam& item) { changed.push_back(item.ParamName()); };
  TConParam& item = p.ConParameters().Add();
  item.SetParamName("user_name");
  item.SetCaption("Username:");
  // One report per setter call. The first already carries the new name, so the callback runs after
  // the value is stored.
  EXPECT_EQ(changed, (std::vector<std::string>{"user_name", "user_name"}));
  EXPECT_THROW(p.ConParameters().GetItem(1), std::out_of_range);
  EXPECT_EQ(&p.ConParameters().GetItem(0), &item);
}

TEST(ConnectParams, CopyFromReplacesEverythingAndClearSplitsDriverFromParams) {
  TConnectParams src;
  src.DriverName = "drv";
  src.VendorLib = "lib";
  src.PackRequest = false;
  src.Method = TMethodConnect::mcNative;
  TConParam& pass = src.ConParameters().Add();
  pass.SetParamName("password");
  pass.SetParameter("secret");
  pass.SetCaption("Password:");
  pass.SetDefValue("d");
  pass.SetParamState(TIniParClass::cpEditPass);
  pass.SetValueActive("v");

  TConnectParams dst;
  dst.AddParameter("old", "1");
  dst.CopyFrom(src);
  EXPECT_EQ(dst.DriverName, "drv");
  EXPECT_EQ(dst.VendorLib, "lib");
  EXPECT_FALSE(dst.PackRequest);
  EXPECT_EQ(dst.Method, TMethodConnect::mcNative);
  // The entry added to dst beforehand is gone: copying replaces the list and does not merge into
  // it.
  ASSERT_EQ(dst.ConParameters().Count(), 1);
  const TConParam& copy = dst.ConParameters().GetItem(0);
  EXPECT_EQ(copy.ParamName(), "password");
  EXPECT_EQ(copy.Parameter(), "secret");
  EXPECT_EQ(copy.Caption(), "Password:");
  EXPECT_EQ(copy.DefValue(), "d");
  EXPECT_EQ(copy.ParamState(), TIniParClass::cpEditPass);
  EXPECT_EQ(copy.ValueActive(), "v");
  // The copy is an item of its own, so editing one list cannot change the other.
  EXPECT_NE(&copy, &pass);

  // The first flag resets the driver fields to their defaults, with PackRequest back to true, and
  // the second empties the parameter list.
  dst.Clear(true, false);
  EXPECT_EQ(dst.DriverName, "");
  EXPECT_EQ(dst.VendorLib, "");
  EXPECT_TRUE(dst.PackRequest);
  EXPECT_EQ(dst.ConParameters().Count(), 1);
  dst.Clear(false, true);
  EXPECT_EQ(dst.ConParameters().Count(), 0);
}

TEST(XnStack, PushTakeAndJoin) {
  TXnStack s;
  EXPECT_EQ(s.StringPush("a", 1), 1);
  EXPECT_EQ(s.StringPush("b", 2), 2);
  // Joins from the top down, with the separator after the last item too, and leaves the stack as
  // it was.
  EXPECT_EQ(s.GetStackString("_"), "b_a_");
  int index = -1;
  EXPECT_EQ(s.StringTake(index), "b");
  EXPECT_EQ(index, 2);
  EXPECT_EQ(s.StringTake(index), "a");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(s.Count(), 0);
  // Taking from an empty stack gives an empty string and overwrites index with 0; the count does
  // not go below zero.
  EXPECT_EQ(s.StringTake(index), "");
  EXPECT_EQ(index, 0);
  EXPECT_EQ(s.Count(), 0);
  s.StringPush("x", 5);
  s.Clear();
  EXPECT_EQ(s.GetStackString(";"), "");
}

}  // namespace
}  // namespace lumen
