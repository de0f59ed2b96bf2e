// The services of a headless run: message boxes answered from a script of answers, the folder
// browser from a script of folders, help and the status line recorded, and a modal window driven by
// the next scripted actions. Every call is reported as one JSON object to an output callback, in the
// order it happens.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/services.h"
#include "runtime/window.h"

namespace qf::app {

using Json = nlohmann::ordered_json;

class HeadlessServices : public rt::Services {
 public:
  //! Receives every event as it happens.
  explicit HeadlessServices(std::function<void(const Json&)> emit) : emit_(std::move(emit)) {}

  //! Answers for the next message boxes, in order; without one: 1 for an OK box, else the default button.
  void queue_answer(int answer) { answers_.push_back(answer); }
  //! Folders for the next folder browsers; nullopt = the user cancels.
  void queue_folder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }
  //! Runs a modal window: called with the window, returns when it should stop (closed or no actions left).
  void set_modal_driver(std::function<void(rt::Window&)> driver) { driver_ = std::move(driver); }

  int messagebox(const rt::MessageBoxRequest& request) override;
  int browse_folder(const std::string& prompt, std::string& folder) override;
  void show_help(const std::string& file, const std::string& topic) override;
  void status_text(const std::string& text) override;
  void run_modal(rt::Window& window) override;
  void window_closed(rt::Window& window) override;
  void runtime_error(int number) override;
  void trace(const std::string& text, int status) override;
  //! {"event":"connection_lost","control":...,"text":...} instead of an error box.
  void connection_lost(const std::string& control, const std::string& message) override;
  //! {"event":"rows_locked","control":...,"text":...} instead of an error box.
  void rows_locked(const std::string& control, const std::string& message) override;

  void emit(const Json& event) { emit_(event); }

 private:
  std::function<void(const Json&)> emit_;
  std::deque<int> answers_;
  std::deque<std::optional<std::string>> folders_;
  std::function<void(rt::Window&)> driver_;
};

//! A value as JSON: null, string, number; dates as "yyyy-mm-dd".
Json to_json(const rt::Value& v);
//! An argument (close value, parameter) as JSON: a value, an array, or an object's fields.
Json to_json(const rt::Argument& a);
//! An event as one line of JSON (no newline). Never throws for the text it holds: bytes that are not
//! UTF-8 (typed by the user, read from the database) come out as U+FFFD.
std::string json_line(const Json& event);

}  // namespace qf::app
