/*
 * Seeds the database with what a freight bill needs and drives the freight list form over it.
 * SetUp extends the invoices of the base fixture, Frete adds bills, and AbreLista creates and
 * shows the form whose rows Listados reads and Seleciona marks. Valor and Lista query the database
 * directly, so a test can check stored results apart from the screen. The form is reachable
 * through both lista and the global F_Fretes_CTRC, so TearDown lets go of both before the base
 * fixture closes down.
 */
#pragma once

#include "NotaFaturadaFixture.h"
#include "tests/support/TestPaths.h"

#include "billing/U_Fretes_CTRC.h"
#include "billing/U_Fretes_CTRC_Detalhe.h"
#include "billing/U_nota_faturada.h"
#include "platform/print/Port.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <fstream>
#include <sstream>

// The billed manifest 40 of company 1 with its invoices 501 and 502 (to customer entity 10 in São Paulo),
// the company's own entity 20 as remitter, two towns, a cargo nature, two prices and the CFOP of MS to SP.
class FretesCTRCTest : public NotaFaturadaTest {
protected:
    using Variant = platform::text::Variant;

    void SetUp() override
    {
        // The base rows must exist first: the UPDATEs below change entity 10, the parameters and
        // the configuration, and an UPDATE that matches no row changes nothing.
        NotaFaturadaTest::SetUp();
        db->Execute("UPDATE TALVO_VEN.ENTIDADE SET NOME = 'Açougue Bom Corte', UF = 'SP', CIDADE = 'SÃO PAULO',"
                    " ENDERECO = 'Av. Paulista', NUMERO_ENDERECO = '1500', CPF_CNPJ = '11.222.333/0001-81'"
                    " WHERE ID_ENTIDADE = 10");
        // Entity 20 repeats the name, tax number and address of company 1, so the company can
        // stand as remitter of its own freight.
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 20}, {"NOME", "Frigorífico Demonstração Ltda"},
                                         {"RAZAO_SOCIAL", "Frigorífico Demonstração Ltda"}, {"UF", "MS"},
                                         {"CIDADE", "CAMPO GRANDE"}, {"ENDERECO", "Rua das Carnes"},
                                         {"NUMERO_ENDERECO", "100"}, {"CPF_CNPJ", "12.345.678/0001-95"},
                                         {"RG_INSCRICAO", "283456789"}});
        db.Insert("TALVO_MAT.ESTADO", {{"UF", "MS"}, {"NOME", "Mato Grosso do Sul"}, {"CODIGO_REGIAO_UF", 5}});
        db.Insert("TALVO_MAT.ESTADO", {{"UF", "SP"}, {"NOME", "São Paulo"}, {"CODIGO_REGIAO_UF", 3}});
        db.Insert("TALVO_PEC.NATUREZA_CARGA", {{"ID_NATUREZA_CARGA", 1}, {"DESCRICAO", "CARNE BOVINA"}});
        db.Insert("TALVO_PEC.NATUREZA_CARGA", {{"ID_NATUREZA_CARGA", 2}, {"DESCRICAO", "MIUDOS"}});
        db.Insert("TALVO_PEC.PRECO_FRETE", {{"ID_PRECO_FRETE", 1}, {"CODIGO_EMPRESA", 1}, {"COMPLEMENTO_CIDADE", "CAPITAL"},
                                            {"TIPO_FRETE", 1}, {"VALOR_FRETE", 120}, {"VALOR_PEDAGIO", 35}});
        db.Insert("TALVO_PEC.PRECO_FRETE", {{"ID_PRECO_FRETE", 2}, {"CODIGO_EMPRESA", 1}, {"COMPLEMENTO_CIDADE", "INTERIOR"},
                                            {"TIPO_FRETE", 2}, {"VALOR_FRETE", 80}, {"VALOR_PEDAGIO", 12.5}});
        db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 6353}, {"TIPO_NATUREZA", "00"},
                                                  {"OPERACAO", "S"}, {"NOME", "PRESTACAO DE SERVICO DE TRANSPORTE"}});
        // Ties a pair of states to an operation code: from MS, the state of entity 20, to SP, the
        // state given to entity 10 above, leads to 6353, the code Frete writes.
        db.Insert("TALVO_VEN.NATUREZA_OPERACAO_FRETE", {{"ID_NATUREZA_OPERACAO_FRETE", 1}, {"UF_REMETENTE", "MS"},
                                                        {"UF_DESTINATARIO", "SP"}, {"CODIGO_NATUREZA_OPERACAO", 6353}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "000"}, {"DESCRICAO", "Tributada"}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "020"}, {"DESCRICAO", "Com redução"},
                                                    {"CODIGO_TIPO_REDUCAO", 1}});
        // Supplier 5 points back to entity 20, and both freight supplier parameters below refer to
        // it by this code.
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 5}, {"RAZAO_SOCIAL", "Frigorífico Demonstração Ltda"},
                                           {"ID_ENTIDADE", 20}});
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FORNECEDOR_TITULO_FRETE = 5, FORNECEDOR_FRETE = 5,"
                    " OBSERVACAO_CTRC = 'FRETE CONFORME TABELA'");
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET EXPORTACAO_FRETE = 1");
    }

    void TearDown() override
    {
        // The form goes first, while the database is still up. The global is cleared before
        // messages are pumped, so nothing handled there can reach the released form through it.
        lista.reset();
        F_Fretes_CTRC = nullptr;
        platform::ui::App().ProcessMessages();
        NotaFaturadaTest::TearDown();
    }

    // A printed-ready bill of company 1: remitter 20, recipient 10, towns 1 to 2, nature 1, CFOP 6353.
    void Frete(int id, int numero, const char* situacao, Variant nota = Variant::Null())
    {
        // The amounts agree with each other: 1500 plus a toll of 35 gives 1535 as base and total,
        // with no tax at rate 0. By default the bill is tied to no invoice; passing 501 links it
        // to the one numbered 101, the number NOTAS_MANIFESTO holds in every bill.
        db.Insert("TALVO_PEC.FRETE_CTRC",
                  {{"ID_FRETE_CTRC", id}, {"CODIGO_EMPRESA", 1}, {"NUMERO_CTRC", numero}, {"SERIE", "U"},
                   {"DATA_EMISSAO", platform::text::EncodeDate(2024, 3, 5)},
                   {"DATA_RETORNO", platform::text::EncodeDate(2024, 3, 5)}, {"SITUACAO", situacao}, {"LIBERADO", 0},
                   {"SITUACAO_CTE", "D"}, {"QUEMPAGA", 1}, {"TIPO_PRECO", 1}, {"ID_ENTIDADE_REMETENTE", 20},
                   {"ID_ENTIDADE_DESTINATARIO", 10}, {"ID_CIDADE_COLETA", 1}, {"ID_CIDADE_ENTREGA", 2},
                   {"ID_NATUREZA_CARGA", 1}, {"CODIGO_NATUREZA_OPERACAO", 6353}, {"PESO_FRETE", 12500},
                   {"VALOR_SUBTOTAL", 1500}, {"VALOR_PEDAGIO", 35}, {"BASE_CALCULO", 1535}, {"ALIQUOTA", 0},
                   {"VALOR_ICMS", 0}, {"VALOR_TOTAL", 1535}, {"SEQUENCIAL_NOTA_SAIDA", nota}, {"CODIGO_FRETE", 0},
                   {"NOTAS_MANIFESTO", "101"}});
    }

    TF_Fretes_CTRC& AbreLista()
    {
        F_Fretes_CTRC = platform::ui::Create<TF_Fretes_CTRC>(&platform::ui::App(), "F_Fretes_CTRC");
        lista.reset(F_Fretes_CTRC.get());
        lista->Show();
        return *lista;
    }
    // The list's rows, in the grid's order, as "number:state".
    std::string Listados()
    {
        // Walks the form's own dataset and leaves its cursor past the last row. Bills 700 in state
        // N and 701 in state C give "700:N,701:C"; an empty list gives an empty string.
        std::string out;
        auto& q = lista->Q_Fretes;
        for (q.First(); !q.Eof(); q.Next())
            out += (out.empty() ? "" : ",") + q.FieldByName("NUMERO_CTRC").AsString() + ":" +
                   q.FieldByName("SITUACAO").AsString();
        return out;
    }
    void Seleciona(std::initializer_list<int> numeros)
    {
        // Starts from no selection, so rows marked by an earlier call don't add to this one.
        lista->DBGrid1->ClearSelection();
        for (int n : numeros) {
            // Locate moves the cursor, which is why RecNo is read only afterwards. A number not in
            // the list ends this helper, but the calling test goes on.
            ASSERT_TRUE(lista->Q_Fretes.Locate("NUMERO_CTRC", Variant(n)));
            lista->DBGrid1->select_row(lista->Q_Fretes.RecNo(), platform::ui::ssCtrl);
        }
    }
    // The query must return at least one row, as the first column of the first row is taken
    // unconditionally.
    Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }
    std::string Lista(const std::string& sql)
    {
        std::string out;
        for (const auto& linha : db->Execute(sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }

public:
    // Compares a dump with the reference file; TALVO_UPDATE_GOLDEN=1 rewrites it.
    static void ConfereReferencia(const std::string& nome, const std::string& dump)
    {
        const std::string caminho = std::string(talvo::test::SourcePath("tests/billing")) + "/golden/" + nome;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read back. Setting the variable to any value triggers the rewrite, and the
        // comparison then passes against the fresh file.
        if (std::getenv("TALVO_UPDATE_GOLDEN"))
            std::ofstream(caminho, std::ios::binary) << dump;
        std::ifstream in(caminho, std::ios::binary);
        ASSERT_TRUE(in) << caminho;
        std::ostringstream s;
        s << in.rdbuf();
        EXPECT_EQ(dump, s.str()) << caminho;
    }

protected:
    // Null until AbreLista runs, so Listados and Seleciona may only be called after it.
    platform::ui::Owned<TF_Fretes_CTRC> lista;
    platform::ui::ScriptedDriver driver;
};
