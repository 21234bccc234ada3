/*
 * Fills an empty database with a small site whose objects refer to each other by fixed ids. The
 * first half builds contents in memory: documents, the style set, the menu and its theme, each
 * returned as the text to be stored. Writer then gives each object a row in `rtree`, saves its
 * data through one shared blob exchange and records which objects use which. The site row has to
 * come first, because the folders name it as their parent, and an object's row has to exist before
 * its data is saved. A failed check throws, and nothing here removes the rows written before it.
 */
#include "demo/demo_site.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/admin/site_preferences.h"
#include "editor/core/base/editor_numbering.h"
#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/binding/modif_warn.h"
#include "editor/core/content/web_menu_items.h"
#include "editor/core/content/web_menu_theme.h"
#include "foundation/blob_exchange.h"
#include "foundation/connect_params.h"
#include "foundation/field_language.h"
#include "foundation/html_font_style.h"
#include "foundation/partition_string.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/used_links.h"
#include "foundation/web_color.h"
#include "richtext/model/html_link.h"
#include "richtext/model/item_registry.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/tag_font_style.h"
#include "richtext/model/web_objects.h"
#include "richtext/model/xn_data.h"

namespace lumen {
namespace {

// The ids the served demo knows its objects by; the site record and the
// folders take ids of their own above them.
enum : int {
  kHome = 1, kAbout = 2, kNews = 3, kSearchPage = 4,
  kHomeText = 11, kAboutText = 12, kNewsText = 13, kSearchText = 14, kFooterText = 19,
  kStyleSet = 21,
  kDescription = 31, kKeywords = 32,
  kMenu = 41, kMenuTheme = 42,
  kPaper = 51,
  kLogo = 61, kLogoLit = 62,
  kSearchBox = 71, kSearchResults = 72,
  // Item numbers the folders upward from 101 as new kinds turn up, 101 for texts to 108 for pages,
  // so a new fixed id must stay below 100.
  kSite = 100, kFirstFolder = 101,
};

// Also the label SiteLanguage reports and the "lang" value of each page. Page records its links
// under plain "en", so a change of language has to be made there too.
constexpr const char* kLanguage = "en English";
constexpr const char* kCharset = "Western European";
constexpr int kDataStringPreset = 2;  // plain data strings
constexpr int kPicturePreset = 1;     // bytes as upper-case hex
constexpr int kBulletList = 1;        // the sheet's default bulleted list

// A window colour (0x00BBGGRR) from its web form's red, green and blue.
constexpr int Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// --- Documents ---------------------------------------------------------------

// A text or text template being written: items appended paragraph by
// paragraph, in the style set's classes.
class Document {
 public:
  // The list styles are set up before any item exists, so kBulletList already names a style when
  // Bullet makes its marker.
  Document() : data_(&sheet_) { sheet_.ResetListStyles(); }

  // Starts a paragraph of `format` (and class `para_class`) with `text`.
  Document& Para(TXNParaFormat format, const std::string& text, const std::string& para_class = "") {
    Add(TextItem(format, para_class, ""), xnipsStart, text);
    // Kept so that what Run, Link and Object add to this paragraph carries the same format and
    // class.
    format_ = format;
    para_class_ = para_class;
    return *this;
  }
  // Continues the paragraph with `text`, in class `span_class` when given.
  Document& Run(const std::string& text, const std::string& span_class = "") {
    Add(TextItem(format_, para_class_, span_class), xnipsMiddle, text);
    return *this;
  }
  // Continues the paragraph with `text` linked to page `page`.
  Document& Link(const std::string& text, int page) {
    auto item = TextItem(format_, para_class_, "");
    // The cast is not checked at run time: it holds only as long as TextItem creates items of this
    // class.
    auto& linked = static_cast<TXNTextItemInfo&>(*item);
    linked.FHtmlLink = std::make_unique<TXnHtmlLink>();
    linked.FHtmlLink->SetLinkType(xnhltInternalPage);
    linked.FHtmlLink->SetLinkId(page);
    Add(std::move(item), xnipsMiddle, text);
    return *this;
  }
  // A bulleted paragraph: its marker, then `text`.
  Document& Bullet(const std::string& text) {
    data_.AddItem("", TXNMarkerItemInfo::CreateEx(&data_, kBulletList, 0, 0, false));
    // The marker is registered by its index, which is the last one only until the text is added,
    // so this must stay between the two additions.
    data_.AddMarkerInList(data_.GetItemCount() - 1);
    // Clears what an earlier Para left behind, so later runs of the bullet have no format or
    // class. The text goes in as a middle item because the marker already stands at the start of
    // the paragraph.
    format_ = xnprfNone;
    para_class_.clear();
    Add(TextItem(xnprfNone, "", ""), xnipsMiddle, text);
    return *this;
  }
  // A web object on a paragraph of its own (`start`, of `format`) or in the
  // current one. The stored document keeps a paragraph without a tag only
  // as its first: later ones become P paragraphs.
  Document& Object(std::unique_ptr<TCustomXNItemInfo> item, bool start, const std::string& para_class = "",
                   TXNParaFormat format = xnprfP) {
    item->FFieldStyle.FStyleTabId = kStyleSet;
    // The `format` and `para_class` arguments count only when `start` is true. Otherwise the
    // object takes the remembered ones: the date field in FooterText gets xnprfP and class
    // "footer" without naming them.
    item->FFieldStyle.FStyleParaFormat = start ? format : format_;
    item->FFieldStyle.FStyleParaClass = start ? para_class : para_class_;
    if (start) {
      format_ = format;
      para_class_ = para_class;
    }
    Add(std::move(item), start ? xnipsStart : xnipsMiddle, "");
    return *this;
  }

