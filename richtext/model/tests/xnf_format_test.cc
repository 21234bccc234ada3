/*
 * Pins how the stored text format is read and written, from hex digits up to rows of a table. The
 * first tests cover the hex coding and single elements, including ones that are cut off. The later
 * ones cover the cursors, which walk sibling elements and step over whatever is nested inside
 * them. The row cursor finds rows, cells and items in one pass; it is checked against a plain
 * version that opens a separate cursor for each level, first on fixed cases and then on random
 * text.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "richtext/model/xnf_format.h"

namespace lumen {
namespace {

// The two kinds of bad input end differently. An odd length gives nothing at all, so "414" is
// empty, while a bad pair keeps what was decoded before it: "41ZZ42" gives "A" and the good 42 at
// the end is dropped.
TEST(XnfHexTest, DecodeStopsAtTheFirstBadPairAndRefusesOddLengths) {
  const struct {
    const char* name;
    std::string hex;
    std::string bytes;
  } cases[] = {
      {"plain", "414243", "ABC"},
      {"lower case digits", "6162ff", std::string("ab\xff")},
      {"odd length", "414", ""},
      {"bad first pair", "G141", ""},
      {"good then bad", "41ZZ42", "A"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(XNDecodeString(c.hex), c.bytes) << c.name;
  // The length 5 is given because the first byte is zero and would otherwise end the string. The
  // blank before the "a" keeps it from being read as a further digit of \xff. Encoding writes
  // capital digits, though decoding takes both.
  EXPECT_EQ(XNEncodeString(std::string("\x00\x7f\xff a", 5)), "007FFF2061");
}

TEST(XnfHexTest, WideTextsUseFourDigitsPerUnit) {
  // The high byte comes first: "A" is 0041, and the unit 0x0416 is written 0416.
  EXPECT_EQ(XNEncodeWideString(u"A\u0416"), "00410416");
  EXPECT_EQ(XNDecodeWideString("00410416"), u"A\u0416");
  EXPECT_EQ(XNDecodeWideString("004104"), u"");      // not a multiple of four
  EXPECT_EQ(XNDecodeWideString("0041zz16"), u"A");  // stops at a bad group
}

TEST(XnfHexTest, LineEndsAreRemovedOnlyAsPairs) {
  // The break inside 4142 goes, so data split over lines joins up again, and so do two pairs in a
  // row. A lone \r or \n is kept as text.
  EXPECT_EQ(XNFRemoveLineEnds("<h>41\r\n42</h>\r\n\r\nx\ry\nz"), "<h>4142</h>x\ry\nz");
  std::string stream;
  XNFWriteLine(stream, "<h></h>");
  // Appends without a line end, where XNFWriteLine adds the pair after its text. Both add to the
  // stream and leave what it already holds.
  XNFWrite(stream, "x");
  EXPECT_EQ(stream, "<h></h>\r\nx");
}

TEST(XnfElementTest, AttributesAreSplitOnceAndTheFirstOccurrenceWins) {
  // Key 3 stands twice and reads as 7, not 9. In key 50 the plus sign becomes a blank and %2C a
  // comma.
  const XnfElement e("<h 50=\"a+b%2Cc\" 3=\"7\" 3=\"9\" s=\"1\" b=\"01\" 7=\"\" 8=\"x\">4142</h>");
  EXPECT_EQ(e.Name(), "h");
  // The data comes back as stored; turning the hex digits into text is left to the caller.
  EXPECT_EQ(e.Data(), "4142");
  EXPECT_EQ(e.String("50"), "a b,c");
  EXPECT_EQ(e.Integer("3", -1), 7);
  EXPECT_EQ(e.Integer("7", -1), -1);   // empty takes the default
  // A value that is there but is no number gives 0, not the default, unlike an empty or absent
  // one.
  EXPECT_EQ(e.Integer("8", -1), 0);    // not a number
  EXPECT_EQ(e.Integer("99", 42), 42);  // absent
  EXPECT_TRUE(e.Boolean("s"));
  EXPECT_FALSE(e.Boolean("b"));  // only "1" is true
  // "50" is there but "5" is not: a name has to match whole, not just at its start.
  EXPECT_FALSE(e.Raw("5").has_value());
}

TEST(XnfElementTest, CutOffTagsGiveWhatIsThere) {
  // The text ends inside a quoted value. The value runs to the end of the text, and as the tag
  // never closes there is no data.
  const XnfElement open_quote("<h 1=\"abc");
  EXPECT_EQ(open_quote.String("1"), "abc");
  EXPECT_EQ(open_quote.Data(), "");
  // With the closing tag missing, everything after the opening tag counts as data.
  const XnfElement no_close("<h 1=\"a\">4142");
  EXPECT_EQ(no_close.Data(), "4142");
  // An element made from no text behaves like one without attributes and gives the caller's
  // default.
  const XnfElement empty;
  EXPECT_EQ(empty.Integer("0", 5), 5);
}

// Name, attributes in order and data of an element.
std::string Parts(std::string_view text) {
  const XnfElement e(text);
  std::string out = "[" + std::string(e.Name()) + "]";
  e.ForEachAttr([&](std::string_view name, std::string_view value) {
    out += " " + std::string(name) + "=" + std::string(value) + ";";
  });
  return out + " {" + std::string(e.Data()) + "}";
}

// Tags as the writer makes them are read by a quicker way than others: a
// blank more or less, or the other quote, must not change what is read.
TEST(XnfElementTest, WriterTagsReadAsAnyOtherForm) {
  // Each row holds one element in the writer's form and in a looser one, both with the same
  // expected reading. A "<" inside a value is plain text, and a closing tag of another name stays
  // part of the data.
  const struct {
    const char* writer;
    const char* other;
    const char* want;
  } cases[] = {
      {"<h>4142</h>", "<h >4142</h>", "[h] {4142}"},
      {"<td 52=\"0\" 7=\"3\"><h>41</h></td>", "<td  52=\"0\"\t7='3'><h>41</h></td>", "[td] 52=0; 7=3; {<h>41</h>}"},
      {"<h 1=\"\" 2=\"a<b\"></h>", "<h 1=\"\" 2 = \"a<b\"></h>", "[h] 1=; 2=a<b; {}"},
      {"<h 3=\"x\">", "<h 3=x>", "[h] 3=x; {}"},
      {"<tr a.b=\"1\"></td>", "<tr a.b=\"1\" ></td>", "[tr] a.b=1; {</td>}"},
      {"<>x</>", "<>x</>", "[] {x}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parts(c.writer), c.want) << c.writer;
    EXPECT_EQ(Parts(c.other), c.want) << c.other;
  }
  // Forms only the general reading takes: a value holding ">" ends the
  // tag there, an attribute without a value, a tag cut off.
  EXPECT_EQ(Parts("<h 1=\"a>b\">x</h>"), "[h] 1=a; {b\">x}");
  EXPECT_EQ(Parts("<h 1 2=\"3\">x</h>"), "[h] 1=; 2=3; {x}");
  EXPECT_EQ(Parts("<h 1=\"2\""), "[h] 1=2; {}");
}

// Collects what the cursor gives as strings of its own, so that lists can be compared.
std::vector<std::string> Walk(std::string_view text, std::string_view name) {
  std::vector<std::string> out;
  XnfElementCursor cursor(text, name);
  while (auto e = cursor.Next()) out.emplace_back(*e);
  return out;
}

// An element counts as found only once its own closing tag is reached, with nested ones of the
// same name paired off first. That is why an unclosed outer element gives nothing, not even the
// complete one inside it.
TEST(XnfElementCursorTest, WalksTopLevelElementsOfExactlyTheName) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"two in order", "<h>41</h><h 0=\"-1\"></h>", {"<h>41</h>", "<h 0=\"-1\"></h>"}},
      {"nested elements stay inside", "<h 0=\"-60\"><h>41</h><h>42</h></h><h>43</h>",
       {"<h 0=\"-60\"><h>41</h><h>42</h></h>", "<h>43</h>"}},
      {"other names are not matched", "<hr>x</hr><head></head><h>41</h>", {"<h>41</h>"}},
      {"elements between are stepped over", "<back 3=\"0\"></back><h>41</h><ed></ed><h>42</h>",
       {"<h>41</h>", "<h>42</h>"}},
      {"a cut-off element ends the walk", "<h>41</h><h>42", {"<h>41</h>"}},
      {"an unclosed outer element ends the walk", "<h><h>41</h>", {}},
      {"name at the very end", "<h", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(c.text, "h"), c.want) << c.name;
  // Names longer than the cursor keeps in place.
  const std::string long_name = "averyveryverylongname";
  // Holds a decoy whose name is the long name plus "x", then the real element with one of its own
  // name nested inside. The walk must pass over the decoy and give the real element once, with the
  // nested one in it.
  const std::string text = "<" + long_name + "x></" + long_name + "x><" + long_name + " 1=\"2\"><" + long_name +
                           "></" + long_name + "></" + long_name + ">";
  // The blank after the name makes the search land on the real element, since the decoy has an "x"
  // there and the nested tag a ">".
  EXPECT_EQ(Walk(text, long_name), std::vector<std::string>{text.substr(text.find("<" + long_name + " "))});
}

// Tags are looked for many bytes at a time: wherever they fall in those
// blocks, and whatever bytes come before them (ones that differ from "<"
// only in the top bit, or in the lowest, included), the walk finds the same.
TEST(XnfElementCursorTest, FindsTagsAtEveryPlaceInTheText) {
  // "<" is 0x3C, so 0xBC differs from it only in the top bit and "=" (0x3D) only in the lowest.
  // The zero byte needs the counted constructor, as a plain literal would give an empty string.
  const std::string fillers[] = {"x", "\xBC", "=", std::string(1, '\0'), "\xFF"};
  for (const std::string& filler : fillers) {
    // Together with the gaps below, this moves both tags through 41 times 4 positions for each
    // filler.
    for (size_t before = 0; before <= 40; ++before) {
      for (size_t between : {size_t{0}, size_t{7}, size_t{16}, size_t{33}}) {
        std::string text;
        for (size_t i = 0; i < before; ++i) text += filler;
        text += "<h>41</h>";
        for (size_t i = 0; i < between; ++i) text += filler;
        text += "<h 1=\"2\"></h>";
        EXPECT_EQ(Walk(text, "h"), (std::vector<std::string>{"<h>41</h>", "<h 1=\"2\"></h>"}))
            << "filler " << static_cast<int>(static_cast<unsigned char>(filler[0])) << ", " << before << " before, "
            << between << " between";
        // A "<" as the very last byte opens nothing.
        EXPECT_EQ(Walk(text + "<", "h").size(), 2U);
      }
    }
  }
}

// Rows and cells as reading them element by element gives them: the rows
// of the text, and for each the cells of its data; with `items`, each cell
// followed by its items marked "=" as a separate walk over its data finds
// them.
std::vector<std::vector<std::string>> RowsThenCells(std::string_view text, bool items = false) {
  // Each inner list starts with the row itself, followed by its cells. This slower way is the
  // yardstick for the one-pass cursor.
  std::vector<std::vector<std::string>> out;
  XnfElementCursor rows(text, "tr");
  while (auto row = rows.Next()) {
    out.push_back({std::string(*row)});
    const XnfElement element(*row);
    // Walks only the row's data, so text that looks like a cell inside the row's own tag is not
    // found.
    XnfElementCursor cells(element.Data(), "td");
    while (auto cell = cells.Next()) {
      out.back().emplace_back(*cell);
      if (!items) continue;
      const XnfElement cell_element(*cell);
      XnfElementCursor found(cell_element.Data(), "h");
      while (auto item = found.Next()) out.back().push_back("=" + std::string(*item));
    }
  }
  return out;
}

// The same through one XnfRowCursor pass.
std::vector<std::vector<std::string>> RowsWithCells(std::string_view text, bool items = false) {
  std::vector<std::vector<std::string>> out;
  // An empty third name means that no items are looked for.
  XnfRowCursor rows(text, "tr", "td", items ? "h" : "");
  while (auto row = rows.Next()) {
    out.push_back({std::string(*row)});
    // Cells() belongs to the row just returned by Next, so it is read before the loop asks for the
    // next row.
    for (size_t c = 0; c < rows.Cells().size(); ++c) {
      out.back().emplace_back(rows.Cells()[c]);
      if (!items) continue;
      // The reader of the cell's tag starts from where its tag ends.
      EXPECT_EQ(rows.CellTagEnd(c), rows.Cells()[c].find('>')) << rows.Cells()[c];
      for (std::string_view item : rows.CellItems(c)) out.back().push_back("=" + std::string(item));
    }
  }
  return out;
}

// An unclosed cell is left out and ends the cells of its row, but the row itself still counts and
// the walk goes on with the next one.
TEST(XnfRowCursorTest, FindsTheCellsOfEachRowInTheSamePass) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::vector<std::string>> want;
  } cases[] = {
      {"two rows", "<tr 1=\"a\"><td>41</td><td 2=\"3\"></td></tr><tr></tr>",
       {{"<tr 1=\"a\"><td>41</td><td 2=\"3\"></td></tr>", "<td>41</td>", "<td 2=\"3\"></td>"}, {"<tr></tr>"}}},
      {"a nested table's rows and cells stay in its cell",
       "<tr><td><h><tr><td>41</td></tr></h></td></tr>",
       {{"<tr><td><h><tr><td>41</td></tr></h></td></tr>", "<td><h><tr><td>41</td></tr></h></td>"}}},
      {"an unclosed cell ends the cells of its row", "<tr><td>41</td><td>42</tr><tr><td></td></tr>",
       {{"<tr><td>41</td><td>42</tr>", "<td>41</td>"}, {"<tr><td></td></tr>", "<td></td>"}}},
      {"cells in the row's tag are not cells", "<tr 1=\"<td></td>\"><td></td></tr>",
       {{"<tr 1=\"<td></td>\"><td></td></tr>", "<td></td>"}}},
      {"other names are stepped over", "<trx><tdx></tdx></trx><tr><tdx>4</tdx><td>5</td></tr>",
       {{"<tr><tdx>4</tdx><td>5</td></tr>", "<td>5</td>"}}},
      {"a cut-off row ends the walk", "<tr><td></td></tr><tr><td></td>", {{"<tr><td></td></tr>", "<td></td>"}}},
      {"a tag closed only by the row's end", "<tr </tr>", {{"<tr </tr>"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RowsWithCells(c.text), c.want) << c.name;
    // The same list is expected of the plain version, so the yardstick is itself tied to results
    // written by hand.
    EXPECT_EQ(RowsThenCells(c.text), c.want) << c.name;
  }
}

// Items count only directly inside a closed cell. Those between cells, in a cell's tag or in a
// nested table are left out, and a cell that never closes takes its items with it.
TEST(XnfRowCursorTest, FindsTheItemsOfEachCellInTheSamePass) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::vector<std::string>> want;
  } cases[] = {
      {"items of two cells", "<tr><td><h 1=\"2\">41</h><h>42</h></td><td 7=\"3\"><h>43</h></td></tr>",
       {{"<tr><td><h 1=\"2\">41</h><h>42</h></td><td 7=\"3\"><h>43</h></td></tr>",
         "<td><h 1=\"2\">41</h><h>42</h></td>", "=<h 1=\"2\">41</h>", "=<h>42</h>", "<td 7=\"3\"><h>43</h></td>",
         "=<h>43</h>"}}},
      {"a nested table is one item, its cells' items stay in it",
       "<tr><td><h 0=\"-60\"><tr><td><h>41</h></td></tr></h><h>42</h></td></tr>",
       {{"<tr><td><h 0=\"-60\"><tr><td><h>41</h></td></tr></h><h>42</h></td></tr>",
         "<td><h 0=\"-60\"><tr><td><h>41</h></td></tr></h><h>42</h></td>",
         "=<h 0=\"-60\"><tr><td><h>41</h></td></tr></h>", "=<h>42</h>"}}},
      {"an item in the cell's tag is none", "<tr><td 1=\"<h>x</h>\"><h>41</h></td></tr>",
       {{"<tr><td 1=\"<h>x</h>\"><h>41</h></td></tr>", "<td 1=\"<h>x</h>\"><h>41</h></td>", "=<h>41</h>"}}},
      {"an unclosed item ends the cell's items", "<tr><td><h>41</h><h>42</td><td><h>43</h></td></tr>",
       {{"<tr><td><h>41</h><h>42</td><td><h>43</h></td></tr>", "<td><h>41</h><h>42</td>", "=<h>41</h>",
         "<td><h>43</h></td>", "=<h>43</h>"}}},
      {"items between cells belong to none", "<tr><h>40</h><td></td><h>41</h></tr>",
       {{"<tr><h>40</h><td></td><h>41</h></tr>", "<td></td>"}}},
      {"other names are stepped over", "<tr><td><hr><h>41</h></td></tr>",
       {{"<tr><td><hr><h>41</h></td></tr>", "<td><hr><h>41</h></td>", "=<h>41</h>"}}},
      {"an unclosed cell keeps no items", "<tr><td><h>41</h></tr>", {{"<tr><td><h>41</h></tr>"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RowsWithCells(c.text, true), c.want) << c.name;
    EXPECT_EQ(RowsThenCells(c.text, true), c.want) << c.name;
  }
}

TEST(XnfRowCursorTest, AgreesWithReadingRowsThenCellsOnRandomText) {
  // Broken pieces are mixed in on purpose: "</t" followed by "d>" makes a closing cell tag, and
  // "<tr" alone may run into whatever comes next.
  const char* const pieces[] = {"<tr", "<tr>", "<tr ", "</tr>", "<td", "<td>", "<td ", "</td>", "<h>", "<h ",
                                "</h>", ">",   "<",    "\"",   "41",    " ",   "<trx>", "</t", "d>", "<hx>", "</"};
  // The seed is fixed, so every run tries the same texts and a failure comes back.
  std::mt19937 rng(40);
  for (int round = 0; round < 40000; ++round) {
    std::string text;
    // Between 0 and 23 pieces, so the empty text is tried too.
    const int n = static_cast<int>(rng() % 24);
    for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
    // Stops at the first text on which the two ways differ and prints it, ready to be added as a
    // fixed case.
    ASSERT_EQ(RowsWithCells(text), RowsThenCells(text)) << text;
    ASSERT_EQ(RowsWithCells(text, true), RowsThenCells(text, true)) << text;
  }
}

TEST(XnfSectionTest, SectionNamesMatchExactlyAndNest) {
  const std::string page =
      "<editareamain2><h>32</h></editareamain2><editareamain><h>31</h></editareamain>";
  // The longer name comes first in the page and begins with the one asked for, so matching only
  // the start of the name would give 32.
  EXPECT_EQ(XnfSectionData(page, "editareamain"), "<h>31</h>");
  EXPECT_EQ(XnfSectionData(page, "editareamain2"), "<h>32</h>");
  EXPECT_EQ(XnfSectionData(page, "editarea"), "");
  // The inner closing tag does not end the outer section, so the "y" after it is still part of the
  // data.
  EXPECT_EQ(XnfSectionData("<a><a>x</a>y</a>", "a"), "<a>x</a>y");
  // A section that is never closed gives nothing, where XnfElement would give the data up to the
  // end.
  EXPECT_EQ(XnfSectionData("<a>x", "a"), "");
  EXPECT_EQ(XnfSectionData("<a k=\"1\">x</a>", "a"), "x");
}

}  // namespace
}  // namespace lumen
