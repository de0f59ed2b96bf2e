// What the runtime asks of its surroundings: message boxes, the folder browser, help, the status
// line, running a modal window, and reporting what happened (windows opened and closed, runtime
// errors, trace lines). The GUI implements it with real dialogs; headless runs with scripted answers.
#pragma once

#include <string>

namespace qf::rt {

class Window;

enum class Icon { Information, StopSign, Exclamation, Question, None };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct MessageBoxRequest {
  std::string title;
  std::string text;
  Icon icon = Icon::Information;
  Buttons buttons = Buttons::Ok;
  int default_button = 1;  //!< 1-based
};

//! Number of buttons a message box of this kind shows.
int button_count(Buttons b);

class Services {
 public:
  virtual ~Services() = default;
  //! Shows a modal message box; answers the 1-based number of the button chosen.
  virtual int messagebox(const MessageBoxRequest& request) = 0;
  //! The folder browser: 1 and the folder when confirmed, 0 when cancelled.
  virtual int browse_folder(const std::string& prompt, std::string& folder) = 0;
  //! Opens help at a topic.
  virtual void show_help(const std::string& file, const std::string& topic) = 0;
  //! Shows a text in the main window's status line.
  virtual void status_text(const std::string& text) = 0;
  //! Runs a modal window until it closes (or, headless, until the scripted actions run out).
  virtual void run_modal(Window& window) = 0;

  virtual void window_opened(Window& /*window*/) {}
  //! After the window's close value is set and before its destroy script runs.
  virtual void window_closed(Window& /*window*/) {}
  virtual void runtime_error(int /*number*/) {}
  virtual void trace(const std::string& /*text*/, int /*status*/) {}
  //! A DataWindow's retrieve failed because the database server could not be reached (the
  //! connection was lost and could not be made again). The scripts see only -1 and go on as if
  //! nothing was found, so the user is told here. The default shows an error box with the message.
  virtual void connection_lost(const std::string& control, const std::string& message);
  //! A DataWindow's update gave up waiting for rows another session holds locked. The scripts see
  //! only -1 and give their own message, so the user is told why here. The default shows an error
  //! box with the message.
  virtual void rows_locked(const std::string& control, const std::string& message);
};

}  // namespace qf::rt
