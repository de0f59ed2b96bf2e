// w_datasynchro: a response window of the host with three fields and two buttons. Its scripts run
// through the same entry contract as the dialog module's (ancestor w_response first, uo_button
// before the buttons' own).
//
// Saving writes the row with bound parameters in one unit on sqlca: UPDATE, or INSERT when the
// database has no row yet, then commit; a failure rolls back and says so. The port must be a whole
// number from 1 to 65535 and the server address must not be empty; the user may be left empty.
#include "host/w_datasynchro.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/parameter_globals.h"
#include "runtime/class_decl.h"
#include "runtime/control_decl.h"
#include "runtime/script.h"
#include "runtime/text.h"

namespace qf::host {

namespace {

using rt::Value;

constexpr int64_t kMaxPort = 65535;

std::vector<rt::ControlDecl> controls() {
  using K = rt::ObjectKind;
  const Value font("宋体");
  return {
      {32771,
       "st_1",
       K::StaticText,
       "statictext",
       {{"text", "服务器IP地址："}, {"facename", font}, {"x", 46}, {"y", 64}, {"width", 420}, {"height", 72}}},
      {32772,
       "sle_serverip",
       K::SingleLineEdit,
       "singlelineedit",
       {{"text", ""}, {"facename", font}, {"x", 480}, {"y", 52}, {"width", 1000}, {"height", 92}, {"limit", 64}}},
      {32773,
       "st_2",
       K::StaticText,
       "statictext",
       {{"text", "端口号："}, {"facename", font}, {"x", 46}, {"y", 204}, {"width", 420}, {"height", 72}}},
      {32774,
       "sle_port",
       K::SingleLineEdit,
       "singlelineedit",
       {{"text", ""}, {"facename", font}, {"x", 480}, {"y", 192}, {"width", 400}, {"height", 92}, {"limit", 5}}},
      {32775,
       "st_3",
       K::StaticText,
       "statictext",
       {{"text", "同步用户："}, {"facename", font}, {"x", 46}, {"y", 344}, {"width", 420}, {"height", 72}}},
      {32776,
       "sle_syncuser",
       K::SingleLineEdit,
       "singlelineedit",
       {{"text", ""}, {"facename", font}, {"x", 480}, {"y", 332}, {"width", 1000}, {"height", 92}, {"limit", 30}}},
      {32777,
       "cb_ok",
       K::PictureButton,
       "uo_button",
       {{"picturename", "bmp\\cb_ok.bmp"},
        {"powertiptext", "保存同步参数"},
        {"x", 812},
        {"y", 520},
        {"width", 324},
        {"height", 120},
        {"default", true}}},
      {32778,
       "cb_cancel",
       K::PictureButton,
       "uo_button",
       {{"picturename", "bmp\\cb_cancel.bmp"},
        {"powertiptext", "不保存返回"},
        {"x", 1156},
        {"y", 520},
        {"width", 324},
        {"height", 120},
        {"cancel", true}}},
  };
}

std::string field(rt::Script& s, const char* name) { return rt::text::trim(s.control(name).text_of("text")); }

// A port as typed: digits only, 1 to 65535; 0 when it is anything else.
int64_t port_of(const std::string& text) {
  if (text.empty() || text.size() > 5) return 0;
  for (char c : text)
    if (c < '0' || c > '9') return 0;
  const int64_t port = std::stoll(text);
  return port <= kMaxPort ? port : 0;
}

void create_script(rt::Script& s) {
  rt::Window& w = s.window();
  w.set("title", "同步参数维护");
  w.set("width", 1550);
  w.set("height", 800);
  w.set("backcolor", int64_t{0x00F0F0F0});
  rt::create_controls(s, controls());
}

void destroy_script(rt::Script& s) { rt::destroy_controls(s); }

void open_script(rt::Script& s) {
  auto row = s.sqlca().select_one("SELECT serverip, serverport, syncuser FROM ts_syncparm WHERE syncid = 1");
  if (row && row->size() == 3) {
    s.control("sle_serverip").set("text", (*row)[0].to_text());
    s.control("sle_port").set("text", (*row)[1].to_text());
    s.control("sle_syncuser").set("text", (*row)[2].to_text());
  }
  s.control("cb_ok").set("enabled", is_administrator());
}

bool write_row(rt::Transaction& t, const std::vector<Value>& values) {
  rt::db::Connection* conn = t.connection();
  if (!conn) return false;
  t.ensure_begun();
  if (t.sqlcode() == -1) return false;
  try {
    if (conn->execute("UPDATE ts_syncparm SET serverip = ?, serverport = ?, syncuser = ? WHERE syncid = 1", values) ==
        0)
      conn->execute("INSERT INTO ts_syncparm (syncid, serverip, serverport, syncuser) VALUES (1, ?, ?, ?)", values);
  } catch (const std::exception& e) {
    t.set_status(-1, e.what());
    t.rollback();
    return false;
  }
  if (t.commit() == 0) return true;
  t.rollback();
  return false;
}

void ok_script(rt::Script& s) {
  // The button is disabled for other users; the test is repeated for whoever triggers it anyway.
  if (!is_administrator()) {
    s.messagebox("警告信息", "您不是管理员，不能修改同步参数的设置！", rt::Icon::Exclamation);
    return;
  }
  const std::string server = field(s, "sle_serverip");
  if (server.empty()) {
    s.messagebox("警告信息", "请输入同步服务器的IP地址！", rt::Icon::Exclamation);
    return;
  }
  const int64_t port = port_of(field(s, "sle_port"));
  if (port == 0) {
    s.messagebox("警告信息", "端口号应为1至65535之间的整数！", rt::Icon::Exclamation);
    return;
  }
  if (!write_row(s.sqlca(), {Value(server), Value(port), Value(field(s, "sle_syncuser"))})) {
    s.messagebox("警告信息", "保存同步参数失败！", rt::Icon::Exclamation);
    return;
  }
  s.messagebox("提示信息", "保存成功！");
  s.close(s.parent_window());
}

void cancel_script(rt::Script& s) { s.close(s.parent_window()); }

#define W_DATASYNCHRO_SCRIPTS(X)                                             \
  X(w_datasynchro, 32770, rt::event::create, "w_response", &create_script)   \
  X(w_datasynchro, 32770, rt::event::destroy, "w_response", &destroy_script) \
  X(w_datasynchro, 32770, rt::event::open, "w_response", &open_script)       \
  X(w_datasynchro, 32777, rt::event::clicked, "uo_button", &ok_script)       \
  X(w_datasynchro, 32778, rt::event::clicked, "uo_button", &cancel_script)

}  // namespace

QF_BUILTIN_CLASS(w_datasynchro, (32770, 32771, 32772, 32773, 32774, 32775, 32776, 32777, 32778), W_DATASYNCHRO_SCRIPTS)

void seed_sync_parameters(rt::db::Connection& conn) {
  const std::vector<Value> row{Value("192.168.10.20"), Value(int64_t{8860}), Value("sqsync")};
  conn.execute("INSERT INTO ts_syncparm (syncid, serverip, serverport, syncuser) VALUES (1, ?, ?, ?)", row);
}

}  // namespace qf::host
