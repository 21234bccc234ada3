#pragma once

#include <string>

namespace lumen {

class TConnectParams;
class TXnRun;

// Where the demo's editor site publishes to, and where its pictures lie.
struct DemoSiteSettings {
  std::string domain;        // host[:port] of the demo's lumgate
  std::string server_path;   // lumgate's path on that host, empty at the web root
  std::string pictures_dir;  // the folder holding logo.jpg and logo-lit.jpg
};

// Writes the demo site into an editor database that holds the tables of the
// editor's schema and no site yet: the site record with its language and
// publishing address, the object folders, and every object that the page
// server's demo (demo/site.sql) serves, under the same ids, with the links
// between them. Objects are written as the editor's frames save them: data
// strings through the data-binding manager, texts as rich-text documents,
// pictures and style sets as their frames store them, each with version 1.
//
// `run` must reach the database, wired as the data module wires its runner
// (one statement per run, table names as written). Throws std::runtime_error naming the object
// that could not be written.
void WriteDemoSite(TXnRun& run, const DemoSiteSettings& settings);

// The same on a runner of its own over `params`, wired as the data module
// wires its runner. Throws std::runtime_error when the database cannot be
// reached.
void WriteDemoSite(TConnectParams& params, const DemoSiteSettings& settings);

// The script of the demo's editor database: every local table, charset
// latin1, its user "webmaster" with `password`.
std::string DemoEditorSchema(const std::string& password);

// Where the demo's editor database lies, as a connection profile of the
// MySQL kind holds it.
struct DemoConnection {
  std::string host;
  std::string port;
  std::string database;
  std::string user;
  std::string password;
};

// Writes the connection profile `name` reaching `connection` into the
// editor's ini file `ini_path`, makes it the default and switches every band
// of the main window on, so that the editor opens on the demo with its trees
// in view.
void WriteDemoProfile(const std::string& ini_path, const std::string& name, const DemoConnection& connection);

}  // namespace lumen
