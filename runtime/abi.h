// The binary contract between the runtime and a dialog module: the class table a module hands out
// for each class, the script entry point signature, and the runtime services a class-table function
// calls. Plain C layout so that the runtime reads the tables of a module it found with dlopen.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QF_EXPORT __attribute__((visibility("default")))

typedef struct qf_handle qf_handle;                  // the runtime's state for the running application
typedef struct qf_script_context qf_script_context;  // one script invocation: target, arguments, result

//! A script entry point. Returns 0 when the script aborted itself (error 25015), 1 otherwise.
typedef int (*qf_script_fn)(qf_script_context* ctx, void* reserved);

//! One entry of a class's script array; entry 0 is empty, scripts are numbered from 1.
typedef struct qf_script_entry {
  uint16_t event;
  qf_script_fn fn;
} qf_script_entry;

//! One object of a class: its scripts are script-array entries first .. end-1.
typedef struct qf_object_record {
  uint16_t object_id;
  uint32_t script_count;
  uint32_t first;
  uint32_t end;
  uint32_t reserved;  // always 0
} qf_object_record;

//! A class table: the script array and the object array. The object count is carried beside the two
//! references so that a reader need not know the class definition.
typedef struct qf_class_table {
  const qf_script_entry* scripts;
  const qf_object_record* objects;
  uint32_t object_count;
} qf_class_table;

//! `_getVtableInfo_<class>`: registers the class under the handle and stores its table in *out.
typedef int (*qf_class_table_fn)(qf_handle* handle, uint16_t class_number, const qf_class_table** out);

// Runtime services for class-table functions (exported by the runtime library).
QF_EXPORT int qf_runtime_enter(qf_handle* handle);
//! Leaves the runtime; answers 0 when nothing went wrong while inside.
QF_EXPORT int qf_runtime_leave(qf_handle* handle);
//! A new class slot, unique in the process (0, 1, 2, ...).
QF_EXPORT int16_t qf_runtime_new_class_slot(qf_handle* handle);
//! Records the runtime's number of a class at its slot in the handle's class-slot table.
QF_EXPORT void qf_runtime_record_class(qf_handle* handle, int16_t slot, uint16_t class_number);

#ifdef __cplusplus
}
#endif
