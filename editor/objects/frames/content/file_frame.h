#pragma once

#include <cstdint>
#include <string>

#include "editor/objects/builder/data_frame.h"
#include "editor/objects/widgets/memory_stream.h"

class QLabel;
class QPushButton;

namespace lumen {

// A downloadable file object (Flash, PDF, archive, Word, Excel,
// PowerPoint, RTF, text). Its bytes are stored as its parts ("0002"), or,
// above the site's size limit, only its file name as a data string
// ("0003"); an object without content has no status.
class TFrWebObjFlash final : public TXnDataFrame {
 public:
  TFrWebObjFlash(TDM& dm, QWidget* pane);

  void SetFileType(const std::string& type) override;
  void Init() override;
  void AGetDataFromBase() override;
  void ASaveToBase() override;
  void AFileOpen();
  void AFileClear();
  void ASaveToFile();

  const std::string& Sst() const { return ssst_; }
  QLabel* SizeLabel() const { return size_; }
  QLabel* PathLabel() const { return path_; }
  QPushButton* OpenButton() const { return open_; }
  QPushButton* ClearButton() const { return clear_; }
  QPushButton* SaveToFileButton() const { return save_file_; }

 protected:
  std::string Status(const std::string& stored) const override;
  void BeforeCollect() override;

 private:
  void ShowPath(const std::string& text);
  void Modified();

  std::string type_;       // the row's type text
  int kind_ = 0;           // file kind 0..7
  std::string ssst_;       // the object's status as the next save writes it
  std::uintmax_t file_size_ = 0;
  TXnMemoryStream stream_;
  QLabel* size_;
  QLabel* path_;
  QPushButton* open_;
  QPushButton* clear_;
  QPushButton* save_file_;
};

}  // namespace lumen
