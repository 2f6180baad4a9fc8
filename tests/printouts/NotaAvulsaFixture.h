/*
 * Builds a small, fully known set of invoices and runs exports over it by name, keeping the
 * printed pages in memory. SetUp inserts the master data first, then the notes with their items,
 * titles and tax row, and finally lists both notes for printing. A test may add or relist notes
 * with the same helpers, calls Imprime, and then compares pages with a reference text or reads
 * states, titles and the counter back from the database. The component, the print context and the
 * clock belong to the fixture, so they last for the whole test.
 */
#pragma once

#include "tests/core/CoreFixture.h"
#include "tests/printouts/NotaSaidaFixture.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/print/PrintContext.h"
#include "platform/print/RDprint.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedDriver.h"

#include <string>
#include <vector>

// Two loose invoices of company 3 (form counter 4711) for one firm's entity: note 701 (number 5678,
// two items, titles 1234-1 and 1234-2, CIF freight) and note 702 (5679, one item), listed under
// key 0, printed through an export with the host's owner and a print component whose job stays
// in memory.
class NotaAvulsaTest : public CoreTest {
protected:
    // The set-up is confirmed; the job is kept (the preview shows nothing and prints nothing).
    class PrintUiTeste : public platform::print::PrintUi {
    public:
        bool SetupPrinter(platform::print::PrinterSetup&) override { return true; }
        bool ShowPreview(const std::vector<platform::print::TextPage>&, platform::print::PrintButton) override
        {
            return false;
        }
    };