  // Web objects are created against this data before Object adds them, so an item must be made
  // with the Data() of the document it will go into.
  TCustomXNData& Data() { return data_; }

  // The document as its frame stores it: background, layout and items.
  std::string Stored() {
    TXNLayoutInfo layout;
    layout.LeftMargin = layout.RightMargin = layout.TopMargin = layout.BottomMargin = 5;
    TXnBackgroundValues back;
    std::string xnf;
    // Writer's callers build the document while the arguments of the `text` helper are evaluated,
    // so a throw here comes before that text has a row.
    if (!data_.SaveXNFToStream(xnf, clNone, &back, &layout, false)) throw std::runtime_error("empty document");
    return xnf;
  }

 private:
  std::unique_ptr<TCustomXNItemInfo> TextItem(TXNParaFormat format, const std::string& para_class,
                                              const std::string& span_class) {
    auto item = CreateVellumItem(0, &data_);
    // The tab id is the object id of the style set, which ties the class names below to the rules
    // in StyleRules. Classes are given without the dot: "path" here is ".path" there.
    item->FFieldStyle.FStyleTabId = kStyleSet;
    item->FFieldStyle.FStyleParaFormat = format;
    item->FFieldStyle.FStyleParaClass = para_class;
    item->FFieldStyle.FStyleClassName = span_class;
    return item;
  }
  void Add(std::unique_ptr<TCustomXNItemInfo> item, TXnItemParaState state, const std::string& text) {
    // Set before the call below, since moving the item leaves the pointer empty.
    item->FItemParaState = state;
    data_.AddItem(text, std::move(item));
  }

