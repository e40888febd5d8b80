/*
 * Words the add-entry question for each kind of list and turns the typed answer into the
 * upper-case form of an entry.
 */
#include "entry/list_entry.h"

#include "util/cp1251_table.h"
#include "util/strings.h"

namespace kw {

using namespace kw::literals;

ListEntryTexts ListEntryTextsOf(ListKind kind) {
  switch (kind) {
    case ListKind::kZak:
      return {"Новый заказчик"_w, "Такой заказчик в списке уже есть"_w};
    case ListKind::kMesto:
      return {"Новое Месторождение"_w, "Такое месторождение в списке уже есть"_w};
    case ListKind::kTask:
      return {"Новая Задача"_w, "Такая задача в списке уже есть"_w};
    case ListKind::kSp:
      break;
  }
  // kSp breaks out to here, so a value outside the enumerators gets a text too.
  return {"Новый Спуск-подъем в справочнике"_w, "Такой Спуско-Подъем в списке уже есть"_w};
}

std::string_view ListEntryPrompt() {
  return "Введите название"_w;
}

std::optional<std::string> ListEntryOf(std::string typed) {
  // Trimming comes first so that blanks alone count as empty.
  TrimBlanks(typed);
  if (typed.empty()) return std::nullopt;
  MakeUpper(typed);
  return typed;
}

}  // namespace kw
