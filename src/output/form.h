// The two output pages: page 1 from the template with anonymous "@" runs,
// page 2 built from the PVR and GIS tables.
#pragma once

#include <string>
#include <vector>

#include "model/act_content.h"
#include "model/ref_list.h"

namespace kw {

struct FieldValue {
  std::string text;
  int alignment = 0;  // 0 left, 1 centre
};

// Where the search for the next run begins: after the run filled last.
struct TemplateCursor {
  std::size_t line = 0;
  std::size_t pos = 0;
};

// Writes one value into the first "@" run on the page (at or after `cursor`
// when given, which then moves past the filled run); false when there is none.
bool FillTemplateField(std::vector<std::string>& page1, const std::string& value, int alignment,
                       TemplateCursor* cursor = nullptr);

// PVR data rows holding anything but blanks.
int CountPvrRows(const ActContent& act);

// The 152 values of page 1, in template order.
std::vector<FieldValue> TemplateFieldValues(const ActContent& act, const Lists& lists);

// Page 1 from the template's lines and the act-order.
std::vector<std::string> BuildPage1(std::vector<std::string> template_lines, const ActContent& act,
                                    const Lists& lists);
std::vector<std::string> BuildPage2(const ActContent& act);

// Lines prefixed with `margin` blanks (clamped to 0..255), as direct printing sends them.
std::vector<std::string> MarginedLines(const std::vector<std::string>& page, int margin);

}  // namespace kw