  // Must stay declared before data_, which is constructed with its address. Members are destroyed
  // in reverse order, so the sheet also outlives data_.
  TXNRStyle sheet_;
  TCustomXNData data_;
  TXNParaFormat format_ = xnprfP;
  std::string para_class_;
};

std::unique_ptr<TCustomXNItemInfo> Footer(TCustomXNData& data) {
  // Puts in a reference by id, not a copy, so the footer's content is stored once. The id is
  // fixed, so the page texts can name object 19 before it is written.
  return TXNDBObjectVellumInfo::CreateEx(&data, kFooterText, {});
}

std::string HomeText() {
  Document d;
  // Names two pictures and a page by id: the logo, its lit version and About as the link target.
  // None of them has a row yet when this text is saved.
  auto logo = TXnDBImageInfo::CreateEx(&d.Data(), nullptr, nullptr, nullptr, nullptr, false, kLogo, 80, 240,
                                       "Lumenforge", "", 0, 0, 0, kLogoLit, kAbout, xnhltInternalPage, "", "",
                                       xnhltrNone, xnvaDefault);
  d.Object(std::move(logo), true, "logo");
  d.Para(xnprfH1, "Welcome to the Lumenforge demo");
  d.Para(xnprfP,
         "Every part of this page lives in a MariaDB database: the text you are reading, the style sheet, "
         "the picture (point at it), the meta tags, the menu above and the search box below. The page server "
         "puts them together for each request by expanding placeholders.");
  d.Para(xnprfP, "Move the mouse over ").Run("About", "emph").Run(" in the menu to open its submenu.");
  d.Para(xnprfP, "The same site lives in the editor's own database, from where ")
      .Run("lumdesk", "path")
      .Run(" edits it and publishes it to this page server.");
  d.Object(Footer(d.Data()), true);
  return d.Stored();
}

std::string AboutText() {
  Document d;
  d.Para(xnprfH1, "About this demo");
  d.Para(xnprfP, "The site was loaded from ")
      .Run("demo/site.sql", "path")
      .Run(" into a private MariaDB server and is served by ")
      .Run("lumgate", "path")
      .Run(", a CGI program behind lighttpd. Where it keeps what:");
  d.Bullet("Pages and their links: tables ").Run("page", "path").Run(" and ").Run("used", "path");
  d.Bullet("Texts: table ").Run("text", "path").Run(", stored in parts, and ").Run("search", "path")
      .Run(", the words the search looks through");
  d.Bullet("Style sheet, pictures, menu: ")
      .Run("webobject", "path").Run(", ").Run("pict", "path").Run(", ")
      .Run("menustruc", "path").Run(", ").Run("menutmpl", "path");
  d.Para(xnprfP, "Back to the ").Link("home page", kHome).Run(".");
  d.Object(Footer(d.Data()), true);
  return d.Stored();
}

std::string NewsText() {
  Document d;
  d.Para(xnprfH1, "News");
  d.Para(xnprfH2, "The demo is up");
  d.Para(xnprfP, "Four pages, one style sheet, two pictures, a menu and a search box.");
  d.Para(xnprfH2, "Stop it");
  d.Para(xnprfP, "with ").Run("./dev demo stop", "path").Run(".");
  d.Object(Footer(d.Data()), true);
  return d.Stored();
}

std::string SearchText() {
  Document d;
  d.Para(xnprfH1, "Search");
  // The results object is given no id. The search box written by Writer names the template in
  // "searchtmplid", and the template names this page in "pageoutindex".
  d.Object(TXNDBObjectSearchResultInfo::CreateEx(&d.Data()), true);
  d.Object(Footer(d.Data()), true);
  return d.Stored();
}

std::string FooterText() {
  Document d;
  // Comes first because only the first paragraph can stay without a tag; placed later, the rule
  // would be stored in a P paragraph.
  d.Object(TXNBreakItemInfo::CreateEx(&d.Data(), -1, -1, xnhaDefault, xnhtmlmDefault, false, clNone, nullptr),
           true, "", xnprfNone);
  d.Object(TXNDBObjectSearchInfo::CreateEx(&d.Data(), kSearchBox), true);
  // Passed by address below, so they live in the function's scope and stay valid until the
  // document has been stored.
  TXnFieldStyle date, time;
  date.FFieldQueryType = xnfqDATE;
  time.FFieldQueryType = xnfqTIME;
  d.Para(xnprfP, "Assembled by lumgate from stored objects on ", "footer");
  // With `start` false the field stays inside the sentence begun above, between its runs of text.
  d.Object(TXnQueryField::CreateEx(&d.Data(), &date, nullptr, nullptr, nullptr), false);
  d.Run(" at ");
  d.Object(TXnQueryField::CreateEx(&d.Data(), &time, nullptr, nullptr, nullptr), false);
  d.Run(".");
  return d.Stored();
}

// --- The style set -------------------------------------------------------------

struct Rule {
  std::string selector;  // ".class" or a tag
  TXnHtmlFontStyle declarations;
};

std::vector<Rule> StyleRules() {
  std::vector<Rule> rules;
  // The returned reference points into the vector, and the next call may move the elements. Each
  // rule must therefore be filled in completely before the next one is added, as the blocks below
  // do.
  auto add = [&rules](std::string selector) -> TXnHtmlFontStyle& {
    rules.push_back({std::move(selector), TXnHtmlFontStyle()});
    return rules.back().declarations;
  };
  TXnHtmlFontStyle& logo = add(".logo");
  logo.BoxMarAll = false;
  logo.BoxMarTop = "8";
  logo.BoxMarRight = logo.BoxMarBottom = logo.BoxMarLeft = "0";
  TXnHtmlFontStyle& footer = add(".footer");
  footer.FontSize = "80";
  footer.SizeMeasure = xnsmPERCENT;
  footer.FontColor = "#666666";
  TXnHtmlFontStyle& path = add(".path");
  path.FontFamily = {"Courier New", "monospace"};
  path.BackgroundColor = "#EEE8DA";
  TXnHtmlFontStyle& emph = add(".emph");
  emph.FontWeight = "bold";
  TXnHtmlFontStyle& body = add("body");
  body.FontFamily = {"Georgia", "Times New Roman", "serif"};
  body.FontColor = "#222222";
  // The margin is given as the top value alone with BoxMarAll set, while the padding clears
  // BoxPadAll and names each side.
  body.BoxMarAll = true;
  body.BoxMarTop = "0";
  body.BoxPadAll = false;
  body.BoxPadTop = "56";
  body.BoxPadRight = "40";
  body.BoxPadBottom = "20";
  body.BoxPadLeft = "40";
  TXnHtmlFontStyle& h1 = add("h1");
  h1.FontColor = "#28466E";
  h1.FontWeight = "normal";
  TXnHtmlFontStyle& h2 = add("h2");
  h2.FontColor = "#28466E";
  h2.FontSize = "120";
  h2.SizeMeasure = xnsmPERCENT;
  return rules;
}

// The style set text as the style editor writes it: the header naming the
// selectors, then one block per rule in the tag form of its declarations.
std::string StyleSetText() {
  TXnTagUtils tags;
  TXnWebColor colors;
  std::string header = "<css", blocks;
  int count = 0;
  // The loop keeps the returned vector alive, so `form` can hold the address of a rule's
  // declarations for the length of one pass.
  for (Rule& rule : StyleRules()) {
    TXnTagFontStyle form;
    form.SetTagUtils(&tags);
    form.SetWebColor(&colors);
    form.SetHtmlFontStyle(&rule.declarations);
    // The block is named without the dot while the header keeps it: ".logo" gives the header entry
    // c0=".logo" and the block name "logo". A class and a tag of the same name, such as ".h1" and
    // "h1", would share a block name and must not both be used.
    const std::string name = rule.selector[0] == '.' ? rule.selector.substr(1) : rule.selector;
    header += " c" + std::to_string(count++) + "=\"" + rule.selector + "\"";
    blocks += form.StyleToTag(name);
  }
  // The count can be written only after the loop, which is why header and blocks are collected
  // apart. The seven rules give entries c0 to c6 and count="7".
  return header + " count=\"" + std::to_string(count) + "\" />" + blocks;
}

// --- The menu and its look -------------------------------------------------------

std::string MenuText() {
  // `place` is the position in the tree, "2_1" being the first entry under "2". `subs` is kept by
  // hand and must match the entries below it: About has 2, for "2_1" and "2_2".
  struct Entry {
    const char* place;
    const char* caption;
    int page;
    int subs;
  };
  const Entry entries[] = {{"1", "Home", kHome, 0},
                           {"2", "About", kAbout, 2},
                           {"2_1", "This demo", kAbout, 0},
                           {"2_2", "What is new", kNews, 0},
                           {"3", "News", kNews, 0}};
  std::string text;
  for (const Entry& e : entries) {
    TXnWebJSMenuItem item;
    item.ItemPlace = e.place;
    item.Caption = e.caption;
    // The link is a placeholder holding the page id, <#pid=2> for About, so the menu text contains
    // no address.
    item.URL = "<#pid=" + std::to_string(e.page) + ">";
    item.SubElement = e.subs;
    // An underscore marks a submenu entry: "2" becomes 110 wide and 24 high, "2_1" becomes 170
    // wide and 22 high.
    const bool top = std::string(e.place).find('_') == std::string::npos;
    item.Height = top ? 24 : 22;
    item.Width = top ? 110 : 170;
    item.LinkType = xnlkPage;
    // Each packed entry ends its line, the last one included.
    text += TXnWebJSMenuItems::PackMenuItem(item) + "\r\n";
  }
  return text;
}

std::string MenuThemeText() {
  using V = TXnWebJSMenuThemeValues;
  TXnWebJSMenuThemeVar theme;
  const int blue = Rgb(0x28, 0x46, 0x6E), paper = Rgb(0xF7, 0xF4, 0xEC), gold = Rgb(0xF2, 0xB6, 0x32);
  const int white = Rgb(0xFF, 0xFF, 0xFF), border = Rgb(0x1B, 0x31, 0x50);
  // One loop can set these because each is an int member of the theme values; members of another
  // type need a Set call of their own, as below.
  for (auto [member, value] : std::initializer_list<std::pair<int V::*, int>>{
           {&V::LowBgColor, blue}, {&V::LowSubBgColor, paper}, {&V::HighBgColor, gold},
           {&V::HighSubBgColor, gold}, {&V::FontLowColor, white}, {&V::FontSubLowColor, blue},
           {&V::FontHighColor, blue}, {&V::FontSubHighColor, blue}, {&V::BorderColor, border},
           {&V::BorderSubColor, border}, {&V::FontSize, 9}, {&V::ChildOverlap, 0}, {&V::ChildVerticalOverlap, 0},
           {&V::StartTop, 12}, {&V::StartLeft, 40}, {&V::LeftPaddng, 6}, {&V::TopPaddng, 3},
           {&V::DissapearDelay, 600}}) {
    theme.Set(member, value);
  }
  for (auto member : {&V::BorderBtwnElmnts, &V::FontBold, &V::ShowArrow}) theme.Set(member, true);
  theme.Set(&V::MenuTextCentered, xnmhaCenter);
  theme.Set(&V::FontFamily, std::vector<std::string>{"Verdana", "Arial"});
  theme.Set(&V::ImgTri, TXnWebJSMenuImage{-1, "", 5, 10});
  theme.Set(&V::ImgTriDown, TXnWebJSMenuImage{-1, "", 10, 5});
  theme.Set(&V::ImgTriLeft, TXnWebJSMenuImage{-1, "", 5, 10});
  return theme.PackVars();
}

// --- Writing -------------------------------------------------------------------

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the picture bytes unchanged where text mode would translate line ends. An
  // empty file gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One value of an object's data string.
struct Value {
  // Only the pointer is kept, so the tag must be a literal or outlive the list. The value must
  // hold what `type` says: bool for booleans, int for integers, std::string for strings, string
  // lists and streams. Literals and enum ids are converted explicitly where the lists are written.
  const char* tag;
  TXnDMFType type;
  TXnDFMValue value;
};

// The site's one language for the data-binding manager.
class SiteLanguage : public TXnLangListSource {
 public:
  int LangCount() const override { return 1; }
  // With a count of one the only index is 0, so the argument is ignored.
  std::string LangLabel(int) const override { return kLanguage; }
};

// Carries the state of one run: the folders made so far, the last queue number of each kind and
// the helpers lent to the data managers. The blob exchange is shared, and its current preset stays
// as the last user left it, so Wire, Store and the picture loop each choose theirs before saving.
class Writer {
 public:
  Writer(TXnRun& run, DemoSiteSettings settings) : run_(run), settings_(std::move(settings)) {
    blob_.SetXnRun(&run_);
    // The presets have to be in place before SetParamsFromIndex can pick one by number.
    blob_.SetParamsCollection(StandardBlobPresets());
    used_.SetXnRun(&run_);
  }

