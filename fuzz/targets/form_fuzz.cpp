// The output pages from any template and any cells.
// Parts: the template, cell texts (one a line, dealt out over the header
// fields and every table cell), control bytes (GIS rows, PVR rows, choices).
#include <string>

#include "format/page_files.h"
#include "fuzz_target.h"
#include "model/act_content.h"
#include "model/ref_list.h"
#include "output/form.h"
#include "util/strings.h"

namespace {

constexpr std::size_t kPageWidth = 74;

// Where the "@" runs of a line lie, and whether each is of a width a
// template may have (1 to 255).
struct Runs {
  std::vector<bool> in_run;
  bool all_fit = true;
};

Runs RunsOf(const std::string& line) {
  Runs r;
  r.in_run.assign(line.size(), false);
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] != '@') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < line.size() && line[j] == '@') r.in_run[j++] = true;
    if (j - i > 255) r.all_fit = false;
    i = j;
  }
  return r;
}

}  // namespace

KW_FUZZ_TARGET(form) {
  const auto parts = kw::fuzz::Parts(data, size, 3);
  const std::string& control = parts[2];

  kw::ActContent act;
  act.table(kw::kGis).SetRowCount(1 + kw::fuzz::Control(control, 0) % 40);
  act.table(kw::kPvr).SetRowCount(1 + kw::fuzz::Control(control, 1) % 40);
  kw::SetupGrids(act);

  kw::Lists lists;
  lists.zak = kw::RefList({"ONE", "2=TWO", ""});
  lists.mesto = kw::RefList({"7=FIELD", "8=", "9"});
  lists.task = kw::RefList({"TASK", "x=y"});
  lists.sp = kw::RefList({"1.5=SP"});
  act.zak = static_cast<int>(kw::fuzz::Control(control, 2) % 5) - 1;
  act.mesto = static_cast<int>(kw::fuzz::Control(control, 3) % 5) - 1;
  act.task = static_cast<int>(kw::fuzz::Control(control, 4) % 4) - 1;
  act.sp = static_cast<int>(kw::fuzz::Control(control, 5) % 3) - 1;

  // Cell texts go to the header fields first, then to every cell in table order.
  const auto texts = kw::SplitLines(parts[1]);
  std::size_t next = 0;
  auto take = [&](std::string& into) {
    if (next < texts.size()) into = texts[next++];
  };
  for (std::string* field : {&act.num_act, &act.date_act, &act.num_skv, &act.num_party,
                             &act.name_party, &act.prostoi, &act.ost_in_skv, &act.brak})
    take(*field);
  for (auto& grid : act.tables)
    for (int r = 0; r < grid.rows() && next < texts.size(); ++r)
      for (int c = 0; c < grid.cols(); ++c) take(grid.At(c, r));

  KW_FUZZ_CHECK(kw::TemplateFieldValues(act, lists).size() == 152);

  // Page 1 is the template with its runs filled: line for line, and outside
  // the runs byte for byte. Runs of a width a template may have keep the
  // line's length.
  const auto lines = kw::SplitLines(parts[0]);
  const auto page1 = kw::BuildPage1(lines, act, lists);
  KW_FUZZ_CHECK(page1.size() == lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Runs runs = RunsOf(lines[i]);
    if (!runs.all_fit) continue;
    KW_FUZZ_CHECK(page1[i].size() == lines[i].size());
    for (std::size_t p = 0; p < lines[i].size(); ++p)
      if (!runs.in_run[p]) KW_FUZZ_CHECK(page1[i][p] == lines[i][p]);
  }

  // Page 2 never runs wider than its 74 characters, whatever the cells hold.
  const int pvr_rows = kw::CountPvrRows(act);
  KW_FUZZ_CHECK(pvr_rows >= 0 && pvr_rows <= act.table(kw::kPvr).rows() - 1);
  const auto page2 = kw::BuildPage2(act);
  for (const std::string& line : page2) KW_FUZZ_CHECK(line.size() <= kPageWidth);
  const auto all = kw::CombinedPages(page1, page2);
  KW_FUZZ_CHECK(all.size() == page1.size() + page2.size() + 3);
}
