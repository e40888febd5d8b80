// The session's own texts and what its commands share; private to the
// session's sources.
#pragma once

#include <string>
#include <string_view>

#include "util/cp1251.h"

namespace kw::session_detail {

using namespace kw::literals;

// Each text is a view of Windows-1251 bytes that _w builds at compile time, one byte per
// character, so size() counts characters. The bytes have static storage, so a view can be copied
// and kept freely. A character the code page cannot hold stops the build.
inline constexpr std::string_view kSaveFailed = "Ошибка при сохранении Акт-Наряда на диск !!!"_w;
inline constexpr std::string_view kNoSuchFolder = "Папка недоступна программе: "_w;
inline constexpr std::string_view kRelayInActs =
    "Программа печати не может работать в папке Акт-Нарядов: "_w;
inline constexpr std::string_view kNotExported = "Файл не прочитан и не скопирован: "_w;
inline constexpr std::string_view kBadNumber = "Недопустимый номер Акт-Наряда: "_w;
// "ё" (U+0451) lies outside the run U+0410 to U+044F, so it is converted through the table of the
// upper half, to 0xB8.
inline constexpr std::string_view kLinkedAct =
    "Папка Акт-Наряда - ссылка, программа её не удаляет: "_w;
inline constexpr std::string_view kDriveInActs =
    "Папка экспорта лежит в папке Акт-Нарядов, экспорт туда не делается: "_w;
inline constexpr std::string_view kNewActCaption = "Новый Акт-Наряд"_w;
inline constexpr std::string_view kNewActPrompt = "Введите номер"_w;
inline constexpr std::string_view kActChangedOnDisk =
    "Акт-Наряд изменён на диске другой программой после того, как он был здесь открыт или сохранён: "_w;
inline constexpr std::string_view kActGoneFromDisk =
    "Папки Акт-Наряда больше нет на диске (её удалила или переименовала другая программа): "_w;
inline constexpr std::string_view kDuplicate = "Темнота! Такой номер уже есть !"_w;
inline constexpr std::string_view kPrepare = "Подготовьте принтер для печати ..."_w;
inline constexpr std::string_view kPage1Gone =
    "1-я страница : ушла на печать ! После ее печати - нажмите Ok"_w;
inline constexpr std::string_view kAllGone = "Весь Акт-Наряд - слинял в принтер !"_w;
inline constexpr std::string_view kNotRemoved = "Ошибка при удалении каталога : "_w;
inline constexpr std::string_view kHasSubfolders =
    "Акт-Наряд не удален: в его папке есть вложенные папки : "_w;
inline constexpr std::string_view kRestoreCaption = "Восстановление Акт-Наряда"_w;
inline constexpr std::string_view kRestoreTaken = "Номер занят. Введите НОВЫЙ номер"_w;
inline constexpr std::string_view kNotRestored = "Акт-Наряд не восстановлен из корзины : "_w;
inline constexpr std::string_view kEmptyBinQuestion =
    "Очистить корзину? Удаленные Акт-Наряды будут потеряны безвозвратно."_w;
inline constexpr std::string_view kBinNotEmptied =
    "Не все Акт-Наряды удалось удалить из корзины."_w;
// Ends in a space, while the kSaved phrases below have none at either end; code that joins them
// has to supply the separators.
inline constexpr std::string_view kSavedAt = "Сохранено "_w;
inline constexpr std::string_view kSavedLeaving = "при выходе из поля"_w;
inline constexpr std::string_view kSavedButton = "кнопкой «Сохранить»"_w;
inline constexpr std::string_view kSavedCompose = "при формировании выходной формы"_w;
inline constexpr std::string_view kSavedRowDeleted = "при удалении строки"_w;
inline constexpr std::string_view kSavedPosition = "при правке должности"_w;

// FillRoster appends the count straight after the trailing space, and only when it is above zero.
inline constexpr std::string_view kRosterFilled =
    "Добавлено в список работников из Актов-Нарядов: "_w;
// Shown when the fill succeeds but adds nobody; a failed fill leaves the count at -1 and shows
// neither this text nor the one above.
inline constexpr std::string_view kRosterUpToDate =
    "В списке работников уже есть все, кто записан в Актах-Нарядах"_w;
// The match is by number when the row has one, and by name only when the number is empty.
inline constexpr std::string_view kRosterHasPerson = "Такой работник в списке уже есть"_w;
// Shown before the roster file is read, so a row without a name changes nothing.
inline constexpr std::string_view kRosterNoName =
    "В текущей строке нет Ф.И.О.: в список работников добавлять некого"_w;

// Makes an owning copy, which + can then extend with a number or another string. The bytes stay
// Windows-1251.
inline std::string S(std::string_view v) {
  return std::string(v);
}

// A folder name made from a typed number that both systems can hold and that
// stays inside the folder it is made in.
bool IsSafeFolderName(const std::string& name);

}  // namespace kw::session_detail