  void Write() {
    // Ids are fixed: over an existing site every insert would fail.
    if (SelectCount("select count(*) from rtree") != 0) {
      // SelectCount answers -1 when the table cannot be read, so that case stops here as well,
      // before anything is written.
      throw std::runtime_error("the database already holds objects; the demo site needs an empty one");
    }
    Site();
    // Writes a text in three steps: its row, its data, then a link saying that the text uses the
    // style set. The link is recorded although the style set gets its own row only after the
    // texts.
    const auto text = [this](int id, const char* name, const std::string& document) {
      Item(id, "htmobjtext", name);
      Save(id, "htmobjtext", {{"data", xndmStream, document}});
      used_.SetUsed("csstext", kStyleSet, id);
    };
    text(kHomeText, "Home text", HomeText());
    text(kAboutText, "About text", AboutText());
    text(kNewsText, "News text", NewsText());
    text(kSearchText, "Search results text", SearchText());
    text(kFooterText, "Footer", FooterText());

    Item(kStyleSet, "htmobjcss", "demo.css");
    // The style set is one finished text rather than a list of tagged values, so it goes through
    // Store and not Save. The menu and its theme do the same.
    Store(kStyleSet, "htmobjcss", kDataStringPreset, StyleSetText());

    Item(kDescription, "htmetadesc", "description");
    Save(kDescription, "htmetadesc", {{"desc", xndmfString, std::string("A small site served by the Lumenforge page server")}});
    Item(kKeywords, "htmetakeyw", "keywords");
    Save(kKeywords, "htmetakeyw", {{"keyw", xndmfStrings, std::string("Lumenforge\r\ndemo")}});

    ListItem(kMenu, "menujsitems", "main menu", "0");
    Store(kMenu, "menujsitems", kDataStringPreset, MenuText());
    ListItem(kMenuTheme, "menutmpl", "blue bar", "0");
    Store(kMenuTheme, "menutmpl", kDataStringPreset, MenuThemeText());

    Item(kPaper, "htmlback", "paper");
    std::vector<Value> paper = {{"color", xndmfInteger, Rgb(0xF7, 0xF4, 0xEC)},
                                {"repeat", xndmfString, std::string("repeat-x")},
                                {"img", xndmfInteger, 0}};
    for (const char* margin : {"left", "leftm", "right", "rightm", "top", "topm", "bottom", "bottomm"}) {
      paper.push_back({margin, xndmfInteger, -1});
    }
    Save(kPaper, "htmlback", paper);

    for (auto [id, name, file] : {std::tuple{kLogo, "logo", "logo.jpg"}, {kLogoLit, "logo lit", "logo-lit.jpg"}}) {
      Item(id, "htmobjimg", name);
      const std::string bytes = ReadFile(settings_.pictures_dir + "/" + file);
      // Chosen anew for each picture, because the objects saved before and after use the data
      // string preset on the same exchange.
      blob_.SetParamsFromIndex(kPicturePreset);
      // The bytes are passed by address, unlike in Store, so the loop carries out Store's steps
      // itself.
      blob_.SaveBlobToBase("htmobjimg", id, true, &bytes);
      Versioned(id, "htmobjimg");
    }

    ListItem(kSearchResults, "searcht", "search results", "");
    Save(kSearchResults, "searcht", SearchTemplateValues());
    Item(kSearchBox, "search", "search box");
    Save(kSearchBox, "search",
         {{"cssid", xndmfInteger, 0}, {"fieldclass", xndmfString, std::string()},
          {"buttonclass", xndmfString, std::string()}, {"searchtmplid", xndmfInteger, int{kSearchResults}},
          {"buttontext", xndmfString, std::string("Search")}, {"fieldwidth", xndmfInteger, 24},
          {"imgid", xndmfInteger, 0}, {"imgwidth", xndmfInteger, 1}, {"imgheight", xndmfInteger, 1},
          {"butlay", xndmfInteger, 1}, {"butindent", xndmfInteger, 5}, {"butalt", xndmfString, std::string()},
          {"buttitle", xndmfString, std::string()}});

    // Pages come last: by now the texts, menu, theme, background and meta tags they link to all
    // have their rows.
    Page(kHome, "Home", kHomeText);
    Page(kAbout, "About", kAboutText);
    Page(kNews, "News", kNewsText);
    Page(kSearchPage, "Search", kSearchText);
  }

