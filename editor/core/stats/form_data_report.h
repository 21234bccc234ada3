#pragma once

#include <string>
#include <vector>

#include "editor/core/stats/stat_where.h"

namespace lumen {

class TXnRun;

// The lines one submission adds to the form report: a rule, the form's
// name, the mail failure when there was one, date and time, then one line
// per field row of the submitted table, and an empty line.
std::vector<std::string> FormDataMemo(const std::string& form_name, const std::string& date,
                                      const std::string& forms, const std::string& time);

// True when a submission matches `where` (reads one row at most).
bool FormDataHasData(TXnRun& run, const std::string& where);

// The whole report text over the submissions matching `where`, in id order;
// form names come from `names` in one statement ("" for a form deleted
// since).
std::vector<std::string> FormDataReportLines(TXnRun& run, TXnRun& names, const std::string& where);

// What form action `id` does, one line per action shown: a mail link
// ("Mailto: " and its name in double quotes), saving to the database
// ("Save To Database"), a result page ("Result Page: " and its name). An
// action whose object is gone, and every other kind, shows nothing.
std::vector<std::string> FormActionDetail(TXnRun& run, int id);

}  // namespace lumen
