// Every data object that the host and the dialog module register: each expression it declares
// (computed fields, visible/color/background.color/font.weight of columns and presentations)
// compiles against its columns. A declaration fault is named here by object and place, instead of
// surfacing as a field that silently keeps its default.
#include <gtest/gtest.h>

#include <string>

#include "app/headless_services.h"
#include "host/host.h"
#include "runtime/dataobject.h"
#include "runtime/runtime.h"

namespace {

using qf::rt::DataObjectDef;

TEST(DeclaredExpressions, EveryRegisteredObjectCompiles) {
  qf::app::HeadlessServices services([](const qf::app::Json&) {});
  qf::rt::Runtime rt(services);
  qf::host::install(rt);
  rt.load_module(QF_MODULE_PATH);

  const auto defs = qf::rt::DataObjectRegistry::instance().all();
  bool host_object = false, module_object = false;
  size_t expressions = 0;
  for (const DataObjectDef* def : defs) {
    host_object |= def->name == "d_ge_rpr";
    module_object |= def->name == "d_personinfo";
    for (const qf::rt::DeclaredExpression& e : qf::rt::declared_expressions(*def)) {
      ++expressions;
      const std::string error = qf::rt::expression_error(*def, e.text);
      EXPECT_EQ(error, "") << def->name << " " << e.where << ": \"" << e.text << "\"";
    }
  }
  // The walk covered both owners' objects and found expressions to compile.
  EXPECT_TRUE(host_object);
  EXPECT_TRUE(module_object);
  EXPECT_GT(expressions, 0u);
}

// The check above can fail: a declaration with faults is listed and each fault reported.
TEST(DeclaredExpressions, FaultsAreNamed) {
  DataObjectDef def;
  def.name = "d_faulty";
  qf::rt::ColumnDef code;
  code.name = "code";
  code.expr.visible = "if(code='1', 0, 1)";
  code.expr.color = "if(nosuch='1', 255, 0)";
  def.columns.push_back(code);
  qf::rt::ComputedDef shown;
  shown.name = "shown";
  shown.expression = "getrow( + 1";
  def.computed.push_back(shown);
  qf::rt::PositionDef second;
  second.name = "code_2";
  second.column = "code";
  second.expr.font_weight = "if(code='1',700,400)";
  def.positions.push_back(second);

  struct Case {
    std::string where;
    std::string text;
    bool compiles;
  };
  const Case expected[] = {{"computed shown", "getrow( + 1", false},
                           {"code.visible", "if(code='1', 0, 1)", true},
                           {"code.color", "if(nosuch='1', 255, 0)", false},
                           {"code_2.font.weight", "if(code='1',700,400)", true}};
  const auto declared = qf::rt::declared_expressions(def);
  ASSERT_EQ(declared.size(), std::size(expected));
  for (size_t i = 0; i < declared.size(); ++i) {
    SCOPED_TRACE(expected[i].where);
    EXPECT_EQ(declared[i].where, expected[i].where);
    EXPECT_EQ(declared[i].text, expected[i].text);
    EXPECT_EQ(qf::rt::expression_error(def, declared[i].text).empty(), expected[i].compiles);
  }
  EXPECT_NE(qf::rt::expression_error(def, "nosuch = 1").find("unknown column 'nosuch'"), std::string::npos);
}

}  // namespace
