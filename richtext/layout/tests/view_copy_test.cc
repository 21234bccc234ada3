/*
 * Checks what a selection puts on the clipboard and how the block in the library's own format is
 * packed. MakeCopyPayload builds the entries from the selection and the copy options. The own
 * format carries a four-byte length before its text, which the tests read directly and through
 * XN_UnpackVellumFormat.
 */
#include <gtest/gtest.h>

#include "richtext/layout/testing/layout_fixture.h"

namespace lumen {
namespace {

using layout_testing::Doc;

uint32_t LengthWord(const std::string& b) {
  uint32_t n = 0;
  // The lowest byte comes first. The cast to uint8_t keeps bytes of 0x80 and above from being
  // sign-extended. The caller must pass at least four bytes.
  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(b[i])) << (8 * i);
  return n;
}

TEST(Copy, DefaultOptionsGiveTheOwnFormatAndText) {
  Doc d;
  d.Text("Hello world");
  d.Text("Second para");
  d.Format();
  // Offsets count from 1: 7 is the "w" of "world" in item 0 and the end of "Second" in item 1.
  d.data.SetSelectionBounds(0, 7, 1, 7);
  const TXNClipboardPayload p = d.data.MakeCopyPayload(clNone, nullptr);
  const std::string* own = p.Find(xncfVellumFormat);
  ASSERT_NE(own, nullptr);
  ASSERT_GT(own->size(), 4u);
  EXPECT_EQ(LengthWord(*own), own->size() - 4) << "n bytes of text after an n length word";
  const std::string xnf = XN_UnpackVellumFormat(*own);
  // The copied XNF pastes back as the selected text.
  Doc pasted;
  ASSERT_TRUE(pasted.data.LoadXNFFromStream(xnf));
  ASSERT_EQ(pasted.data.GetItemCount(), 2);
  EXPECT_EQ(pasted.data.GetItemText(0), "world");
  EXPECT_EQ(pasted.data.GetItemText(1), "Second");

  const std::string* text = p.Find(xncfText);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "world\r\nSecond");
  EXPECT_EQ(p.Find(xncfUnicodeText), nullptr);
}

TEST(Copy, UnicodeTextReplacesCodePageText) {
  Doc d;
  d.UText(u"\u00E9t\u00E9 \u4E00");
  d.Format();
  d.data.Options.Include(xnoAutoCopyUnicodeText);
  d.data.SelectAll();
  const TXNClipboardPayload p = d.data.MakeCopyPayload(clNone, nullptr);
  EXPECT_EQ(p.Find(xncfText), nullptr);
  const std::string* u = p.Find(xncfUnicodeText);
  ASSERT_NE(u, nullptr);
  // The entry ends with a 16-bit zero after the text.
  EXPECT_EQ(*u, XNU_GetRawUnicode(u"\u00E9t\u00E9 \u4E00") + std::string(2, '\0'));
}

TEST(Copy, NothingWithoutASelection) {
  Doc d;
  d.Text("Hello");
  d.Format();
  EXPECT_TRUE(d.data.MakeCopyPayload(clNone, nullptr).Entries.empty());
  d.data.Options = TXNOptions{xnoAllowSelection};
  d.data.SelectAll();
  EXPECT_FALSE(d.data.CopyDef(clNone, nullptr)) << "no copy option set";
}

TEST(Copy, ClipboardLengthWordIsNotTrusted) {
  struct Case {
    const char* name;
    // Built with an explicit size, because the zero bytes would otherwise end the string early.
    std::string block;
    std::string xnf;
  } cases[] = {
      {"exact", std::string("\3\0\0\0abc", 7), "abc"},
      {"length beyond the bytes", std::string("\xff\xff\xff\x7f" "abc", 7), "abc"},
      {"length shorter than the bytes", std::string("\2\0\0\0abc", 7), "ab"},
      {"under four bytes", std::string("\3\0\0", 3), ""},
      {"empty", std::string(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(XN_UnpackVellumFormat(c.block), c.xnf) << c.name;
  EXPECT_EQ(XN_UnpackVellumFormat(XN_PackVellumFormat("round trip")), "round trip");
}

}  // namespace
}  // namespace lumen
