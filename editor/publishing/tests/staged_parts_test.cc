// A save cut off while its new parts are staged leaves them beside the
// stored ones, with the same queue numbers. Every reader of stored parts
// must go on reading the stored object whole: the upload of each kind of
// object, and the template a text is built on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/publishing/publishing_families.h"
#include "editor/publishing/testing/local_site.h"
#include "foundation/blob_exchange.h"
#include "foundation/connect_params.h"
#include "foundation/hex_runtime.h"
#include "foundation/http_coder.h"
#include "foundation/run.h"
#include "platform/http/testing/recording_http_server.h"
#include "richtext/model/xn_data.h"
#include "stored_text.h"
#include "testing/db_cut_proxy.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

using F = TXnWebFamily;
using document_testing::Doc;

class StagedPartsTest : public ::testing::Test {
 protected:
  StagedPartsTest() {
    // The cut save reaches the server through the relay.
    const testing::DbEndpoint& server = db_.endpoint();
    cut_params_.AddParameter("hostname", server.host);
    cut_params_.AddParameter("port", std::to_string(proxy_.Port()));
    cut_params_.AddParameter("user_name", server.user);
    cut_params_.AddParameter("password", server.password);
    cut_params_.AddParameter("database", db_.name());
    cut_run_.SetConnectParams(&cut_params_);
    cut_run_.SetUsePackRequest(false);
    cut_run_.SetUpperCaseTableName(false);
    cut_exchange_.SetXnRun(&cut_run_);
    cut_exchange_.SetParamsCollection(StandardBlobPresets());
    server_.SetHandler([](const testing::RecordedRequest&) { return testing::ScriptedReply{}; });
  }

  // The stored parts of `id` (staged ones left out), in order.
  std::vector<std::string> Stored(int id) {
    std::vector<std::string> parts;
    for (const auto& row : db_.Query("select blb from blb where id_fk_rtree = " + std::to_string(id) +
                                     " and label not like '~%' order by queue"))
      parts.push_back(row[0]);
    return parts;
  }
  int Staged(int id) {
    return std::stoi(
        db_.Scalar("select count(*) from blb where id_fk_rtree = " + std::to_string(id) + " and label like '~%'"));
  }

  // Saves `value` over the parts `label` of `id` (with preset `preset`)
  // as the frames do, and cuts the connection at the last statement before
  // the new parts replace the stored ones: every new part is staged, the
  // stored ones are untouched. `stream` saves the bytes, else the text.
  void CutSaveWhileStaged(int id, const std::string& label, const std::string& value, int preset, bool stream) {
    const std::vector<std::string> old = Stored(id);
    ASSERT_GT(old.size(), 1u) << "the object must be stored in several parts";
    cut_exchange_.SetParamsFromIndex(preset);
    const auto save = [&](int at) {
      proxy_.CutAt(at);
      if (stream) {
        cut_exchange_.ReplaceBlobInBase(label, id, &value);
      } else {
        cut_exchange_.ReplaceBlobInBase(label, id, std::string_view(value));
      }
      const bool cut = proxy_.Down();
      proxy_.Up();
      return cut;
    };
    // Each cut save first clears what the one before left staged; the
    // first cut that finds the stored parts replaced is one too late.
    int at = 1;
    for (; at < 200; ++at) {
      ASSERT_TRUE(save(at)) << "the save ended before its parts replaced the stored ones";
      if (Stored(id) != old) break;
    }
    ASSERT_GT(at, 1);
    ASSERT_LT(at, 200);
    // Back to the stored object, then the cut at the last statement before.
    db_.Exec("delete from blb where id_fk_rtree = " + std::to_string(id));
    for (size_t q = 0; q < old.size(); ++q)
      db_.Exec("insert into blb (id_fk_rtree,label,blb,queue) values (" + std::to_string(id) + ",'" + label + "','" +
               old[q] + "'," + std::to_string(q + 1) + ")");
    ASSERT_TRUE(save(at - 1));
    ASSERT_EQ(Stored(id), old);
    ASSERT_GT(Staged(id), 1) << "the new parts were not staged";
  }

