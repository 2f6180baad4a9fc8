#pragma once

#include "hostdb/Fixture.h"
#include "platform/text/DateTime.h"

// The product table the filter dialogs' tests read: codes 1 to 4, registered on the
// 1st to the 4th of March 2024; the name of the third product is the test's.
inline void CriaProdutoTeste(hostdb::Fixture& db, const char* NomeDoTerceiro)
{
    db->Execute("CREATE TABLE TALVO.PRODUTO_TESTE (CODIGO NUMBER(5), SIGLA VARCHAR2(5), NOME VARCHAR2(40), "
                "CADASTRO DATE)");
    struct Linha {
        int codigo;
        const char* sigla;
        const char* nome;
        int dia;
    };
    for (const Linha& l : {Linha{1, "A", "ALCATRA", 1}, Linha{2, "B'C", "O'BRIEN", 2}, Linha{3, "D", NomeDoTerceiro, 3},
                           Linha{4, "E", "PICANHA", 4}})
        db.Insert("TALVO.PRODUTO_TESTE", {{"CODIGO", l.codigo},
                                          {"SIGLA", l.sigla},
                                          {"NOME", platform::text::Variant(l.nome)},
                                          {"CADASTRO", platform::text::EncodeDate(2024, 3, l.dia)}});
}