    void SetUp() override
    {
        CoreTest::SetUp();
        // The database reads its time from the fixture's clock, which keeps dates and times in the
        // reference texts stable.
        db->SetServerClock(&relogio);
        P.OpcoesPreview.Preview = true;
        // Marks the print dialog as already confirmed in the context that is handed to the export.
        dono.Contexto.print_dialog_confirmed = true;
        db.Insert("TALVO.CONFIG_TALVO", {{"CONTROLA_FORMULARIO", 0}, {"CALCULO_FATURAMENTO", "METODO_A"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 3}, {"RAZAO_SOCIAL", "Ostrelo Alimentos S.A."}, {"SIF", "3030"}});
        // The counter is separate from the numbers 5678 and 5679 the notes start with, so a test
        // can tell a newly drawn number from an old one.
        db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 3}, {"SEQUENCIA_NOTA", 4711}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"DESCRICAO", "Venda avulsa"}});
        db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 1}, {"CODIGO_ESPECIE", "DM"}});
        db.Insert("TALVO_MAT.ESTADO", {{"UF", "SP"}, {"CODIGO_REGIAO_UF", 3}});
        db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 5101}, {"TIPO_NATUREZA", "S"},
                                                  {"DESCRICAO", "Venda de producao do estabelecimento"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 10}, {"CODIGO_ENTIDADE", 10}, {"NOME", "Casa de Carnes Boi Gordo"},
                                         {"UF", "SP"}, {"ENDERECO", "Rua das Palmeiras"}, {"NUMERO", "820"},
                                         {"BAIRRO", "Jardim America"}, {"CIDADE", "Bauru"}, {"CEP", "17000-000"},
                                         {"FONE", "14 3333-0000"}, {"RG_INSCRICAO", "110042490114"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 10}, {"ID_ENTIDADE", 10}, {"TIPO_PESSOA", "J"},
                                        {"CGC", "11222333000181"}, {"UF", "SP"}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 9}, {"RAZAO_SOCIAL", "Transportes Rapidos"},
                                               {"CGC", "22333444000190"}, {"ENDERECO", "Rodovia BR-163"},
                                               {"NUMERO", "km 5"}, {"CIDADE", "Campo Grande"}, {"UF", "MS"},
                                               {"INSCRICAO_ESTADUAL", "ISENTO"}});
        db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL", {{"ID_CLASSIFICACAO_FISCAL", 1},
                                                     {"CODIGO_CLASSIFICACAO", "A1"}, {"CODIGO_NCM", "0201.30.00"}});
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 1}, {"SEQUENCIAL_PRODUTO", 1}, {"ID_CLASSIFICACAO_FISCAL", 1},
                                        {"SEQUENCIAL_GRUPO_ICMS", 1}});
        // Category 1 and tax group 1 are the values carried by the notes and the product, so this
        // row supplies their tax situation and observation.
        db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"SEQUENCIAL_GRUPO_ICMS", 1},
                                                {"DESTINO", 3},
                                                {"CODIGO_SITUACAO_TRIBUTARIA", "000"},
                                                {"OBSERVACAO", "ICMS conforme regulamento estadual"}});
        db.Insert("TALVO_VEN.GRUPO_ICMS", {{"SEQUENCIAL_GRUPO_ICMS", 1}, {"DESCRICAO", "Carnes"}});
        Nota(701, 3, 5678);
        // Runs after the insert, as an update before it would match no row. Only note 701 gets
        // freight, carrier and remarks; 702 keeps the plain values from `Nota`.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET TIPO_FRETE = 'C', FRETE = 150, SEQUENCIAL_TRANSPORTADORA = 9,"
                    " OBSERVACOES_CORPO = 'Mercadoria resfriada', OBSERVACOES_ADICIONAIS = 'Entrega na doca 2'"
                    " WHERE SEQUENCIAL_NOTA_SAIDA = 701");
        Nota(702, 3, 5679);
        Itens(701, 2);
        Itens(702, 1);
        Titulo(1, 701, "1234-1", 1);
        Titulo(2, 701, "1234-2", 2);
        // The amounts agree: 12% of a base of 300 is 36. Note 702 has no such row.
        db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 701}, {"CODIGO_TIPO_IMPOSTO", 1},
                                                 {"CODIGO_TIPO_TRIBUTACAO", 1}, {"CODIGO_NATUREZA_OPERACAO", 5101},
                                                 {"BASE_CALCULO", 300}, {"ALIQUOTA", 12}, {"IMPOSTO_DEBITADO", 36},
                                                 {"OBSERVACOES", "Venda no estado"}});
        Lista({701, 702});
    }

    // Inserts one note with fixed amounts that do not follow its items: the two items of 701 come
    // to 110 + 120 = 230, while the product total stays 300. Compare printed totals with these
    // constants.
    void Nota(int Sequencial, int Empresa, double Numero, const char* Situacao = "N")
    {
        db.Insert("TALVO_MAT.NOTA_SAIDA",
                  {{"SEQUENCIAL_NOTA_SAIDA", Sequencial}, {"CODIGO_EMPRESA", Empresa}, {"NOTA_SAIDA", Numero},
                   {"ORIGEM", "M"}, {"SITUACAO", Situacao}, {"CODIGO_CLIENTE", 10}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 1},
                   {"TIPO_FRETE", "F"}, {"FRETE", 0}, {"DATA_EMISSAO", platform::text::EncodeDate(2026, 12, 15)},
                   {"DATA_SAIDA", platform::text::EncodeDate(2026, 12, 16)}, {"TOTAL_PRODUTOS", 300},
                   {"VALOR_TOTAL", 450}, {"VALOR_IPI", 0}, {"DESPESAS_ACESSORIAS", 0}, {"QUANTIDADE_VOLUMES", 4},
                   {"ESPECIE_VOLUMES", "CAIXAS"}, {"PESO_BRUTO", 120.5}, {"PESO_LIQUIDO", 112.25},
                   {"PLACA_VEICULO", "ABC1234"}});
    }
    // Items of the note, each of 10 kg at 10 + n, one-line descriptions unless given.
    void Itens(int Nota, int Quantos, const std::string& Descricao = "Contrafile bovino resfriado")
    {
        for (int i = 1; i <= Quantos; ++i) {
            // The counter is shared by all notes and not restarted, so 701 gets 70101 and 70102
            // and 702 gets 70203. A second call for the same note therefore does not repeat an id.
            // Keep below 100 items per test, or ids run into the next note's range.
            const int id = Nota * 100 + (proximo_item_++);
            db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO",
                      {{"SEQUENCIAL_ITEM_NOTA_SERVICO", id}, {"ID_ITEM_NOTA", id}, {"SEQUENCIAL_NOTA_SAIDA", Nota},
                       {"CODIGO_PRODUTO", 1}, {"DESCRICAO", Descricao}, {"CODIGO_UNIDADE_MEDIDA", "KG"},
                       {"QUANTIDADE", 10}, {"PESO", 10}, {"VALOR_UNITARIO", 10 + i}, {"VALOR_TOTAL", 10 * (10 + i)},
                       {"ICMS", 12}, {"IPI", 0}, {"CODIGO_SITUACAO_TRIBUTARIA", "000"},
                       {"CODIGO_NATUREZA_OPERACAO", 5101}});
        }
    }
    // The id also sets the amount, 100 times its value, so titles 1 and 2 are worth 100 and 200.
    // Both fall due on the 15th of the given month of 2027.
    void Titulo(int Id, int Nota, const char* Numero, int Mes)
    {
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", Id}, {"CODIGO_EMPRESA", 3}, {"NUMERO_TITULO", Numero},
                   {"SEQUENCIAL_NOTA_SAIDA", Nota}, {"VALOR", 100 * Id}, {"SEQUENCIAL_ESPECIE_TITULO", 1},
                   {"DATA_VENCIMENTO", platform::text::EncodeDate(2027, Mes, 15)}});
        // The title is tied to its note twice, by its own column and by this relationship row, so
        // queries over either path find it.
        db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", Id}, {"SEQUENCIAL_NOTA_SAIDA", Nota}});
    }
    // Replaces the notes under key 0. An empty vector leaves nothing listed.
    void Lista(const std::vector<int>& Notas)
    {
        db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0");
        for (int n : Notas) db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", n}});
    }

    // The export gets the fixture's own context and component, which is why the page readers below
    // see its output.
    void Imprime(const std::string& Exportacao) { U_ImpressaoExportacoes::ExecutaExportacao(Exportacao, &dono, &P); }

    // The text at a place of a page, a cell never written as a blank.
    std::string Texto(std::size_t Pagina, int Linha, int Coluna, int Tamanho) const
    {
        // Unlike the demo fixture's reader, this one does not trim, so expected texts need their
        // trailing blanks.
        return P.Paginas().at(Pagina).TextAt(Linha, Coluna, Tamanho);
    }
    std::string Pagina(std::size_t Indice) const { return P.Paginas().at(Indice).Text(); }
    void ConfereReferencia(const std::string& Nome) const
    {
        NotaSaidaTest::ConfereReferencia(Nome, platform::print::DumpPages(P.Paginas()));
    }

    // Takes the first column of the first row and throws when the query returns none, so it suits
    // queries sure to find a row.
    platform::text::Variant Valor(const std::string& Sql) { return db->Execute(Sql).rows.at(0).at(0); }
    // Joins the first column of all rows with commas, so one comparison covers the whole result.
    // No rows give an empty text, and the query needs an ORDER BY for a stable order.
    std::string Coluna(const std::string& Sql)
    {
        std::string out;
        for (const auto& linha : db->Execute(Sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }
    // Each note as id, state and number.
    std::string Situacoes()
    {
        // Directly after SetUp this reads 701N5678,702N5679.
        return Coluna("SELECT SEQUENCIAL_NOTA_SAIDA || SITUACAO || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA"
                     " ORDER BY SEQUENCIAL_NOTA_SAIDA");
    }
    // Sorted as text; after SetUp it gives 1234-1,1234-2.
    std::string Titulos() { return Coluna("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER ORDER BY 1"); }
    // Reads the stored counter without advancing it, 4711 for company 3 after SetUp. A company
    // without a sequence row makes it throw.
    long long Contador(int Empresa = 3)
    {
        return Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = " +
                     std::to_string(Empresa))
            .AsInt64();
    }

    platform::text::SettableClock relogio{platform::text::EncodeDateTime(2026, 12, 16, 14, 7, 9)};
    platform::ui::ScriptedDriver driver;
    // Declared before `P`, which is constructed with it: members are built in this order and
    // destroyed in reverse.
    PrintUiTeste ui;
    platform::print::TRDprint P{ui};
    platform::print::PrintContextOwner dono{nullptr, "F_NotaAvulsa"};
    int proximo_item_ = 1;
};