 private:
  // The site record: its name, language and publishing address.
  void Site() {
    // The preferences are read from an existing record, so a bare row goes in first. Loading,
    // changing a few fields and applying then leaves the other preferences as Load gave them.
    Row(kSite, "site", "0", "Lumenforge demo", "site", "", 0, 1, 0);
    TXnDataFrameManager manager;
    WirePreferenceManager(manager, run_, tags_, blob_, splitter_, warn_);
    TXnSitePreferences preferences(manager, tags_);
    TXnSitePrefs prefs;
    if (!preferences.Load(prefs)) throw std::runtime_error("the site record cannot be read back");
    prefs.Domain = settings_.domain;
    prefs.ServerPath = settings_.server_path;
    prefs.Langs = {{kLanguage, kCharset, true}};
    if (!preferences.Apply(prefs)) throw std::runtime_error("the site record: " + preferences.LastError());
  }

  // A row of `rtree`; version 0 until the object's first save.
  void Row(int id, const std::string& label, const std::string& parent, const std::string& name,
           const std::string& type, const std::string& status, int level, int queue, int vers) {
    // `parent` goes in unquoted so that it can be a number or the word NULL. The texts go through
    // GetEscapeString, which also has to supply the quotes, as none are written here.
    run_.SetUpdateMode("insert into rtree (id,label,id_fk_rtree,name,type,sst,level,queue,vers) values (" +
                       std::to_string(id) + "," + run_.GetEscapeString(label) + "," + parent + "," +
                       run_.GetEscapeString(name) + "," + run_.GetEscapeString(type) + "," +
                       run_.GetEscapeString(status) + "," + std::to_string(level) + "," + std::to_string(queue) +
                       "," + std::to_string(vers) + ")");
    // The insert is confirmed by reading the row back. A failed query counts as -1 and throws too.
    if (SelectCount("select count(*) from rtree where id = " + std::to_string(id)) != 1) {
      throw std::runtime_error("object " + std::to_string(id) + " (" + name + ") was not written");
    }
  }

