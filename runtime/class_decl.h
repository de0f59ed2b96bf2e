// Declares a class from one list of its scripts: the list generates the class table (objects in id
// order, scripts grouped by object) and its class-table function, so no table is written twice by
// hand. A class of the dialog module (QF_MODULE_CLASS) also gets the exported `_getVtableInfo_<class>`
// and one exported entry point `__fn_<group>_<object>_<event>` per script, one class per source
// file; a built-in class of the host (QF_BUILTIN_CLASS) gets `<class>_table` for
// Runtime::register_builtin_class and unexported entry points.
//
// A script list is an X-macro whose rows are X(group, object id, event, ancestor class or nullptr, body),
// for example the rows X(101, 32770, 0, "w_response", &example_create) and
// X(101, 32796, 60, nullptr, &example_rowfocus) in W_EXAMPLE_SCRIPTS(X), declared with
// QF_MODULE_CLASS(w_example, 101, (32770, 32779, 32796), W_EXAMPLE_SCRIPTS).
#pragma once

#include "runtime/abi.h"
#include "runtime/script.h"

#define QF_FRAME_UNPACK(...) __VA_ARGS__

#define QF_FRAME_DECLARE_ENTRY(group, object, event, ancestor, body) \
  extern "C" QF_EXPORT int __fn_##group##_##object##_##event(qf_script_context* ctx, void* reserved);

#define QF_FRAME_DEFINE_ENTRY(group, object, event, ancestor, body)                           \
  extern "C" QF_EXPORT int __fn_##group##_##object##_##event(qf_script_context* ctx, void*) { \
    return ::qf::rt::run_script(ctx, class_info(), ancestor, body);                           \
  }

#define QF_FRAME_TABLE_ROW(group, object, event, ancestor, body) \
  ::qf::rt::ClassInfo::ScriptDecl{object, event, &__fn_##group##_##object##_##event},

//! Defines the module class `name` (group number `group`) with the object ids `objects`
//! (parenthesised, in id order, the class itself first) and the scripts of `SCRIPTS`.
#define QF_MODULE_CLASS(name, group, objects, SCRIPTS)                                                       \
  SCRIPTS(QF_FRAME_DECLARE_ENTRY)                                                                            \
  namespace {                                                                                                \
  ::qf::rt::ClassInfo& class_info() {                                                                        \
    static ::qf::rt::ClassInfo info{#name, group, {QF_FRAME_UNPACK objects}, {SCRIPTS(QF_FRAME_TABLE_ROW)}}; \
    return info;                                                                                             \
  }                                                                                                          \
  }                                                                                                          \
  SCRIPTS(QF_FRAME_DEFINE_ENTRY)                                                                             \
  extern "C" QF_EXPORT int _getVtableInfo_##name(qf_handle* handle, uint16_t class_number,                   \
                                                 const qf_class_table** out) {                               \
    return ::qf::rt::class_table_function(handle, class_number, out, class_info());                          \
  }

//! Defines a structure class: one object record (32769), no scripts.
#define QF_MODULE_STRUCTURE(name)                                                          \
  namespace {                                                                              \
  ::qf::rt::ClassInfo& class_info() {                                                      \
    static ::qf::rt::ClassInfo info{#name, 0, {32769}, {}};                                \
    return info;                                                                           \
  }                                                                                        \
  }                                                                                        \
  extern "C" QF_EXPORT int _getVtableInfo_##name(qf_handle* handle, uint16_t class_number, \
                                                 const qf_class_table** out) {             \
    return ::qf::rt::class_table_function(handle, class_number, out, class_info());        \
  }

#define QF_BUILTIN_TABLE_ROW(name, object, event, ancestor, body)                                          \
  ::qf::rt::ClassInfo::ScriptDecl{object, event, +[](qf_script_context* ctx, void*) {                      \
                                    return ::qf::rt::run_script(ctx, name##_class_info(), ancestor, body); \
                                  }},

//! Defines the host's built-in class `name` with the object ids `objects` (parenthesised, in id
//! order, the class itself first) and the scripts of `SCRIPTS`, whose rows name the class in place
//! of a group: X(name, object id, event, ancestor class or nullptr, body). Defines
//! `int name_table(qf_handle*, uint16_t, const qf_class_table**)` in the enclosing namespace.
#define QF_BUILTIN_CLASS(name, objects, SCRIPTS)                                                           \
  namespace {                                                                                              \
  ::qf::rt::ClassInfo& name##_class_info() {                                                               \
    static ::qf::rt::ClassInfo info{#name, 0, {QF_FRAME_UNPACK objects}, {SCRIPTS(QF_BUILTIN_TABLE_ROW)}}; \
    return info;                                                                                           \
  }                                                                                                        \
  }                                                                                                        \
  int name##_table(qf_handle* handle, uint16_t class_number, const qf_class_table** out) {                 \
    return ::qf::rt::class_table_function(handle, class_number, out, name##_class_info());                 \
  }
