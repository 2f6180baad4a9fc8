#pragma once

#include "hostdb/Fixture.h"
#include "platform/db/engine/Error.h"
#include "platform/db/engine/Session.h"

#include <string>

// Host tables the shared routines read, with only the columns they use. A table the
// host schema already has is kept as it is.
namespace TabelasHost {

inline bool Existe(hostdb::Fixture& db, const std::string& tabela)
{
    try {
        db->Execute("SELECT 1 FROM " + tabela + " WHERE 1 = 2");
        return true;
    } catch (const platform::db::engine::OracleError&) {
        return false;
    }
}

inline void Cria(hostdb::Fixture& db, const std::string& tabela, const std::string& colunas)
{
    if (!Existe(db, tabela))
        db->Execute("CREATE TABLE " + tabela + " (" + colunas + ")");
}

inline void CriaSequencia(hostdb::Fixture& db, const std::string& sequencia)
{
    try {
        db->Execute("CREATE SEQUENCE " + sequencia + " START WITH 1 INCREMENT BY 1");
    } catch (const platform::db::engine::OracleError&) {
        // the host schema has it already
    }
}

inline void Entidades(hostdb::Fixture& db)
{
    Cria(db, "TALVO_VEN.ENTIDADE",
         "ID_ENTIDADE NUMBER(10) PRIMARY KEY, CODIGO_CLIENTE NUMBER(10), RAZAO_SOCIAL VARCHAR2(100), "
         "NOME VARCHAR2(100), EMAIL VARCHAR2(200), ATIVA NUMBER(1)");
    Cria(db, "TALVO_VEN.ENTIDADE_EMAIL",
         "ID_ENTIDADE_EMAIL NUMBER(10) PRIMARY KEY, ID_ENTIDADE NUMBER(10), TIPO_MAIL VARCHAR2(2), EMAIL VARCHAR2(200)");
    CriaSequencia(db, "TALVO_VEN.SQ_ENTIDADE_EMAIL");
    Cria(db, "TALVO_RH.FUNCIONARIO",
         "USERNAME VARCHAR2(30), ID_ENTIDADE NUMBER(10), CTE_PERMITIR_FATURAR NUMBER(1)");
}

}