  // An object of a tree kind, in its kind's root folder under the site.
  void Item(int id, const std::string& type, const std::string& name) {
    auto [folder, inserted] = folders_.try_emplace(type, 0);
    if (inserted) {
      const TXnTreeObjectKind* kind = FindTreeObjectKind(type);
      // An unknown type is a mistake in this program and not in the database, hence the different
      // exception.
      if (kind == nullptr) throw std::logic_error(type + " is no tree kind");
      // The new entry is already counted in the map, so one is taken off: the first kind gets 101
      // + 1 - 1 = 101 and queue 1, the second 102 and queue 2.
      folder->second = kFirstFolder + static_cast<int>(folders_.size()) - 1;
      // A folder has no data to save later, so it gets its status and version 1 at once, while an
      // object starts with an empty status and version 0.
      Row(folder->second, "folder", std::to_string(kSite), std::string(kind->RootFolderName), type, "0001", 0,
          static_cast<int>(folders_.size()), 1);
    }
    // A type not seen before starts at 0, so its first object gets queue 1; the five texts get 1
    // to 5. ListItem counts in the same map.
    Row(id, "item", std::to_string(folder->second), name, type, "", 1, ++queues_[type], 0);
  }

  // An object of a list kind: `parent` "0" or, for kinds kept without one,
  // empty (NULL).
  void ListItem(int id, const std::string& type, const std::string& name, const std::string& parent) {
    Row(id, "item", parent.empty() ? "NULL" : parent, name, type, "", 1, ++queues_[type], 0);
  }

