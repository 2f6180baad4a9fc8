#pragma once

#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "hostdb/Fixture.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace titulo_pagar_testing {

// Company 1 in reais and the species DUP open to the test user: what a payable needs to be listed.
inline void Base(hostdb::Fixture& db, const char* usuario = "OPERADOR")
{
    db->SetCompany(platform::text::Variant(1));
    db.Insert("TALVO.CONFIG_TALVO", {{"MOEDA_NACIONAL", 1}});
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}, {"CIFRA", "R$"}});
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CODIGO_INDICE", 1}});
    db.Insert("TALVO_FIN.ESPECIE_TITULO",
              {{"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_ESPECIE", "DUP"}, {"DESCRICAO", "Duplicata"}});
    db.Insert("TALVO_FIN.ESPECIE_TITULO_USUARIO", {{"ID_ESPECIE_TITULO", 5}, {"USUARIO", usuario}});
}

// Supplier 501 and company 1's payable parameters allowing changes: what a shown list of payables needs.
inline void FornecedorEParametros(hostdb::Fixture& db)
{
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Embalagens"}, {"SITUACAO", "A"}});
    db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ALTERA_TITULO_PAGAR", 1}});
}

// The columns every payable of the tests carries besides its own.
inline void Completa(hostdb::Fixture& db, double chave)
{
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET CODIGO_EMPRESA = NVL(CODIGO_EMPRESA, 1),"
                " CODIGO_EMPRESA_LOCAL = NVL(CODIGO_EMPRESA_LOCAL, 1),"
                " SEQUENCIAL_ESPECIE_TITULO = NVL(SEQUENCIAL_ESPECIE_TITULO, 5),"
                " CODIGO_INDICE = NVL(CODIGO_INDICE, 1),"
                " NUMERO_TITULO = NVL(NUMERO_TITULO, 'NF-' || SEQUENCIAL_TITULO_PAGAR), ORIGEM = NVL(ORIGEM, 'D'),"
                " DATA_EMISSAO = NVL(DATA_EMISSAO, TRUNC(SYSDATE) - 5),"
                " DATA_VENCIMENTO = NVL(DATA_VENCIMENTO, TRUNC(SYSDATE) + 25), VALOR = NVL(VALOR, 1000)"
                " WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                {{"K", platform::text::Variant(chave)}});
}

// Selects the list's rows of these keys in its grid, in this order, the cursor left on the last one.
inline void Seleciona(TF_Titulo_Pagar& lista, std::initializer_list<int> chaves)
{
    auto& q = lista.Q_TituloPagar;
    bool primeiro = true;
    for (int chave : chaves) {
        ASSERT_TRUE(q.Locate("SEQUENCIAL_TITULO_PAGAR", platform::text::Variant(chave))) << chave;
        lista.DBGrid1->select_row(q.RecNo(), primeiro ? platform::ui::ssNone : platform::ui::ssCtrl);
        primeiro = false;
    }
}

// The record form on one payable as the list opens it for a change, shown without a modal loop
// on its modality page.
class TituloPagarAberto {
public:
    TF_Titulo_Pagar_Detalhe& Abre(double chave)
    {
        reset();
        lista.reset(platform::ui::Create<TF_Titulo_Pagar>(nullptr));
        lista->titulo = true;
        lista->AbreTitulo(chave);
        if (lista->Q_TituloPagar.IsEmpty())
            throw std::runtime_error("payable " + std::to_string(chave) + " not listed");
        TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
        detalhe.MainTable = &lista->Q_TituloPagar;
        detalhe.AtivaOuDesativa = true;
        lista->Q_TituloPagar.Edit();
        detalhe.Show();
        detalhe.PageControl1->SetActivePage(detalhe.TabSheet4);
        return detalhe;
    }
    TF_Titulo_Pagar_Detalhe* operator->() { return F_Titulo_Pagar_Detalhe.get(); }
    void reset()
    {
        if (lista && F_Titulo_Pagar_Detalhe)
            F_Titulo_Pagar_Detalhe->Hide();
        lista.reset();
    }

    platform::ui::Owned<TF_Titulo_Pagar> lista;
};

}
