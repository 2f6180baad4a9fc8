#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

namespace platform::db::engine {
namespace {

class AlterTable : public ::testing::Test {
protected:
    AlterTable()
    {
        session.Execute("CREATE TABLE TALVO_VEN.PEDIDO (ID NUMBER(10) NOT NULL, NOME VARCHAR2(10))");
        session.Execute("INSERT INTO TALVO_VEN.PEDIDO (ID, NOME) VALUES (1, 'UM')");
    }

    text::Variant Value(const std::string& column)
    {
        return session.Execute("SELECT " + column + " FROM TALVO_VEN.PEDIDO WHERE ID = 1").rows[0][0];
    }

    Session session{":memory:"};
};

TEST_F(AlterTable, AddedColumnsTakeTheirDefaultsAndAreFittedLikeTheFirstOnes)
{
    session.Execute("ALTER TABLE TALVO_VEN.PEDIDO ADD (FECHADO NUMBER(1) DEFAULT 0, VALOR NUMBER(12,2), "
                    "ORIGEM VARCHAR2(1))");
    session.Execute("ALTER TABLE TALVO_VEN.PEDIDO ADD DATA_CRIACAO DATE");
    EXPECT_EQ(Value("FECHADO").AsInteger(), 0);
    EXPECT_EQ(Value("NOME").AsString(), "UM");
    EXPECT_TRUE(Value("DATA_CRIACAO").IsNull());
    session.Execute("UPDATE TALVO_VEN.PEDIDO SET VALOR = 10.125, NOME = 'DOIS' WHERE ID = 1");
    EXPECT_DOUBLE_EQ(Value("VALOR").AsFloat(), 10.13);
    EXPECT_EQ(Value("NOME").AsString(), "DOIS");
    try {
        session.Execute("UPDATE TALVO_VEN.PEDIDO SET ORIGEM = 'RR' WHERE ID = 1");
        ADD_FAILURE() << "a text longer than the added column was taken";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.Code(), "ORA-12899");
    }
}

TEST_F(AlterTable, OnlyAddIsKnown)
{
    EXPECT_THROW(session.Execute("ALTER TABLE TALVO_VEN.PEDIDO DROP (NOME)"), OracleError);
    EXPECT_THROW(session.Execute("ALTER TABLE TALVO_VEN.PEDIDO ADD (NOME VARCHAR2(5))"), OracleError);
}

}
}
