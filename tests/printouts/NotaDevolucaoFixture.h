/*
 * Builds a customer return in the test database, prints it through a named export and reads back
 * both the pages and the stored state. The rows hang together by id: returned note 961 links
 * return 951 to outgoing invoice 801 and owns the items, while entry invoice 901 carries the
 * totals. A test changes rows or `dono.Contexto` first and then calls `Imprime`, which prints on
 * `P`; after that the page readers and `Situacoes` give the results. A derived SetUp must run this
 * one before it updates any of these rows.
 */
#pragma once

#include "tests/core/CoreFixture.h"
#include "tests/printouts/NotaSaidaFixture.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/print/PrintContext.h"
#include "platform/print/RDprint.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"
#include "printouts/U_ImpressaoNotaDevolucao.h"

#include <string>
#include <vector>

// Return 951 of company 3 (entry invoice 901, number 4521) of outgoing invoice 801 (4100, with a
// 5% promotional discount): two products, listed under key 0, the company's counter at 4000.
class NotaDevolucaoTest : public CoreTest {
protected:
    // Answers the printer dialogs without a screen. The preview ignores the pages it is handed,
    // since tests read them from `P`.
    class PrintUiTeste : public platform::print::PrintUi {
    public:
        bool SetupPrinter(platform::print::PrinterSetup&) override { return setup; }
        bool ShowPreview(const std::vector<platform::print::TextPage>&, platform::print::PrintButton) override
        {
            return false;
        }
        // Accepted by default; a test sets it to false to have the printer set-up declined.
        bool setup = true;
    };

