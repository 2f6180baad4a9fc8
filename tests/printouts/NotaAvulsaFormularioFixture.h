#pragma once

#include "tests/printouts/NotaAvulsaFixture.h"

#include "platform/text/DateTime.h"

#include <string>

// The notes of the loose-invoice fixture moved to company 5 (form counter 4711, no hand-over),
// printed on the numbered forms at 14:07:09; products with observations and batch control.
class NotaAvulsaFormularioTest : public NotaAvulsaTest {
protected:
    // The set-up dialog declined.
    class PrintUiRecusa : public PrintUiTeste {
    public:
        bool SetupPrinter(platform::print::PrinterSetup&) override { return false; }
    };

    void SetUp() override
    {
        NotaAvulsaTest::SetUp();
        db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 5}, {"SEQUENCIA_NOTA", 4711}});
        Empresa(5);
    }

    void Empresa(int Codigo, const std::string& Onde = "1 = 1")
    {
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = " + std::to_string(Codigo) + " WHERE " + Onde);
    }
    // A product of its own material, with an observation (null: none) and its batch flag.
    void Produto(int Codigo, const char* Observacao, const char* Lote = "N")
    {
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", Codigo}, {"NOME", "Material"}, {"UTILIZA_LOTE_VALIDADE", Lote}});
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", Codigo}, {"SEQUENCIAL_PRODUTO", Codigo}, {"CODIGO_MATERIAL", Codigo}});
        if (Observacao)
            db->Execute("UPDATE TALVO_VEN.PRODUTO SET OBSERVACAO = '" + std::string(Observacao) +
                        "' WHERE CODIGO_PRODUTO = " + std::to_string(Codigo));
    }
    // The items of the note replaced by `Quantos` one-line items.
    void SoItens(int Nota, int Quantos, const std::string& Descricao = "Contrafile bovino resfriado")
    {
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " + std::to_string(Nota));
        Itens(Nota, Quantos, Descricao);
    }
    void ProdutoDoItem(int Nota, int Codigo)
    {
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET CODIGO_PRODUTO = " + std::to_string(Codigo) +
                    " WHERE SEQUENCIAL_NOTA_SAIDA = " + std::to_string(Nota));
    }
    // The first line of page `Pagina` from `Linha` on whose text at `Coluna` begins with `Texto`; 0 for none.
    int LinhaCom(std::size_t Pagina, int Coluna, const std::string& Texto, int Linha = 1)
    {
        for (int l = Linha; l <= 66; ++l)
            if (this->Texto(Pagina, l, Coluna, static_cast<int>(Texto.size())) == Texto)
                return l;
        return 0;
    }

    platform::text::SettableClock hora{platform::text::EncodeDateTime(2026, 12, 16, 14, 7, 9)};
    platform::text::ScopedClock relogio_local{hora};
};