  // Saves `values` as the object's data string, as its frame saves it.
  void Save(int id, const std::string& type, const std::vector<Value>& values) {
    TXnDataFrameManager manager;
    Wire(manager, type);
    for (const Value& v : values) manager.DataFrame().Add(v.tag, v.type);
    manager.GetDataFromBase(id);
    // Values are matched to the frame by position, not by tag. Both loops must run over the same
    // list in the same order.
    for (size_t i = 0; i < values.size(); ++i) manager.IsModif(static_cast<int>(i), values[i].value);
    Commit(manager, id);
  }

  // Saves a page: its values for the site's one language, and its links.
  void Page(int id, const std::string& name, int text) {
    Item(id, "htmlpage", name);
    // Each id in the meta list is followed by a semicolon, the last one too: "31;32;". The ids
    // given here appear again in the links recorded at the end, so the two must be changed
    // together.
    const std::vector<Value> values = {
        {"lang", xndmfString, std::string(kLanguage)}, {"statmonitor", xndmfBoolean, true},
        {"usepagename", xndmfBoolean, false},          {"sitestrucpage", xndmfInteger, -1},
        {"textpage", xndmfInteger, text},              {"meta", xndmfString, std::to_string(kDescription) + ";" + std::to_string(kKeywords) + ";"},
        {"menujpage", xndmfInteger, int{kMenu}},       {"menutpage", xndmfInteger, int{kMenuTheme}},
        {"backpage", xndmfInteger, int{kPaper}},       {"hscript", xndmfString, std::string()}};
    // Declared before the manager, which keeps a pointer to it, so that it is destroyed after the
    // manager.
    SiteLanguage language;
    TXnDataFrameManager manager;
    Wire(manager, "htmlpage");
    manager.LangList = &language;
    for (const Value& v : values) manager.DataFrame().Add(v.tag, v.type);
    manager.GetDataFromBase(id);
    // Brings the loaded data in line with the language list before the values are set for language
    // 0, the only one there is.
    manager.SincToLangList();
    for (size_t i = 0; i < values.size(); ++i) manager.IsModif(static_cast<int>(i), values[i].value, 0);
    Commit(manager, id);

    const TXnFieldLanguage en = XnFieldStringToLanguage("en");
    used_.SetUsed("textpage", text, en, id);
    used_.SetUsed("menujpage", kMenu, en, id);
    used_.SetUsed("menutpage", kMenuTheme, en, id);
    used_.SetUsed("backpage", kPaper, en, id);
    // A page has one text, menu, theme and background, each recorded with SetUsed. The two meta
    // tags share one kind of link, so each is added beside the other.
    used_.AddUsed("metapage", kDescription, en, id);
    used_.AddUsed("metapage", kKeywords, en, id);
  }

  // The manager is handed pointers to this object's members, so it must not outlive the Writer;
  // the callers keep it as a local variable.
  void Wire(TXnDataFrameManager& manager, const std::string& type) {
    manager.XnRun = &run_;
    manager.TagUtils = &tags_;
    manager.XnBlob = &blob_;
    manager.PartitionString = &splitter_;
    manager.ObjectType = type;
    // Decides the status stored with the data: "0002" when there is any, the same value Versioned
    // writes, and empty when there is none.
    manager.OnSetDataToBase = [](TXnDataFrameManager&, std::string& data, std::string& status) {
      status = data.empty() ? "" : "0002";
    };
    blob_.SetParamsFromIndex(kDataStringPreset);
  }

  void Commit(TXnDataFrameManager& manager, int id) {
    if (!manager.SetDataToBase()) {
      throw std::runtime_error("object " + std::to_string(id) + ": " + manager.LastError());
    }
  }

  // Stores `data` as the object's parts, as the frames that write their own
  // parts do, and raises its version.
  void Store(int id, const std::string& type, int preset, const std::string& data) {
    blob_.SetParamsFromIndex(preset);
    blob_.SaveBlobToBase(type, id, true, data);
    Versioned(id, type);
  }

