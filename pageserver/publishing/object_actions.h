#pragma once

#include <string>
#include <string_view>

namespace lumen {

class TWebContext;
class TTagExpander;
class WebRequest;
class WebResponse;

// The addresses pages refer to: pictures ("/img"), downloadable objects
// ("/wobj"), style sheets ("/css"), header scripts ("/scr"), the favicon,
// the context's constant scripts ("/mm") and the menu data of a page's menu
// ("/jsmt"). Stored objects are sent as the joined bytes of their parts in
// queue order, exactly as stored; an id that is not a number or finds no
// rows gives the empty reply (an empty style sheet for "/css").
//
// Holds references only: `context` and `expander` must outlive it.
class TObjectActions {
 public:
  TObjectActions(TWebContext& context, TTagExpander& expander) : m_(context), x_(expander) {}

  void Img(const WebRequest& request, WebResponse& response);
  void Wobj(const WebRequest& request, WebResponse& response);
  void Css(const WebRequest& request, WebResponse& response);
  void Scripts(const WebRequest& request, WebResponse& response);
  void Favicon(const WebRequest& request, WebResponse& response);
  void MenuCommand(const WebRequest& request, WebResponse& response);
  void MenuTemplate(const WebRequest& request, WebResponse& response);

  // The menu data script of menu structure `struc_id` drawn with menu
  // template `tmpl_id`: "var NoOffFirstLineMenus=N;" (when the structure has
  // rows), the template's text, two line breaks and the items, whose links
  // carry the request's language. Ids must be decimal numbers.
  std::string GetMenuScript(const std::string& tmpl_id, const std::string& struc_id);

 private:
  // The first column of every row of `sql`, joined byte for byte; the first
  // row's second column goes to `second` when asked for.
  std::string JoinParts(const std::string& sql, std::string* second = nullptr);
  // Sends `bytes` with `type` and counts them as outgoing traffic.
  void Send(WebResponse& response, std::string bytes, const std::string& type);

  TWebContext& m_;
  TTagExpander& x_;
};

// The content type a picture's first bytes announce: GIF, JPEG, PNG, BMP,
// icon, WebP or TIFF; "application/octet-stream" for anything else.
std::string ImageContentType(std::string_view bytes);

}  // namespace lumen
