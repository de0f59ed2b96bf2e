// Headless services: scripted answers, recorded calls, JSON events.
#include "app/headless_services.h"

namespace qf::app {

// Maps a value to JSON by its type: Null becomes null, Long an integer, Number and Decimal a
// double, Boolean true or false, and every other type its to_text form.
Json to_json(const rt::Value& v) {
  switch (v.type()) {
    case rt::Type::Null: return nullptr;
    case rt::Type::Long: return v.as_long();
    case rt::Type::Number:
    case rt::Type::Decimal: return v.to_double();
    case rt::Type::Boolean: return v.as_bool();
    default: return v.to_text();
  }
}

// An array is checked before an object, so an argument holding both comes out as the array; with
// neither, the plain value is converted.
Json to_json(const rt::Argument& a) {
  if (a.array) {
    Json arr = Json::array();
    for (const rt::Value& v : *a.array) arr.push_back(to_json(v));
    return arr;
  }
  if (a.object) {
    Json obj = Json::object();
    for (const auto& [key, value] : a.object->properties()) obj[key] = to_json(value);
    return obj;
  }
  return to_json(a.value);
}

// dump(-1) writes one line with no indentation, and ensure_ascii false keeps UTF-8 as is.
std::string json_line(const Json& event) { return event.dump(-1, ' ', false, Json::error_handler_t::replace); }

int HeadlessServices::messagebox(const rt::MessageBoxRequest& request) {
  int answer;
  // Queued answers are used first, oldest first; once none are left, an OK-only box gets 1 and any
  // other box its default button.
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else {
    answer = request.buttons == rt::Buttons::Ok ? 1 : request.default_button;
  }
  // Emitted after the answer is chosen, so the recorded answer is the one returned.
  emit_(Json{{"event", "messagebox"}, {"title", request.title}, {"text", request.text}, {"answer", answer}});
  return answer;
}

int HeadlessServices::browse_folder(const std::string& prompt, std::string& folder) {
  std::optional<std::string> chosen;
  // A queued nullopt is used up like a folder but counts as a cancel: the event gets answer 0 and
  // the folder argument is left as the caller passed it.
  if (!folders_.empty()) {
    chosen = folders_.front();
    folders_.pop_front();
  }
  Json e{{"event", "folder"}, {"prompt", prompt}};
  if (chosen) {
    folder = *chosen;
    e["answer"] = 1;
    e["folder"] = *chosen;
  } else {
    e["answer"] = 0;
  }
  emit_(e);
  return chosen ? 1 : 0;
}

void HeadlessServices::show_help(const std::string& file, const std::string& topic) {
  emit_(Json{{"event", "help"}, {"file", file}, {"topic", topic}});
}

void HeadlessServices::status_text(const std::string& text) { emit_(Json{{"event", "status"}, {"text", text}}); }

void HeadlessServices::run_modal(rt::Window& window) {
  // Without a driver this returns at once and the window stays open.
  if (driver_) driver_(window);
}

void HeadlessServices::window_closed(rt::Window& window) {
  Json e{{"event", "close"}, {"window", window.class_name()}};
  // A window with no close value is reported with "value": null.
  e["value"] = window.close_value() ? to_json(*window.close_value()) : Json(nullptr);
  emit_(e);
}

void HeadlessServices::runtime_error(int number) { emit_(Json{{"event", "error"}, {"number", number}}); }

void HeadlessServices::trace(const std::string& text, int status) {
  emit_(Json{{"event", "trace"}, {"text", text}, {"status", status}});
}

void HeadlessServices::connection_lost(const std::string& control, const std::string& message) {
  emit_(Json{{"event", "connection_lost"}, {"control", control}, {"text", message}});
}

void HeadlessServices::rows_locked(const std::string& control, const std::string& message) {
  emit_(Json{{"event", "rows_locked"}, {"control", control}, {"text", message}});
}

}  // namespace qf::app
