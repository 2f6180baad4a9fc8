/*
 * Prepares the master data for tests of the purchase-invoice list and gives them short ways to
 * work with it. SetUp stores companies, categories, a supplier, document models and tax
 * situations; Nota adds one invoice, Lista creates the list form, and Listadas and Valor read back
 * what the form shows and what the database holds. Invoices refer to category 10, index 1 and
 * supplier 500 from SetUp, so those codes must stay in step with Nota.
 */
#pragma once

#include "tests/core/CoreFixture.h"

#include "core/U_TALVO.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Two companies, the index, three stock categories, a supplier with its entity, the document models and states.
class NotaEntradaTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Session().SetCompany(platform::text::Variant(1));
        db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_NOTA_ENTRADA_UNIFICADA", 1}, {"CALCULO_FATURAMENTO", "N"}});
        db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 1058}, {"DESCRICAO", "Brasil"}});
        db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 598}, {"DESCRICAO", "Paraguai"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"UF", "MS"},
                                        {"CODIGO_PAIS", 1058}});
        // The second company is foreign, with country 598 and state EX, for tests that switch away
        // from company 1, where the session starts.
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Filial PY"}, {"UF", "EX"},
                                        {"CODIGO_PAIS", 598}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}});
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 10}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                       {"DESCRICAO", "Compra de mercadorias"}, {"ESTOQUE", 1}});
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 11}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 11},
                                                       {"DESCRICAO", "Devolução de venda"}, {"DEVOLUCAO", 1}, {"ESTOQUE", 1},
                                                       {"IMPRIME_NOTA_DEVOLUCAO", 1}});
        // Differs from category 11 in not setting IMPRIME_NOTA_DEVOLUCAO: both are returns that
        // move stock, but only 11 prints a return note of its own.
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 12}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 12},
                                                       {"DESCRICAO", "Devolução sem nota própria"}, {"DEVOLUCAO", 1},
                                                       {"ESTOQUE", 1}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 500}, {"ATIVA", 1}});
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 500}, {"RAZAO_SOCIAL", "Fazenda Boa Vista"},
                                           {"CGC", "12345678000195"}, {"UF", "MT"}, {"ID_ENTIDADE", 500}});
        db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 1}, {"CODIGO", "55"}, {"ELETRONICO", 1}});
        db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 2}, {"CODIGO", "01"}});
        db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 3}, {"CODIGO", "57"}});
        // Without a WHERE this gives the three categories above model 2, code 01, and the fiscal
        // book flag, so it has to follow their inserts. A category that a test adds later gets
        // neither.
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET ID_MODELO_DOCUMENTO_EFD = 2, LIVRO_FISCAL = 1");
        // MT has a SEFAZ code and SP has none, so the supplier's state and the customer's state
        // cover both situations.
        db.Insert("TALVO_MAT.ESTADO", {{"UF", "MT"}, {"CODIGO_ORGAO_SEFAZ", 51}});
        db.Insert("TALVO_MAT.ESTADO", {{"UF", "SP"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 77}, {"RAZAO_SOCIAL", "Açougue Bom Corte"}, {"UF", "SP"}});
        // The IPI situation of a foreign invoice's item and the PIS/COFINS situation of a new item, which the item
        // window checks when it opens.
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", {{"CODIGO_SITUACAO_IPI", "003"}, {"OPERACAO", "E"},
                                                        {"CODIGO_TIPO_TRIBUTACAO", 3}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", {{"CODIGO_SITUACAO_PIS_COFINS", "70"}, {"OPERACAO", "E"},
                                                               {"CODIGO_TIPO_TRIBUTACAO", 2}, {"PERMITE_PESSOA_FISICA", 1}});
    }

    void Nota(int Chave, const std::string& Situacao, std::map<std::string, platform::text::Variant> Extra = {})
    {
        // Chave serves both as the key and as the invoice number. The dates are yesterday's,
        // counted from the day of the run, so the invoice is neither in the future nor ageing with
        // the test.
        db.Insert("TALVO_MAT.NOTA_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", Chave}, {"CODIGO_EMPRESA", 1}, {"NOTA_ENTRADA", Chave},
                   {"SITUACAO", Situacao}, {"ORIGEM", "M"}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"CODIGO_INDICE", 1},
                   {"CODIGO_FORNECEDOR", 500}, {"VALOR_TOTAL", 100}, {"DATA_ENTRADA", platform::text::Today() - 1},
                   {"SERIE", "1"}, {"ESPECIE", "NFE"}, {"DATA_EMISSAO", platform::text::Today() - 1}});
        // Extra is applied after the insert and so overrides the defaults: with VALOR_TOTAL set to
        // 250, the row is stored with 100 and then updated. The column name is joined into the
        // statement because only values can be bound. The key column must not be among them, since
        // the updates that follow would still search for the old key.
        for (auto& [coluna, valor] : Extra)
            db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET " + coluna + " = :V WHERE SEQUENCIAL_NOTA_ENTRADA = :K",
                                 {{"V", valor}, {"K", platform::text::Variant(Chave)}});
    }

    platform::ui::Owned<TF_Nota_Entrada_Novo> Lista()
    {
        platform::ui::Owned<TF_Nota_Entrada_Novo> lista(platform::ui::Create<TF_Nota_Entrada_Novo>(nullptr));
        // Also sets the unit's global pointer to this form. The pointer does not own it, so the
        // caller must hold the returned form for as long as anything uses the global, and a second
        // call redirects it.
        F_Nota_Entrada_Novo = lista.get();
        return lista;
    }

    // The listed invoices as "key:description".
    // The listed invoices in key order: the list keeps the database's order.
    static std::vector<std::string> Listadas(TF_Nota_Entrada_Novo& lista)
    {
        std::vector<std::string> linhas;
        auto& q = lista.Q_Nota_Entrada;
        // Walks the form's own query, which is left at its end; a test that needs a current row
        // afterwards has to position it again.
        for (q.First(); !q.Eof(); q.Next())
            linhas.push_back(q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsString() + ":" +
                             q.FieldByName("DESCRICAO_SITUACAO").AsString());
        // Sorted as text, so 1000 comes before 999; the order follows the keys only while they
        // have the same number of digits.
        std::sort(linhas.begin(), linhas.end());
        return linhas;
    }

    std::string Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}).AsString(); }
};
