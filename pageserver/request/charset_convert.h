#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lumen {

// The 8-bit code pages the converter knows.
enum class TXnCharsetEncodingType {
  xncetNone,
  xncet866,
  xncetKoi8r,
  xncetKoi8u,
  xncetCp1251,
  xncetIso88592,
  xncetCp1250
};

// Entry i gives the destination byte of source byte 128 + i; 0 leaves the
// byte unchanged.
using TXnCharsetTable = std::array<uint8_t, 128>;

// The conversion tables, each named after its source and destination: the
// iconv charts plus look-alike rules for characters the destination lacks,
// held as data (charset_tables.cc), so no iconv module is needed to run.
const TXnCharsetTable& XnTable_866_Koi8r();
const TXnCharsetTable& XnTable_866_Cp1251();
const TXnCharsetTable& XnTable_Koi8r_866();
const TXnCharsetTable& XnTable_Koi8r_Cp1251();
const TXnCharsetTable& XnTable_Koi8r_Iso88592();
const TXnCharsetTable& XnTable_Koi8r_Cp1250();
const TXnCharsetTable& XnTable_Koi8u_Cp1251();
const TXnCharsetTable& XnTable_Cp1251_866();
const TXnCharsetTable& XnTable_Cp1251_Koi8r();
const TXnCharsetTable& XnTable_Cp1251_Koi8u();
const TXnCharsetTable& XnTable_Iso88592_Koi8r();
const TXnCharsetTable& XnTable_Iso88592_Cp1250();
const TXnCharsetTable& XnTable_Cp1250_Koi8r();
const TXnCharsetTable& XnTable_Cp1250_Iso88592();

// The table of a source/destination pair, or nullptr when the pair has none.
const TXnCharsetTable* XnCharsetTableFor(TXnCharsetEncodingType source,
                                         TXnCharsetEncodingType destination);

// Converts 8-bit text between the Cyrillic and Central European code pages
// by table, and lower-cases CP1251 text. Set the source before the
// destination: a pair without a table resets the destination to none.
class TXnCharsetConvert {
 public:
  TXnCharsetEncodingType ChSource() const { return ch_source_; }
  TXnCharsetEncodingType ChDestin() const { return ch_destin_; }
  // Store the code page, then select the pair's table (IsValidConversion).
  void SetChSource(TXnCharsetEncodingType value);
  void SetChDestin(TXnCharsetEncodingType value);

  // Selects the table of the current pair and returns true; for a pair
  // without one clears the table, sets ChDestin to none and returns false.
  bool IsValidConversion();

  // `result` := `str` converted with the selected table (unchanged without
  // one). `str` itself is not touched.
  void Convert(const std::string& str, std::string& result) const;

  // Lower-cases ASCII and the CP1251 capitals A..YA, IO, Ukrainian IE and
  // Ukrainian I in place; every other byte stays.
  static void LowerCaseText(std::string& str);

  // `str` with each byte >= 128 before the first zero byte replaced by its
  // non-zero table entry. Bytes from the first zero byte on stay as they are.
  static std::string ConvertWithTable(const std::string& str, const TXnCharsetTable& table);

 private:
  TXnCharsetEncodingType ch_source_ = TXnCharsetEncodingType::xncetNone;
  TXnCharsetEncodingType ch_destin_ = TXnCharsetEncodingType::xncetNone;
  const TXnCharsetTable* table_ = nullptr;  // selected table, not owned
};

}  // namespace lumen
