// The module's class tables and the script entry contract, read through dlopen as the runtime reads them.
#include <dlfcn.h>

#include <optional>

#include <gtest/gtest.h>

#include "app/headless_services.h"
#include "host/host.h"
#include "runtime/script.h"
#include "tests/support/run_harness.h"

namespace {

using qf::app::HeadlessServices;
using qf::app::Json;

// The fixture opens the built module once per test with RTLD_NOW, so an unresolved symbol fails in
// SetUp and not at a later call. RTLD_NODELETE keeps the library mapped after the dlclose in
// TearDown, so function addresses taken in one test still point into the same image in the next.
class Module : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(QF_MODULE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override { dlclose(handle_); }
  template <class F>
  F sym(const std::string& name) {
    // When dlsym finds no such symbol it returns null, and sym casts that to a null F; every
    // caller asserts non-null before calling.
    return reinterpret_cast<F>(dlsym(handle_, name.c_str()));
  }
  void* handle_ = nullptr;
};

TEST_F(Module, PersonPickerTableHasTheDocumentedLayout) {
  auto table_fn = sym<qf_class_table_fn>("_getVtableInfo_w_selectperson");
  ASSERT_NE(table_fn, nullptr);
  HeadlessServices services([](const Json&) {});
  qf::rt::Runtime rt(services);
  const qf_class_table* table = nullptr;
  // The class-table function takes the runtime handle and a class number, writes a pointer to the
  // static table, and answers 0; the RuntimeEntry test below shows that this 0 means nothing went
  // wrong.
  ASSERT_EQ(table_fn(rt.handle(), 7, &table), 0);
  ASSERT_NE(table, nullptr);

  struct Script {
    uint16_t event;
    const char* entry;
  };
  // The expected scripts in table order; each entry name ends in the event number listed beside
  // it, and its middle part is the object id of the records below.
  const Script scripts[] = {{0, "__fn_101_32770_0"},     {1, "__fn_101_32770_1"},   {38, "__fn_101_32770_38"},
                            {436, "__fn_101_32796_436"}, {60, "__fn_101_32796_60"}, {40, "__fn_101_32796_40"},
                            {34, "__fn_101_32799_34"},   {34, "__fn_101_32800_34"}};
  // Index 0 of scripts holds no function, so the listed scripts start at index 1, hence i + 1
  // below.
  EXPECT_EQ(table->scripts[0].fn, nullptr);
  for (size_t i = 0; i < std::size(scripts); ++i) {
    SCOPED_TRACE(scripts[i].entry);
    EXPECT_EQ(table->scripts[i + 1].event, scripts[i].event);
    EXPECT_EQ(reinterpret_cast<void*>(table->scripts[i + 1].fn), dlsym(handle_, scripts[i].entry));
  }

  struct Record {
    uint16_t id;
    uint32_t count, first, end;
  };
  // Each record's scripts are the half-open range [first, end) of the table, with count = end -
  // first. For example, 32796 has first 4 and end 7, which is indices 4 to 6, events 436, 60 and
  // 40 above. 32779 has first = end = 4, which is an empty range.
  const Record objects[] = {{32770, 3, 1, 4}, {32779, 0, 4, 4}, {32796, 3, 4, 7}, {32799, 1, 7, 8}, {32800, 1, 8, 9}};
  ASSERT_EQ(table->object_count, std::size(objects));
  for (size_t i = 0; i < std::size(objects); ++i) {
    SCOPED_TRACE(objects[i].id);
    EXPECT_EQ(table->objects[i].object_id, objects[i].id);
    EXPECT_EQ(table->objects[i].script_count, objects[i].count);
    EXPECT_EQ(table->objects[i].first, objects[i].first);
    EXPECT_EQ(table->objects[i].end, objects[i].end);
    EXPECT_EQ(table->objects[i].reserved, 0u);
  }
}

TEST_F(Module, SlotIsAssignedOnceAndTheSlotEntryRewrittenPerHandle) {
  auto table_fn = sym<qf_class_table_fn>("_getVtableInfo_w_selectperson");
  ASSERT_NE(table_fn, nullptr);
  HeadlessServices services([](const Json&) {});
  qf::rt::Runtime first(services), second(services);
  const qf_class_table* t1 = nullptr;
  const qf_class_table* t2 = nullptr;
  ASSERT_EQ(table_fn(first.handle(), 11, &t1), 0);
  ASSERT_EQ(table_fn(first.handle(), 12, &t2), 0);
  // The table is built once: two calls with different class numbers return the same pointer.
  EXPECT_EQ(t1, t2);
  // The slot the class got is where both numbers were recorded, the later one winning.
  int16_t slot = -1;
  // The loop keeps the last slot among the first 64 that holds 12; ASSERT_GE fails if none does.
  for (int16_t s = 0; s < 64; ++s)
    if (first.class_number_at(s) == 12) slot = s;
  ASSERT_GE(slot, 0);
  // A second runtime gets the same slot with its own number 3, while the first runtime's slot
  // still holds 12. The slot index is shared, but the number stored in it belongs to each handle.
  ASSERT_EQ(table_fn(second.handle(), 3, &t1), 0);
  EXPECT_EQ(second.class_number_at(slot), 3);
  EXPECT_EQ(first.class_number_at(slot), 12);
}

// leave answers 0 only when nothing went wrong since enter, so the 0 the tests above expect from a
// class-table function is a real answer.
TEST(RuntimeEntry, LeaveAnswersWhetherAnythingWentWrongInside) {
  HeadlessServices services([](const Json&) {});
  qf::rt::Runtime rt(services);
  EXPECT_EQ(qf_runtime_leave(rt.handle()), -1);  // without an enter
  ASSERT_EQ(qf_runtime_enter(rt.handle()), 0);
  // Recording a class at slot -1 counts as a fault, so the leave that follows answers -1.
  qf_runtime_record_class(rt.handle(), -1, 5);  // a class with no slot
  EXPECT_EQ(qf_runtime_leave(rt.handle()), -1);
  ASSERT_EQ(qf_runtime_enter(rt.handle()), 0);
  // A valid slot inside a fresh enter: the fault above was cleared when it was reported, so this
  // leave answers 0.
  qf_runtime_record_class(rt.handle(), 0, 5);
  EXPECT_EQ(qf_runtime_leave(rt.handle()), 0);  // the earlier fault was reported once
  EXPECT_EQ(qf_runtime_leave(nullptr), -1);
}

// A live picker in-process, for the entry contract's error paths, over a database on each engine.
class Contract : public qf::test::EngineTest {
 protected:
  void SetUp() override {
    // A fatal ASSERT in the base SetUp only returns from that call, so this SetUp checks for it
    // and stops.
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db_.emplace(engine());
    qf::test::make_person_db(db_->location(),
                             {{.personno = "P1", .name = "王秀英"}, {.personno = "P2", .name = "王秀珍"}});
    rt_.sqlca().attach(db_->open());
    qf::host::install(rt_);
    rt_.load_module(QF_MODULE_PATH);
    opener_ = &rt_.create_host_window("w_caller", nullptr);
    // The answer is queued before the open, so a message box shown while the picker opens takes
    // answer 1.
    services_.queue_answer(1);
    window_ = rt_.open_window("w_selectperson", qf::rt::Argument::of(qf::rt::Value("王秀,personno")), opener_);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(window_->is_open());
    // The events of setup are dropped, so each test sees only what its own trigger emits.
    events_.clear();
  }
  qf::rt::DataWindowControl& list() { return dynamic_cast<qf::rt::DataWindowControl&>(*window_->find_control("dw_1")); }