  // Uploads object `id` as the component of `family` does, and answers the
  // data the server received, its parts joined.
  std::string Upload(F family, int id) {
    server_.ClearRequests();
    TXnWebTalking c;
    services_.Bind(c, family, "127.0.0.1:" + std::to_string(server_.Port()), "secret");
    TXnPlainList web;
    c.WebList = &web;
    c.RepId = id;
    c.SetForeignKey(id);
    c.SetVersion(2);
    c.SetInName("Object");
    EXPECT_TRUE(c.Upld());
    std::map<int, std::string> parts;
    const TXnHttpCoder coder;
    for (const testing::RecordedRequest& r : server_.Requests()) {
      std::map<std::string, std::string> fields;
      for (size_t start = 0; start <= r.body.size();) {
        size_t end = r.body.find('&', start);
        if (end == std::string::npos) end = r.body.size();
        const std::string pair = r.body.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos) fields[pair.substr(0, eq)] = coder.HttpDecoder(pair.substr(eq + 1));
        start = end + 1;
      }
      if (fields.count("data") != 0) parts[std::stoi(fields["queue"])] = fields["data"];
    }
    std::string data;
    for (const auto& [queue, part] : parts) data += part;
    return data;
  }

  testing::ScratchDatabase db_;
  bool loaded_ = (testing::LoadLocalSchema(db_), true);
  LocalSite site_{db_};
  EditorServices services_{db_};
  testing::DbCutProxy proxy_{db_.endpoint().port};
  TConnectParams cut_params_;
  TXnRun cut_run_;
  TXnBlobDataExchange cut_exchange_;
  testing::RecordingHttpServer server_;
};

std::string Repeated(const std::string& piece, size_t size) {
  std::string out;
  while (out.size() < size) out += piece;
  return out;
}

std::string LongText(const char* word) {
  Doc d;
  for (int i = 0; i < 3000; ++i) d.Text(std::string(word) + " " + std::to_string(i) + " of a long text");
  return StoredDocument(d.data);
}

// Each kind of object uploaded after a save of it was cut off while staged:
// the server receives the stored object, as before the save.
TEST_F(StagedPartsTest, AnUploadSendsTheStoredObjectAndNoStagedPart) {
  constexpr int kMeta = 2;  // the text preset: no hex coding
  struct Case {
    const char* name;
    F family;
    const char* type;
    std::string old_value, new_value;
  };
  const Case cases[] = {
      {"template kept as it is stored", F::kHtmlMenuTmpl, "htmlmenutmpl", Repeated("<old template/>", 150000),
       Repeated("<NEW/>", 150000)},
      {"HTML code",
       F::kMisc,
       "htmmisccode",
       "<htmlcode>" + TXnHexRuntime::StringToHex(Repeated("<p>old code</p>", 80000)) + "</htmlcode><pl>0</pl>",
       "<htmlcode>" + TXnHexRuntime::StringToHex(Repeated("<b>NEW</b>", 80000)) + "</htmlcode><pl>0</pl>"},
      {"text", F::kText, "htmobjtext", LongText("Old"), LongText("New")},
  };
  int id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site_.Object(++id, c.type, c.name, c.old_value);
    const std::string before = Upload(c.family, id);
    ASSERT_FALSE(before.empty());
    CutSaveWhileStaged(id, c.type, c.new_value, kMeta, false);
    if (HasFatalFailure()) return;
    const std::string after = Upload(c.family, id);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << "the upload mixes staged parts in";
  }
}

// A text template's stored form as the text converter reads it after a cut
// save of the template.
TEST_F(StagedPartsTest, ATemplateIsReadWholeAfterACutSave) {
  const std::string old_text = LongText("Old");
  site_.Object(50, "tmplobjtext", "Frame", old_text);
  CutSaveWhileStaged(50, "tmplobjtext", LongText("New"), 2, false);
  ASSERT_FALSE(HasFatalFailure());
  std::string read;
  EXPECT_TRUE(XnReadObjectBlb(services_.run, 50, read));
  EXPECT_EQ(read.size(), old_text.size());
  EXPECT_TRUE(read == old_text) << "the template mixes staged parts in";
}

}  // namespace
}  // namespace lumen
