// The kinds of object parameter that `quarnfield run` can build, and the --parm-json parsing.
#include "app/parameters.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_command.h"
#include "host/struc_vote.h"
#include "host/w_modify.h"
#include "multiselect/str_multiselect.h"

namespace qf::app {

namespace {

enum class FieldType { Text, Boolean };

struct Field {
  std::string name;
  FieldType type;
};

struct ParameterKind {
  std::string name;
  std::vector<Field> fields;
  //! opener: the window the dialog opens from; nullptr where the caller has none.
  std::function<rt::Argument(const Json& fields, rt::Runtime& rt, rt::Window* opener)> build;
};

rt::Value value_of(const Json& v) {
  if (v.is_null()) return rt::Value();
  if (v.is_boolean()) return rt::Value(v.get<bool>());
  return rt::Value(v.get<std::string>());
}

rt::Argument build_str_multiselect(const Json& fields, rt::Runtime&, rt::Window*) {
  std::shared_ptr<rt::Object> record = multiselect::make_str_multiselect();
  for (const auto& [key, value] : fields.items()) record->set(key, value_of(value));
  return rt::Argument::of_object(std::move(record));
}

rt::Window& need_opener(rt::Window* opener, const std::string& kind) {
  if (!opener) throw UsageError("--parm-json: a " + kind + " needs the opener window");
  return *opener;
}

// A DataWindow control "caller" on the opener showing the object; nullptr for an unknown object.
rt::DataWindowControl* add_caller_list(rt::Runtime& rt, rt::Window& opener, const std::string& object) {
  if (!rt::DataObjectRegistry::instance().find(object)) return nullptr;
  auto control = rt.make_control(rt::ObjectKind::DataWindow, "datawindow", "caller", 0);
  auto& list = static_cast<rt::DataWindowControl&>(*control);
  list.set_dataobject(object);
  list.dw().settransobject(&rt.sqlca());
  opener.add_control(std::move(control));
  return &list;
}

// struc_vote: a w_modify whose list shows `list`, named by the record. The opener gets a "caller"
// list too, sharing the rows of w_modify's, so that actions after the close see what the dialog
// wrote there.
rt::Argument build_struc_vote(const Json& fields, rt::Runtime& rt, rt::Window* opener) {
  rt::Window& from = need_opener(opener, host::kStrucVote);
  const Json list = fields.value("list", Json());
  if (!list.is_string()) throw UsageError("--parm-json: a struc_vote needs \"list\", the caller's list object");
  rt::Window* modify = host::make_w_modify(rt, list.get<std::string>(), &from);
  if (!modify) throw UsageError("--parm-json: unknown list object " + list.get<std::string>());
  rt::DataWindowControl* view = add_caller_list(rt, from, list.get<std::string>());
  static_cast<rt::DataWindowControl*>(modify->find_control("caller"))->dw().sharedata(view->dw());
  std::shared_ptr<host::StrucVote> record = host::make_struc_vote(modify);
  for (std::string_view field : host::kStrucVoteFields) {
    const Json v = fields.value(std::string(field), Json());
    record->set(field, value_of(v));
  }
  return rt::Argument::of_object(std::move(record));
}

// A caller's DataWindow control: "caller" on the opener, showing the object, retrieved. The
// argument does not own it; the opener does.
rt::Argument build_caller_datawindow(const Json& fields, rt::Runtime& rt, rt::Window* opener) {
  rt::Window& from = need_opener(opener, "DataWindow control");
  const Json object = fields.value("dataobject", Json());
  if (!object.is_string()) throw UsageError("--parm-json: \"dataobject\" names the caller's data object");
  rt::DataWindowControl* list = add_caller_list(rt, from, object.get<std::string>());
  if (!list) throw UsageError("--parm-json: unknown data object " + object.get<std::string>());
  if (list->dw().retrieve() < 0)
    throw UsageError("--parm-json: retrieving " + object.get<std::string>() + " failed: " + rt.sqlca().sqlerrtext());
  return rt::Argument::of_object(std::shared_ptr<rt::Object>(list, [](rt::Object*) {}));
}

// A record's fields typed by their prefix, as the naming convention types them: b_ boolean, else text.
std::vector<Field> typed_fields(const auto& names) {
  std::vector<Field> fields;
  fields.reserve(std::size(names));
  for (std::string_view name : names)
    fields.push_back({std::string(name), name.substr(0, 2) == "b_" ? FieldType::Boolean : FieldType::Text});
  return fields;
}

const std::vector<ParameterKind>& kinds() {
  static const std::vector<ParameterKind> k = {
      {multiselect::kStrMultiselect, typed_fields(multiselect::kStrMultiselectFields), &build_str_multiselect},
      {host::kStrucVote, typed_fields(std::vector<std::string_view>{"ls_data", "ls_where", "list"}), &build_struc_vote},
      {"datawindow", typed_fields(std::vector<std::string_view>{"dataobject"}), &build_caller_datawindow},
  };
  return k;
}

// A value for a message: scalars as written, arrays and objects by their kind only (printing one
// nested a hundred thousand deep would recurse as deep).
std::string shown(const Json& value) {
  return value.is_structured() ? std::string("an ") + value.type_name() : value.dump();
}

const Field* field_of(const ParameterKind& kind, const std::string& key) {
  for (const Field& f : kind.fields)
    if (f.name == key) return &f;
  return nullptr;
}

}  // namespace

ObjectParameter parse_object_parameter(const std::string& text) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw UsageError(std::string("--parm-json is not JSON: ") + e.what());
  } catch (const Json::out_of_range& e) {  // a number too large for a double, e.g. 1e999
    throw UsageError(std::string("--parm-json: ") + e.what());
  }
  if (!json.is_object()) throw UsageError("--parm-json takes a JSON object");
  if (json.empty()) throw UsageError("--parm-json: an empty object names no kind of parameter");

  // The kind is the one that knows every key.
  const ParameterKind* kind = nullptr;
  for (const ParameterKind& k : kinds()) {
    bool all = true;
    for (const auto& [key, value] : json.items()) all = all && field_of(k, key) != nullptr;
    if (!all) continue;
    if (kind) throw UsageError("--parm-json: the keys fit both " + kind->name + " and " + k.name);
    kind = &k;
  }
  if (!kind) {
    std::string keys;
    for (const auto& [key, value] : json.items()) keys += (keys.empty() ? "" : ", ") + key;
    throw UsageError("--parm-json: no kind of parameter has the keys " + keys);
  }
  for (const auto& [key, value] : json.items()) {
    const FieldType type = field_of(*kind, key)->type;
    const bool fits = value.is_null() || (type == FieldType::Text ? value.is_string() : value.is_boolean());
    if (!fits)
      throw UsageError("--parm-json: " + key + " of " + kind->name + " takes " +
                       (type == FieldType::Text ? "a string" : "true or false") + " or null, not " + shown(value));
  }
  return ObjectParameter{kind->name, json};
}

rt::Argument build_object_parameter(const ObjectParameter& parameter, rt::Runtime& rt) {
  return build_object_parameter(parameter, rt, nullptr);
}

rt::Argument build_object_parameter(const ObjectParameter& parameter, rt::Runtime& rt, rt::Window* opener) {
  for (const ParameterKind& k : kinds())
    if (k.name == parameter.kind) return k.build(parameter.fields, rt, opener);
  throw UsageError("--parm-json: unknown kind of parameter " + parameter.kind);
}

}  // namespace qf::app
