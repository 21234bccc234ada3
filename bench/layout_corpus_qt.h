#pragma once

// The layout benchmarks' corpus as a QTextDocument, built with QTextCursor
// in one edit block, for comparisons against Qt in the same run.

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <memory>
#include <vector>

#include "layout_corpus.h"

namespace lumen::layout_bench {

inline std::unique_ptr<QTextDocument> QtDocument(const std::vector<Paragraph>& corpus,
                                                 const char* face, int points) {
  auto doc = std::make_unique<QTextDocument>();
  doc->setDocumentMargin(0);
  QFont font(face);
  font.setPointSize(points);
  doc->setDefaultFont(font);
  QTextCharFormat plain, bold;
  plain.setFont(font);
  QFont b = font;
  b.setBold(true);
  bold.setFont(b);
  QTextCursor cursor(doc.get());
  cursor.beginEditBlock();
  bool first = true;
  for (const auto& p : corpus) {
    if (!first) cursor.insertBlock(QTextBlockFormat());
    first = false;
    if (p.list_item) cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText(QString::fromStdString(p.runs[0]), plain);
    cursor.insertText(QString::fromStdString(p.runs[1]), bold);
    cursor.insertText(QString::fromStdString(p.runs[2]), plain);
  }
  cursor.endEditBlock();
  return doc;
}

}  // namespace lumen::layout_bench