    void SetUp() override
    {
        CoreTest::SetUp();
        // The database takes its time from the fixed clock, so whatever a form prints from it is
        // the same on every run.
        db->SetServerClock(&relogio);
        P.OpcoesPreview.Preview = true;
        db.Insert("TALVO.CONFIG_TALVO", {{"CALCULO_FATURAMENTO", "METODO_A"}});
        // Three companies start at the same number, so a counter that moves for the wrong company
        // shows up in `Situacoes`.
        for (int empresa : {3, 4, 5})
            db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", empresa}, {"SEQUENCIA_NOTA", 4000}});
        // Region 3 is the same number that the ICMS group row below has as its DESTINO; the two
        // must be changed together.
        db.Insert("TALVO_MAT.ESTADO", {{"UF", "SP"}, {"CODIGO_REGIAO_UF", 3}});
        db.Insert("TALVO_MAT.NATUREZA_OPERACAO",
                  {{"CODIGO_NATUREZA_OPERACAO", 1202}, {"TIPO_NATUREZA", "E"}, {"NOME", "Devolucao de venda"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 10}, {"CODIGO_ENTIDADE", 10}, {"NOME", "Casa de Carnes Boi Gordo"},
                                         {"UF", "SP"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 10}, {"ID_ENTIDADE", 10}, {"TIPO_PESSOA", "J"},
                                        {"CGC", "11222333000181"}, {"UF", "SP"}, {"ENDERECO", "Rua das Palmeiras"},
                                        {"NUMERO", "820"}, {"BAIRRO", "Jardim America"}, {"CIDADE", "Bauru"},
                                        {"CEP", "17000-000"}, {"FONE", "14 3333-0000"},
                                        {"INSCRICAO_ESTADUAL", "110042490114"}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"DESCRICAO", "Venda"}});
        db.Insert("TALVO_VEN.GRUPO_ICMS", {{"SEQUENCIAL_GRUPO_ICMS", 1}, {"DESCRICAO", "Carnes"}});
        db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"SEQUENCIAL_GRUPO_ICMS", 1},
                                                {"DESTINO", 3},
                                                {"CODIGO_SITUACAO_TRIBUTARIA", "000"}, {"ALIQUOTA", 12}});
        Produto(1, 1001, "Contrafile bovino resfriado", "KG");
        Produto(2, 1002, "Picanha bovina", "CX");
        // From here the return is built from the outside in: the invoice, the return with its
        // entry invoice, the note that links them, the items, and last the list of returns to
        // print.
        NotaSaida(801, 3, 4100);
        db.Insert("TALVO_MAT.NOTA_SAIDA_DESCONTO", {{"SEQUENCIAL_NOTA_SAIDA", 801}, {"TIPO", "PR"},
                                                    {"PERCENTUAL", 5}, {"VALOR", 12.5}});
        Devolucao(951, 901, 4521);
        Nota(951, 961, 801);
        // Product 1 is sold in KG, so its 20 of weight at 10 make 200; product 2 is sold in CX, so
        // its quantity of 1 at 30 makes 30. Together they give the 230 that `Devolucao` stores as
        // the total, and the weights 20 and 5 give its net 25.
        Item(961, 1, 2, 20, 10);
        Item(961, 2, 1, 5, 30);
        Lista({951});
    }

    void Produto(int Sequencial, int Codigo, const char* Descricao, const char* Unidade)
    {
        db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", Sequencial}, {"CODIGO_PRODUTO", Codigo},
                                        {"DESCRICAO_FATURAMENTO", Descricao}, {"CODIGO_UNIDADE_MEDIDA", Unidade},
                                        {"SEQUENCIAL_GRUPO_ICMS", 1}});
    }
    void NotaSaida(int Sequencial, int Empresa, double Numero)
    {
        // The client and the order category are fixed, so those rows must exist under 10 and 1.
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", Sequencial}, {"CODIGO_EMPRESA", Empresa},
                                           {"NOTA_SAIDA", Numero}, {"CODIGO_CLIENTE", 10},
                                           {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"DATA_EMISSAO", platform::text::EncodeDate(2026, 12, 1)}});
        // Item ids are the invoice id times ten plus the product, so invoice 801 gets 8011 and
        // 8012 and different invoices do not collide.
        for (int produto : {1, 2})
            db.Insert("TALVO_VEN.ITEM_SAIDA_PRODUTO", {{"ID_ITEM_SAIDA_PRODUTO", Sequencial * 10 + produto},
                                                       {"SEQUENCIAL_NOTA_SAIDA", Sequencial},
                                                       {"SEQUENCIAL_PRODUTO", produto}, {"DESCONTO", 0}});
    }
    void Devolucao(int Id, int Entrada, double Numero, const char* Situacao = "N")
    {
        // Company, client and amounts are the same for every return, whatever company its outgoing
        // invoice has; only the ids, the number and the state vary.
        db.Insert("TALVO_MAT.NOTA_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", Entrada}, {"NOTA_ENTRADA", Numero}, {"CODIGO_EMPRESA", 3},
                   {"CODIGO_CLIENTE", 10}, {"DATA_EMISSAO", platform::text::EncodeDate(2026, 12, 10)},
                   {"DATA_ENTRADA", platform::text::EncodeDate(2026, 12, 11)}, {"TOTAL_PRODUTOS", 230}, {"VALOR_TOTAL", 230},
                   {"FRETE", 0}, {"DESPESAS_ACESSORIAS", 0}, {"VALOR_IPI", 0}, {"TIPO_FRETE", "F"},
                   {"ESPECIE_VOLUMES", "CAIXAS"}, {"PESO_BRUTO", 26.5}, {"PESO_LIQUIDO", 25},
                   {"OBSERVACOES", "Devolucao por avaria no transporte"}});
        // The tax agrees with the totals above: 12% of 230 is 27.6. Change one and the other has
        // to follow.
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", Entrada}, {"SEQUENCIAL_ITEM_ENTRADA", 1},
                                             {"CODIGO_NATUREZA_OPERACAO", 1202}, {"ALIQUOTA_ICMS_NFE", 12},
                                             {"BASE_CALCULO_ICMS", 230}, {"VALOR_ICMS_NFE", 27.6}});
        db.Insert("TALVO_VEN.DEVOLUCAO_CLIENTE",
                  {{"ID_DEVOLUCAO_CLIENTE", Id}, {"SEQUENCIAL_NOTA_ENTRADA", Entrada}, {"SITUACAO", Situacao}});
    }
    void Nota(int Devolucao, int Id, int NotaSaida)
    {
        db.Insert("TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA", {{"ID_DEVOLUCAO_CLIENTE_NOTA", Id},
                                                      {"ID_DEVOLUCAO_CLIENTE", Devolucao},
                                                      {"SEQUENCIAL_NOTA_SAIDA", NotaSaida}});
    }
    void Item(int NotaDevolvida, int Produto, double Quantidade, double Peso, double Valor)
    {
        // Ids come from the running counter, so the first two items are 971 and 972, and none is
        // used again even after `SoItens` has deleted the rows.
        db.Insert("TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM",
                  {{"ID_DEVOLUCAO_CLIENTE_ITEM", ++item_}, {"ID_DEVOLUCAO_CLIENTE_NOTA", NotaDevolvida},
                   {"SEQUENCIAL_PRODUTO", Produto}, {"QUANTIDADE", Quantidade}, {"PESO", Peso},
                   {"VALOR_UNITARIO", Valor}});
    }
    // The return's items become `Quantos` of product 2 at 1,00 each.
    void SoItens(int Quantos)
    {
        // Clears the items of every return, but the new ones go only to returned note 961, so any
        // other return is left without items. With `Quantos` 0 no items remain at all.
        db->Execute("DELETE FROM TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM");
        for (int i = 0; i < Quantos; ++i) Item(961, 2, 1, 1, 1);
    }
    void Lista(const std::vector<int>& Devolucoes)
    {
        // Replaces the list under key 0 rather than adding to it; an empty vector leaves nothing
        // listed.
        db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0");
        for (int d : Devolucoes) db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", d}});
    }
    void Imprime(const std::string& Exportacao) { U_ImpressaoExportacoes::ExecutaExportacao(Exportacao, &dono, &P); }

    std::string Texto(std::size_t Pagina, int Linha, int Coluna, int Tamanho) const
    {
        // Pages count from 0, so the first printed page is `Texto(0, ...)`.
        return P.Paginas().at(Pagina).TextAt(Linha, Coluna, Tamanho);
    }
    std::string Pagina(std::size_t Indice) const { return P.Paginas().at(Indice).Text(); }
    std::string Coluna(const std::string& Sql)
    {
        std::string out;
        // Joins the first column of each row, so rows 951 and 952 give "951,952" and no rows give
        // an empty string. The comma depends on the text so far, so an empty first value leaves no
        // comma behind.
        for (const auto& linha : db->Execute(Sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }
    // Each return as id, state and number; then the counters of companies 3 to 5.
    std::string Situacoes()
    {
        // ORDER BY 1 sorts by the joined text and not by the numeric id; with ids of three digits
        // the two orders agree.
        return Coluna("SELECT ID_DEVOLUCAO_CLIENTE || SITUACAO || NUMERO_NOTA_ENTRADA FROM TALVO_VEN.DEVOLUCAO_CLIENTE"
                      " ORDER BY 1") +
               "/" + Coluna("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA ORDER BY CODIGO_EMPRESA");
    }

    // Last item id used; `Item` increments it before inserting.
    int item_ = 970;
    platform::text::SettableClock relogio{platform::text::EncodeDateTime(2026, 12, 16, 14, 7, 9)};
    platform::ui::ScriptedDriver driver;
    PrintUiTeste ui;
    // Built on `ui`, which therefore has to be declared before it: members are constructed in
    // order of declaration and destroyed in reverse.
    platform::print::TRDprint P{ui};
    // Passed to every export as its owner; derived fixtures set the current return and the
    // dialog's answer in its `Contexto`.
    platform::print::PrintContextOwner dono{nullptr, "F_Devolucao"};
};
