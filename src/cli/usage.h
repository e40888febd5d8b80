// What actorder says about its arguments (UTF-8): the usage text that --help
// prints and every argument error, in Russian like the rest of the program.
#pragma once

#include <ostream>
#include <string>

namespace kw::cli {

// UTF-8 text, unlike the "_w" literals elsewhere in the program, which are Windows-1251. The
// adjacent literals join into one string with nothing added between them, so each piece carries
// its own "\n"; the register and timesheet lines run over two pieces and rely on the blank that
// ends the first. The defaults and exit codes described here are plain words: a change in the
// code's behaviour has to be repeated in them by hand.
inline constexpr const char* kUsageText =
    "Использование:\n"
    "  actorder [--program-folder ПАПКА] new НОМЕР\n"
    "  actorder [--program-folder ПАПКА] save [--compact] ПАПКА_АКТА\n"
    "  actorder [--program-folder ПАПКА] compose ПАПКА_АКТА\n"
    "  actorder [--program-folder ПАПКА] show [--json] ПАПКА_АКТА\n"
    "  actorder [--program-folder ПАПКА] copy ПАПКА_АКТА НОМЕР\n"
    "  actorder [--program-folder ПАПКА] export ПАПКА_АКТА ДИСК НОМЕР\n"
    "  actorder [--program-folder ПАПКА] delete ПАПКА_АКТА\n"
    "  actorder [--program-folder ПАПКА] restore НОМЕР\n"
    "  actorder [--program-folder ПАПКА] bin [--empty]\n"
    "  actorder [--program-folder ПАПКА] roster\n"
    "  actorder [--program-folder ПАПКА] register [--from ДД.ММ.ГГГГ] [--to ДД.ММ.ГГГГ] "
    "[--json|--csv|--xlsx ФАЙЛ]\n"
    "  actorder [--program-folder ПАПКА] timesheet|works --from ДД.ММ.ГГГГ --to ДД.ММ.ГГГГ "
    "[--json|--csv|--xlsx ФАЙЛ]\n"
    "  actorder --help\n"
    "\n"
    "new      создать Акт-Наряд и напечатать его папку\n"
    "save     загрузить и сохранить папку (--compact: как кнопка \"Сохранить\")\n"
    "compose  сформировать выходную форму (Act-1.txt, Act-2.txt)\n"
    "show     показать Акт-Наряд текстом или в JSON\n"
    "copy     скопировать в новый Акт-Наряд\n"
    "export   экспортировать на диск под номером\n"
    "delete   удалить в корзину (без вопросов)\n"
    "restore  вернуть из корзины последний удаленный Акт-Наряд с этим номером;\n"
    "         если номер занят - под следующим свободным номером\n"
    "bin      список корзины; --empty очищает ее\n"
    "roster   дополнить список работников (!SYS/LSostav.txt) составом из Актов-Нарядов\n"
    "register, timesheet, works  реестр, табель и сводка работ за период;\n"
    "         --xlsx ФАЙЛ сохраняет их книгой Excel (сводка работ - лист на заказчика)\n"
    "\n"
    "Папка программы - папка самого actorder, если не указана --program-folder.\n"
    "Коды выхода: 0 - выполнено, 1 - не папка Акт-Наряда, отказ или ошибка записи,\n"
    "2 - неверные аргументы.\n";

// The argument errors.
inline constexpr const char* kUnknownCommand = "неизвестная команда ";
// The trailing blank makes this a prefix: the option is appended directly, as in "неизвестный ключ
// --foo". Usage puts no separator of its own between the parts.
inline constexpr const char* kUnknownOption = "неизвестный ключ ";
inline constexpr const char* kUnknownArgument = "лишний аргумент ";
inline constexpr const char* kWrongCount = "неверное число аргументов команды ";
inline constexpr const char* kNoSuchFolder = "нет такой папки: ";
inline constexpr const char* kNoSuchProgramFolder = "нет такой папки программы: ";
inline constexpr const char* kNotCp1251 = "аргумент нельзя записать в кодировке Windows-1251";
// For a folder the user named; the next text covers the program's own folder, where the way out is
// to name another one.
inline constexpr const char* kProgramFolderNotCp1251 =
    "папку программы нельзя записать в кодировке Windows-1251";
inline constexpr const char* kOwnFolderNotCp1251 =
    "имя папки самой программы нельзя записать в кодировке Windows-1251; "
    "укажите папку программы ключом --program-folder";
inline constexpr const char* kNotActFolder = "не папка Акт-Наряда: ";
inline constexpr const char* kOneFormat = "укажите только один из ключей --json, --csv и --xlsx";
// The leading blank makes this a suffix: the option goes in front, as in "--xlsx требует имя
// файла".
inline constexpr const char* kNeedsFile = " требует имя файла";
inline constexpr const char* kNeedsDate = " требует дату";
inline constexpr const char* kNotADate = "не дата: ";
// Also a suffix, but it follows a command name, such as timesheet, for which the usage text shows
// both dates as required.
inline constexpr const char* kNeedsPeriod = " требует --from и --to";
inline constexpr const char* kFromAfterTo = "--from позже, чем --to";
inline constexpr const char* kNotInBin = "в корзине нет Акт-Наряда с номером ";

// The same 2 that the last line of kUsageText promises for wrong arguments; change both together.
inline constexpr int kUsageExit = 2;

// "actorder: " and the reason (when given), then the usage; the usage exit code.
inline int Usage(std::ostream& err, const std::string& why = {}) {
  // An empty reason leaves out the whole line, prefix included, so the output is then the usage
  // text alone.
  if (!why.empty()) err << "actorder: " << why << '\n';
  // No line end is added because kUsageText already ends with one.
  err << kUsageText;
  return kUsageExit;
}

}  // namespace kw::cli
