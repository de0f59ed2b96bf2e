// `quarnfield gui` and `quarnfield run --screenshot`: the commands that need the desktop front end.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/run_command.h"

namespace qf::app {

extern const char* const kGuiUsage;

//! `quarnfield gui [--db PATH] [--demo N]`: opens the demo host's main window on the database
//! (created with N demo persons on first start). Returns the exit status.
int gui_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

//! The database the demo host uses without --db: ./demo.db when it exists, else
//! $XDG_DATA_HOME/quarnfield/demo.db (~/.local/share/quarnfield/demo.db).
std::string default_demo_db();

//! `quarnfield run` with --screenshot: the same run and the same output, plus a PNG of the dialog
//! rendered on Qt's offscreen platform (unless QT_QPA_PLATFORM says otherwise). Exit status as
//! run_dialog's; 1 also when the picture cannot be written.
int run_with_screenshot(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace qf::app