  std::optional<qf::test::TestDatabase> db_;
  std::vector<Json> events_;
  // services_ is declared after events_, which its callback fills, and before rt_, which is built
  // from it; the members are initialised in declaration order.
  HeadlessServices services_{[this](const Json& e) { events_.push_back(e); }};
  qf::rt::Runtime rt_{services_};
  qf::rt::Window* opener_ = nullptr;
  qf::rt::Window* window_ = nullptr;
};

TEST_P(Contract, TriggerWithoutScriptIsNoFailure) {
  qf::rt::EventResult r = rt_.trigger(*window_->find_control("st_1"), qf::rt::event::clicked);
  EXPECT_FALSE(r.had_script);
  EXPECT_EQ(r.rc, 1);
  EXPECT_TRUE(events_.empty());
}

TEST_P(Contract, EventResultIsMessageReturnValueWhenTheScriptReturnsNothing) {
  rt_.message().returnvalue = 42;
  qf::rt::EventResult r = rt_.trigger(list(), qf::rt::event::rowfocuschanged, {{qf::rt::Value(int64_t{2})}});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.value, qf::rt::Value(int64_t{42}));
}

TEST_P(Contract, NullObjectAbortsUnlessTheApplicationContinues) {
  qf::host::globals().w_main = nullptr;
  // With w_main null, the row-focus script reaches a call on a null object. With no handler it
  // aborts: rc is 0, the value is null, and one error event is emitted.
  qf::rt::EventResult aborted = rt_.trigger(list(), qf::rt::event::rowfocuschanged, {{qf::rt::Value(int64_t{2})}});
  EXPECT_EQ(aborted.rc, 0);
  EXPECT_TRUE(aborted.value.is_null());
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["number"], 20502);
  EXPECT_EQ(list().dw().isselected(2), true) << "the steps before the failing one ran";

  // Handled and continued: the call on the null object is skipped and the script finishes.
  events_.clear();
  // A handler that answers true makes the runtime skip the failing call and finish the script, so
  // rc becomes 1.
  rt_.set_error_handler([](int) { return true; });
  qf::rt::EventResult continued = rt_.trigger(list(), qf::rt::event::rowfocuschanged, {{qf::rt::Value(int64_t{1})}});
  EXPECT_EQ(continued.rc, 1);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["number"], 20502);
}

TEST_P(Contract, FailedDynamicCallTracesOnlyWhenTracingIsOn) {
  // The opener defines no wf_setvalue: confirming fails, the dialog stays open.
  for (bool tracing : {false, true}) {
    SCOPED_TRACE(tracing);
    events_.clear();
    rt_.set_trace(tracing);
    qf::rt::EventResult r = rt_.trigger(*window_->find_control("cb_ok"), qf::rt::event::clicked);
    EXPECT_EQ(r.rc, 0);
    // Only with tracing on does a trace event come before the error event; the error itself is
    // emitted in both states.
    std::vector<Json> expected;
    if (tracing)
      expected.push_back(
          Json{{"event", "trace"}, {"text", "*** WE HAVE A PROBLEM HERE. Error = 1234 ***"}, {"status", -1}});
    expected.push_back(Json{{"event", "error"}, {"number", 25015}});
    EXPECT_EQ(events_, expected);
    EXPECT_TRUE(window_->is_open());
  }
}

// The macro instantiates the Contract tests once for each database engine.
QF_ON_BOTH_ENGINES(Contract);

}  // namespace