  void Versioned(int id, const std::string& type) {
    // The statement has no where clause: the table, the id and the names of the id and version
    // columns are passed beside it. Given as plain SQL it would change the status of each row in
    // the table.
    run_.SetUpdateMode("update rtree set sst = '0002'", "rtree", id, "id", "vers");
    // Looks for the stored parts under the object's id and type. Long data may take several parts,
    // so the number itself does not matter.
    if (SelectCount("select count(*) from blb where id_fk_rtree = " + std::to_string(id) + " and label = " +
                    run_.GetEscapeString(type)) == 0) {
      throw std::runtime_error("object " + std::to_string(id) + ": nothing stored");
    }
  }

  int SelectCount(const std::string& sql) {
    auto rows = run_.ReadRows(sql);
    // -1 stands for a failed query or a result that is not a single row. A count is never
    // negative, so callers can tell it from a real answer.
    return rows && rows->RowCount() == 1 ? std::atoi(rows->Value(0, 0).c_str()) : -1;
  }

  std::vector<Value> SearchTemplateValues() const {
    // One helper for each value type keeps the declared type and the value held in step. A list is
    // a single string with its lines split by CR LF, so "tabformat" below has three entries.
    auto b = [](const char* tag, bool v) { return Value{tag, xndmfBoolean, v}; };
    auto i = [](const char* tag, int v) { return Value{tag, xndmfInteger, v}; };
    auto s = [](const char* tag, const char* v) { return Value{tag, xndmfString, std::string(v)}; };
    auto l = [](const char* tag, const char* v) { return Value{tag, xndmfStrings, std::string(v)}; };
    return {b("title", true), b("keywords", false), b("descr", false), b("text", true),
            b("allwords", true), b("anywords", false), b("exactphrase", false),
            b("numbersearchresult", true), b("uselimit", true), i("limit", 10), i("maxnavpage", 10),
            b("usestritemvariant", true), b("oprhorizline", true), l("variant", "&=pages\r\n&1=page"),
            l("tabformat", "width=100%\r\ncellpadding=6\r\ncellspacing=0"), s("previos", "Previous"),
            s("next", "Next"), s("found", "Found"), s("items", "Items"),
            s("norecords", "No record, corresponding to request!"), s("resultpages", "Search Results on pages:"),
            s("yoursearch", "You searched for:"), i("cssindex", -1), s("cssinfo", ""), s("cssnavigate", ""),
            s("cssnorecords", ""), s("csssearchstring", ""), s("csstext", ""), s("csstexthit", ""),
            s("csstitle", ""), s("csstitlehit", ""), s("cssurl", ""), i("hralign", -1), b("hrshadow", false),
            i("hrheight", 0), s("hrheightm", ""), i("hrwidth", 0), s("hrwidthm", ""), s("hrcolor", ""),
            b("oprtitle", true), b("oprtext", true), b("oprurl", true), b("oprinfo", true),
            b("opryoursearch", true), b("oprpoweredby", true), b("oprfound", true), b("oprmaxnavpage", true),
            i("pageoutindex", kSearchPage), s("cssmeta", ""), b("savesearch", false), i("imgprevn", 0),
            i("imgprevs", 0), i("imgprevd", 0), i("imgnextn", 0), i("imgnexts", 0), i("imgnextd", 0),
            i("imgvetalign", 2), i("imgindent", 10), i("imgwidth", 1), i("imgheight", 1), s("cssdesc", ""),
            s("cssnourl", "")};
  }

  // Borrowed, not owned: the blob exchange and the link records also hold its address, so it must
  // outlive the Writer.
  TXnRun& run_;
  DemoSiteSettings settings_;
  TXnTagUtils tags_;
  TXnBlobDataExchange blob_;
  TPartitionString splitter_;
  TXnUsed used_;
  TXnModifWarn warn_;
  std::map<std::string, int> folders_;  // root folder of each kind
  std::map<std::string, int> queues_;   // last queue number of each kind
};

}  // namespace

// Uses the caller's run as it is: its connection and settings must already be made.
void WriteDemoSite(TXnRun& run, const DemoSiteSettings& settings) { Writer(run, settings).Write(); }

void WriteDemoSite(TConnectParams& params, const DemoSiteSettings& settings) {
  TXnRun run;
  run.SetConnectParams(&params);
  run.SetUsePackRequest(false);
  run.SetUpperCaseTableName(false);
  // Tested after the settings and before any query, so that a failed connection is reported as
  // such and not as the failed count that Write would meet first.
  if (!run.TestConnection()) {
    throw std::runtime_error("cannot connect to database " + params.GetParameterForName("database", ""));
  }
  Writer(run, settings).Write();
}

}  // namespace lumen
