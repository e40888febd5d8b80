// Dialogs answered from a script, recording everything shown.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "session/dialogs.h"

namespace kw::test {

class ScriptedDialogs : public Dialogs {
 public:
  // What was shown, in order, as "kind: text" (kinds: message, error, confirm,
  // input, folder, save, pdf, beep, disk). Texts stay Windows-1251.
  std::vector<std::string> shown;
  // Answers in order; an empty queue answers Cancel (and false for Confirm).
  std::deque<bool> confirms;
  std::deque<std::optional<std::string>> inputs;
  std::deque<std::optional<std::string>> folders;
  std::deque<std::optional<std::string>> save_files;
  std::deque<std::optional<std::string>> pdf_files;
  // Answers to ChangedOnDisk ("disk: " and the text); an empty queue: not now.
  std::deque<DiskChoice> disk_choices;

  void Message(const std::string& text) override { shown.push_back("message: " + text); }
  void ErrorMessage(const std::string& text) override { shown.push_back("error: " + text); }
  bool Confirm(const std::string& text) override {
    shown.push_back("confirm: " + text);
    if (confirms.empty()) return false;
    bool answer = confirms.front();
    confirms.pop_front();
    return answer;
  }
  std::optional<std::string> Input(const std::string& caption, const std::string& prompt,
                                   const std::string& preset) override {
    shown.push_back("input: " + caption + "|" + prompt + "|" + preset);
    return Pop(inputs);
  }
  std::optional<std::string> ChooseFolder(const std::string& start) override {
    shown.push_back("folder: " + start);
    return Pop(folders);
  }
  std::optional<std::string> ChooseSaveFile() override {
    shown.push_back("save: ");
    return Pop(save_files);
  }
  std::optional<std::string> ChoosePdfFile() override {
    shown.push_back("pdf: ");
    return Pop(pdf_files);
  }
  void Beep() override { shown.push_back("beep: "); }
  DiskChoice ChangedOnDisk(const std::string& text) override {
    shown.push_back("disk: " + text);
    if (disk_choices.empty()) return DiskChoice::kNotNow;
    const DiskChoice answer = disk_choices.front();
    disk_choices.pop_front();
    return answer;
  }

  // Messages and errors only, without their kind.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& s : shown) {
      if (s.rfind("message: ", 0) == 0) out.push_back(s.substr(9));
      if (s.rfind("error: ", 0) == 0) out.push_back(s.substr(7));
    }
    return out;
  }

 private:
  static std::optional<std::string> Pop(std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
  }
};

}  // namespace kw::test
