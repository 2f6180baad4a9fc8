/*
 * Adds to the invoiced-notes data what a printed note needs, opens the window on it and points the
 * window's print queries at SQL that the test tables can answer. SetUp replaces the global console
 * binding, so TearDown has to put it back after the window is gone. The readers turn query results
 * into short strings for comparison. `ConfereReferencia` is public and static because the return
 * fixtures, which do not derive from this class, compare their page dumps with it too.
 */
#pragma once

#include "tests/billing/NotaFaturadaFixture.h"
#include "tests/support/TestPaths.h"

#include "billing/U_nota_faturada.h"
#include "platform/os/Files.h"
#include "platform/ui/ScriptedDriver.h"
#include "printouts/U_ImpressaoNotaSaida.h"

#include <fstream>
#include <sstream>

// The billed manifest of the invoiced-notes tests, open in the window, with the form-number
// table, titles and lots, and the note query the layouts read.
class NotaSaidaTest : public NotaFaturadaTest {
protected:
    void SetUp() override
    {
        NotaFaturadaTest::SetUp();
        // Replaces a binding shared by the whole program with a fixed console; without the restore
        // in TearDown, later tests would inherit it.
        U_nota_faturada::RomaneioAtual = [] { return U_nota_faturada::RomaneioConsole{40, 1, 0, "", 1, false, false}; };
        db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 1}, {"SEQUENCIA_NOTA", 1233}});
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 2}, {"UTILIZA_SELO_FISCAL", 1}, {"IMPRIME_FRETE_NOTA", 1}});
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_SELO_FISCAL = 1, IMPRIME_FRETE_NOTA = 0");
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET CIDADE = 'SAO PAULO'");
        // Each note gets a seal made from its own id, such as SF-501, so a seal printed on the
        // wrong note can be told apart.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SELO_FISCAL = 'SF-' || SEQUENCIAL_NOTA_SAIDA,"
                    " OBSERVACOES_CORPO = 'Mercadoria resfriada entre 0 e 7 graus, transportar em veiculo refrigerado'");
        db->Execute("UPDATE TALVO_FIS.CLASSIFICACAO_FISCAL SET CODIGO_CLASSIFICACAO = 'C1' WHERE ID_CLASSIFICACAO_FISCAL = 1");
        // All three items share lot L1 but differ in weight: 10.5, 21 and 31.5.
        for (int item : {1, 2, 3})
            db.Insert("TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE", {{"ID_ITEM_SAIDA_PRODUTO_LOTE", item}, {"ID_ITEM_SAIDA_PRODUTO", item},
                                                            {"ID_LOTE", "L1"}, {"PESO", 10.5 * item}});
        // The three titles share order 61 and differ in their note: the first belongs to 501, the
        // second has only the order, and the third names another note. A lookup by order alone
        // would find them all.
        Titulo(1, 61, 501, "55-1");
        Titulo(2, 61, Variant::Null(), "55-2");
        Titulo(3, 61, 999, "55-3");  // another note's
        // Key 0 lists the two notes to print.
        for (int nota : {501, 502})
            db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", nota}});
        // Created after the rows and the console binding, so both are in place for whatever the
        // window reads while it opens. The cast relies on `Cria` returning this very form type.
        janela.reset(static_cast<TF_Nota_Faturada*>(U_nota_faturada::Cria(nullptr)));
        janela->Show();
        // Set after the window is shown and before a test prints. The query ends in WHERE 1 = 1,
        // so a further condition can be added to it simply with AND.
        janela->sql_impressao = kNotas;
        auto& impressao = U_Nota_Faturada_Impressao::Impressao(*janela);
        // Selecting from DUAL gives one row for whichever note id is bound, and the id in the text
        // shows which note the observation was fetched for.
        impressao.sql_Observacao_MetodoC =
            "SELECT 'ICMS diferido conforme regulamento do estado, nota ' || :sequencial_nota_saida OBSERVACAO FROM DUAL";
        impressao.sql_ObservacaoZidovuve = impressao.sql_Observacao_MetodoC;
        // A plain pointer to the window that `janela` owns; it is valid only until TearDown
        // releases the window.
        variavel = janela.get();
    }

    void TearDown() override
    {
        // The window goes first, while the binding and the base fixture's data it may still use
        // are in place.
        janela.reset();
        // `consoleInstalado` took its copy when the fixture object was constructed, before SetUp
        // replaced the binding, so this restores the one found then.
        U_nota_faturada::RomaneioAtual = consoleInstalado;
        NotaFaturadaTest::TearDown();
    }

    void Titulo(int id, int pedido, Variant nota, const char* numero)
    {
        // The note is a Variant so that a title can be stored with a null note, tied to its order
        // alone. Company and value are the same for every title.
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", id}, {"CODIGO_EMPRESA", 1},
                                               {"NUMERO_TITULO", numero}, {"SEQUENCIAL_NOTA_SAIDA", nota},
                                               {"SEQUENCIAL_PEDIDO", pedido}, {"VALOR", 100}});
    }

    // For queries that give at least one row; only the first column of the first row is returned.
    Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }
    // The first column of every row, joined by ",".
    std::string Lista(const std::string& sql)
    {
        std::string out;
        // Same joining as in the return fixture: a comma goes in only once there is text before
        // it, and no rows give an empty string.
        for (const auto& linha : db->Execute(sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }
    std::string Situacoes()
    {
        // Each note reads as id, state and number run together, in order of id, so one string
        // comparison covers every note in the table.
        return Lista("SELECT SEQUENCIAL_NOTA_SAIDA || SITUACAO || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA"
                     " ORDER BY SEQUENCIAL_NOTA_SAIDA");
    }

public:
    // Compares a dump with the reference file; TALVO_UPDATE_GOLDEN=1 rewrites it.
    static void ConfereReferencia(const std::string& nome, const std::string& dump)
    {
        const std::string caminho = std::string(talvo::test::SourcePath("tests/printouts")) + "/golden/" + nome;
        // Only the variable's presence is tested, so even the value 0 rewrites the file. The
        // temporary stream is closed at the end of this statement, so the read below sees the
        // whole dump and the comparison is then with what was just written. Binary mode keeps line
        // ends unchanged both ways.
        if (std::getenv("TALVO_UPDATE_GOLDEN")) std::ofstream(caminho, std::ios::binary) << dump;
        std::ifstream in(caminho, std::ios::binary);
        // Fails when the reference file cannot be opened. It leaves only this function, so the
        // caller goes on to its remaining checks.
        ASSERT_TRUE(in) << caminho;
        std::ostringstream s;
        s << in.rdbuf();
        EXPECT_EQ(dump, s.str()) << caminho;
    }

    // The note query of the window, over the tables the tests fill.
    static constexpr const char* kNotas =
        "SELECT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SITUACAO,"
        "       NOTA_SAIDA.SEQUENCIAL_PEDIDO, NOTA_SAIDA.CODIGO_EMPRESA, NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.DATA_SAIDA,"
        "       '5101' CODIGO_NATUREZA_OPERACAO, 'VENDA DE PRODUCAO DO ESTABELECIMENTO' DESCRICAO_NATUREZA_OPERACAO,"
        "       C.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL NOME_CLIENTE, C.RAZAO_SOCIAL NOME_ENTIDADE_CLIENTE,"
        "       C.TIPO_PESSOA, TALVO.SO_NUMERO(C.CGC) CGC_CLIENTE, C.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_CLIENTE,"
        "       C.ENDERECO ENDERECO_CLIENTE, C.BAIRRO BAIRRO_CLIENTE, C.CEP CEP_CLIENTE, C.CIDADE CIDADE_CLIENTE,"
        "       C.FONE FONE_CLIENTE, C.UF UF_CLIENTE, NOTA_SAIDA.SELO_FISCAL, NOTA_SAIDA.OBSERVACOES,"
        "       NOTA_SAIDA.OBSERVACOES_CORPO, TALVO_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,"
        "       TALVO_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS, NOTA_SAIDA.TOTAL_PRODUTOS,"
        "       NOTA_SAIDA.FRETE, NOTA_SAIDA.DESPESAS_ACESSORIAS, NOTA_SAIDA.VALOR_IPI VALOR_TOTAL_IPI,"
        "       NOTA_SAIDA.VALOR_TOTAL, NVL(T.RAZAO_SOCIAL, 'O PROPRIO') RAZAO_SOCIAL_TRANSPORTADORA,"
        "       DECODE(NOTA_SAIDA.TIPO_FRETE, 'C', '1', '2') TIPO_FRETE, 'ABC1234' PLACA_VEICULO,"
        "       TALVO.SO_NUMERO(T.CGC) CGC_TRANSPORTADORA, T.ENDERECO ENDERECO_TRANSPORTADORA,"
        "       T.CIDADE CIDADE_TRANSPORTADORA, T.UF UF_TRANSPORTADORA, T.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,"
        "       NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.PESO_BRUTO,"
        "       NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO CATEGORIA_PEDIDO_NOTA, NOTA_SAIDA.MARCA, NOTA_SAIDA.PESO_LIQUIDO,"
        "       PE.NUMERO_PEDIDO, CP.SERIE SERIE_CATEGORIA, CP.ESPECIE ESPECIE_CATEGORIA, CP.VALIDA_SUFRAMA,"
        "       C.SUFRAMA, C.DATA_VALIDADE_SUFRAMA, T.TIPO_PESSOA TIPO_PESSOA_TRANSP, NOTA_SAIDA.SEQUENCIAL_ROMANEIO,"
        "       TO_CHAR(SYSDATE, 'HH24:MI') HORA_SAIDA,"
        "       TALVO_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO,"
        "       TALVO_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS_SUBSTITUICAO"
        "  FROM TALVO_MAT.NOTA_SAIDA NOTA_SAIDA"
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE"
        "  LEFT JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO"
        "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO"
        "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA"
        " WHERE 1 = 1";

protected:
    // Owns the window from SetUp until TearDown resets it.
    platform::ui::Owned<TF_Nota_Faturada> janela;

    // The binding to the billing console, back after the test.

    std::function<U_nota_faturada::RomaneioConsole()> consoleInstalado = U_nota_faturada::RomaneioAtual.Installed();
    TF_Nota_Faturada* variavel = nullptr;
    platform::ui::ScriptedDriver driver;
};
