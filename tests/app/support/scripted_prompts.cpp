/*
 * Stands in for the dialogs of the program by recording each request and answering from queues
 * filled beforehand. A question first appends to shown, then takes the front answer of its own
 * queue; an empty queue raises unexpected and yields a fallback. Since each kind of question has a
 * separate queue, answers must be in order within a kind but not across kinds. inputText and
 * askText are the exception and share inputAnswers.
 */
#include "scripted_prompts.h"

#include <QPrinter>

namespace velmora::testing {

QStringList ScriptedPrompts::textsOf(const QString& kind) const {
  QStringList texts;
  for (const auto& entry : shown) {
    if (entry.kind == kind) {
      texts.push_back(entry.text);
    }
  }
  return texts;
}

QStringList ScriptedPrompts::messages() const {
  QStringList texts;
  for (const auto& entry : shown) {
    if (entry.kind == "information" || entry.kind == "error") {
      texts.push_back(entry.text);
    }
  }
  return texts;
}

// Answers not yet used stay queued and go to the next questions asked after this call.
void ScriptedPrompts::forget() {
  shown.clear();
  folderStarts.clear();
  saveStarts.clear();
  opened.clear();
  saveFilters.clear();
  unexpected = 0;
}

void ScriptedPrompts::information(QWidget*, const QString& text) {
  shown.push_back({"information", text});
}

void ScriptedPrompts::error(QWidget*, const QString& text) {
  shown.push_back({"error", text});
}

bool ScriptedPrompts::askYesNo(QWidget*, const QString& text) {
  shown.push_back({"question", text});
  if (yesNoAnswers.empty()) {
    // The counter is what tells this No from a scripted one, as both return false.
    ++unexpected;
    return false;
  }
  // Copied before pop_front, which destroys the element that front refers to.
  const bool answer = yesNoAnswers.front();
  yesNoAnswers.pop_front();
  return answer;
}

QString ScriptedPrompts::inputText(QWidget*, const QString&, const QString& prompt,
                                   const QString& defaultText) {
  shown.push_back({"input", prompt});
  if (inputAnswers.empty()) {
    ++unexpected;
    return defaultText;
  }
  const std::optional<QString> answer = inputAnswers.front();
  inputAnswers.pop_front();
  // A plain QString cannot say "cancelled", so nullopt gives the default just as kOffered does.
  // With the default "a", both give "a", while a scripted "b" gives "b".
  return answer && *answer != kOffered ? *answer : defaultText;
}

std::optional<QString> ScriptedPrompts::askText(QWidget*, const QString&, const QString& prompt,
                                                const QString& defaultText) {
  shown.push_back({"input", prompt});
  if (inputAnswers.empty()) {
    ++unexpected;
    return std::nullopt;
  }
  const std::optional<QString> answer = inputAnswers.front();
  inputAnswers.pop_front();
  // Only the marker is replaced by the default; nullopt passes through as a cancel, unlike in
  // inputText.
  if (answer && *answer == kOffered) {
    return defaultText;
  }
  return answer;
}

QString ScriptedPrompts::chooseFolder(QWidget*, const QString& title, const QString& startFolder) {
  shown.push_back({"folder", title});
  folderStarts.push_back(startFolder);
  if (folderAnswers.empty()) {
    ++unexpected;
    return {};
  }
  const QString answer = folderAnswers.front();
  folderAnswers.pop_front();
  return answer;
}

QString ScriptedPrompts::chooseOpenFile(QWidget*, const QString& title, const QString&,
                                        const QStringList&) {
  shown.push_back({"open", title});
  if (openAnswers.empty()) {
    ++unexpected;
    return {};
  }
  const QString answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

Prompts::SaveChoice ScriptedPrompts::chooseSaveFile(QWidget*, const QString& title,
                                                    const QString& startFolder,
                                                    const QStringList& filters) {
  shown.push_back({"save", title});
  saveStarts.push_back(startFolder);
  // Grows in step with saveStarts, so one index in both lists describes the same dialog.
  saveFilters.push_back(filters);
  if (saveAnswers.empty()) {
    ++unexpected;
    return {};
  }
  const SaveChoice answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

bool ScriptedPrompts::choosePrinter(QWidget*, QPrinter& printer) {
  shown.push_back({"print", QString()});
  if (printAnswers.empty()) {
    ++unexpected;
    return false;
  }
  const QString answer = printAnswers.front();
  printAnswers.pop_front();
  // A scripted cancel leaves the printer untouched and does not count as unexpected.
  if (answer.isEmpty()) {
    return false;
  }
  // Set outright, so that the output is PDF whatever suffix the path has.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(answer);
  return true;
}

std::optional<QColor> ScriptedPrompts::chooseColor(QWidget*, const QColor&) {
  shown.push_back({"color", QString()});
  if (colorAnswers.empty()) {
    ++unexpected;
    return std::nullopt;
  }
  const std::optional<QColor> answer = colorAnswers.front();
  colorAnswers.pop_front();
  return answer;
}

void ScriptedPrompts::openUrl(const QUrl& url) {
  opened.push_back(url);
}

}  // namespace velmora::testing
