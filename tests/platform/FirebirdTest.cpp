#include "platform/Firebird.h"
#include <gtest/gtest.h>
#include <QTemporaryDir>
TEST(Firebird, Smoke) {
  QTemporaryDir dir;
  FbDatabase db;
  db.setDatabaseName(dir.filePath("t.fdb"));
  db.setParams({"lc_ctype=None", "user_name=SYSDBA", "password=masterkey"});
  db.create();
  FbTransaction tr(db);
  FbQuery q(db, tr);
  q.setAutoStart(true);
  q.setAutoCommit(true);
  q.setSql({"create table t (id integer not null primary key, nombre varchar(20), precio numeric(18,4))"});
  q.execQuery();
  q.setSql({"insert into t values (:id, :nombre, :precio)"});
  q.paramByName("id").setInt(1);
  q.paramByName("nombre").setString(QString::fromUtf8("Añil €"));
  q.paramByName("precio").setMoney(Currency::fromRaw(123450));
  q.execQuery();
  EXPECT_EQ(q.rowsAffected(), 1);
  q.setAutoCommit(false);
  q.setSql({"select id, nombre, precio from t"});
  q.execQuery();
  ASSERT_FALSE(q.eof());
  EXPECT_EQ(q.asInteger("id"), 1);
  EXPECT_EQ(q.asString("nombre"), QString::fromUtf8("Añil €"));
  EXPECT_EQ(q.asString("precio"), "12.345");
  q.next();
  EXPECT_TRUE(q.eof());
  tr.commit();
  db.disconnect();
}
