/*
 * Checks the rules behind the modality form without opening it. A choice in a bank's list of
 * launch forms is applied to an in-memory row, and the returned result tells the form what else to
 * do, such as warn or change page. The layout routines turn a bank and a code into a description
 * of pages, controls and fields to write, which is compared as data. The reset routine prepares a
 * row when the modality changes. Many rules depend on whether the row is being inserted or edited,
 * so the helpers build either state.
 */
#include "core/U_TALVO_Utilitarios.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Formas.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Layout.h"
#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

using namespace U_Titulo_Pagar_Detalhe_Modalidade;
using platform::db::MemTable;

namespace {

// A modality row with every stored column and the query's own ones, new (insert) or existing (edit).
class Linha {
public:
    // Append alone leaves the row in insert state, as a new modality; posting it and calling Edit
    // gives the state of an existing one. The code under test reads that state to decide whether
    // defaults may be written.
    explicit Linha(bool nova)
    {
        for (const auto& coluna : ColunasModalidade())
            tabela.AddField(coluna, platform::db::DataType::String, 100);
        // These columns come from the query and not from ColunasModalidade, but the routines touch
        // some of them, such as BANCO_CREDITO, so they must exist here too.
        for (const char* coluna : {"BANCO_CREDITO", "CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS",
                                   "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                                   "LINHA_DIGITAVEL_BLOCO4"})
            tabela.AddField(coluna, platform::db::DataType::String, 100);
        tabela.CreateDataSet();
        tabela.Append();
        if (!nova) {
            tabela.Post();
            tabela.Edit();
        }
    }
    Linha& Com(const char* coluna, const char* valor)
    {
        tabela.FieldByName(coluna).SetAsString(valor);
        return *this;
    }
    // Values are compared as text, so "000" and "0" differ, and a column that was never written
    // reads as "".
    std::string operator[](const char* coluna) const { return tabela.FieldByName(coluna).AsString(); }
    MemTable tabela{"Q_Titulo_Modalidade"};
};

// Stands in for the supplier lookups with fixed answers: a Pix key of type 01, bank 341, and a
// name for it. A bank other than 341 is called "Santander". The optional observation is the text
// that can make the Santander forms warn.
ContextoForma Contexto(std::string observacao = "")
{
    ContextoForma contexto;
    contexto.ChavePixFornecedor = [] { return std::pair<std::string, std::string>{"+5567999990001", "01"}; };
    contexto.BancoDoFornecedor = []() -> std::optional<double> { return 341; };
    contexto.NomeBanco = [](double banco) { return banco == 341 ? std::string("Itaú") : std::string("Santander"); };
    contexto.ObservacaoPagfor = std::move(observacao);
    return contexto;
}

// Finds the form by its exact description and applies it to the row, as picking it in the combo
// would. The layout is fixed at CNAB 240, and the bank must have a list for it, since the pointer
// is used directly.
ResultadoForma Escolhe(Linha& linha, double banco, const std::string& texto, const ContextoForma& contexto = Contexto())
{
    const FormasBanco* formas = FormasDoBanco(banco, "CNAB 240");
    const int item = ItemDaDescricao(*formas, texto);
    // An ASSERT cannot be used in a function that returns a value, so a text that is not found is
    // reported here and the call still goes on.
    EXPECT_GE(item, 0) << texto;
    return AplicaFormaLancamento(linha.tabela, *formas, item, contexto);
}

}

TEST(FormaLancamento, RealDarfSimplesTakesItsRevenueCodeOnlyOnANewRow)
{
    Linha nova(true);
    Escolhe(nova, 356, "Tributo - DARF Simples");
    EXPECT_EQ(nova["MODALIDADE_PAGAMENTO"], "18");
    EXPECT_EQ(nova["CODIGO_RECEITA_TRIBUTO"], "6106");
    EXPECT_EQ(nova["VALOR_RECEITA_BRUTA_ACUMULADA"], "0");
    EXPECT_EQ(nova["FINALIDADE_DOC"], "22");
    EXPECT_EQ(nova["TIPO_CONTRIBUINTE"], "2");
    // The same choice on an existing row sets the code but leaves the revenue code empty: that
    // default belongs to insertion, and writing it in edit could replace what was stored.
    Linha existente(false);
    Escolhe(existente, 356, "Tributo - DARF Simples");
    EXPECT_EQ(existente["MODALIDADE_PAGAMENTO"], "18");
    EXPECT_EQ(existente["CODIGO_RECEITA_TRIBUTO"], "");

    // Clearing is not limited to new rows. In edit, the credit form still empties the contributor
    // left by a tax form, and it sets the supplier's bank to the paying bank 356, not to the 341
    // the context offers.
    Linha credito(false);
    credito.Com("TIPO_CONTRIBUINTE", "1").Com("ID_CONTRIBUINTE", "123");
    Escolhe(credito, 356, "Crédito em Conta Corrente");
    EXPECT_EQ(credito["CODIGO_BANCO_FORNECEDOR"], "356");
    EXPECT_EQ(credito["TIPO_CONTRIBUINTE"], "");
    EXPECT_EQ(credito["ID_CONTRIBUINTE"], "");
}

TEST(FormaLancamento, RealItemsSixToFifteenEmptyTheFavouredParty)
{
    const FormasBanco& real = *FormasDoBanco(356, "");
    const int total = static_cast<int>(real.Formas.size());
    // Starts at -1 to cover the combo with nothing chosen, which empties the favoured party as
    // well.
    for (int item = -1; item < total; ++item) {
        Linha linha(false);
        linha.Com("RAZAO_SOCIAL_FAVORECIDO", "EMBALAGENS").Com("TIPO_PESSOA_FAVORECIDO", "J");
        AplicaFormaLancamento(linha.tabela, real, item, Contexto());
        // The list counts from 0, so the sixth to fifteenth forms are items 5 to 14.
        const bool esvazia = item < 0 || (item >= 5 && item <= 14);
        EXPECT_EQ(linha["RAZAO_SOCIAL_FAVORECIDO"].empty(), esvazia) << item;
        EXPECT_EQ(linha["TIPO_PESSOA_FAVORECIDO"].empty(), esvazia) << item;
    }
}

TEST(FormaLancamento, BradescoCnab240StoresItsCodesAndDescriptionsEndingWithATab)
{
    struct Caso {
        const char* texto;
        const char* codigo;
    };
    // The trailing tab is part of the description. It is needed to find the form and must come
    // back unchanged in DESCRICAO_MODALIDADE, so trimming the texts would break the match.
    const Caso casos[] = {{"Tributo - IPVA\t", "25"},
                          {"Liquidação de Títulos do Próprio Banco", "30"},
                          {"Extrato de Conta Corrente\t", "40"},
                          {"TED - Outra Titularidade \t", "41"}};
    for (const auto& c : casos) {
        Linha linha(true);
        Escolhe(linha, 237, c.texto);
        EXPECT_EQ(linha["MODALIDADE_PAGAMENTO"], c.codigo) << c.texto;
        EXPECT_EQ(linha["DESCRICAO_MODALIDADE"], c.texto);
        EXPECT_EQ(linha["FINALIDADE_DOC"], "01");
    }
    // The forms listed here have no tab at the end; the loop requires one on the rest, so a form
    // added to the list has to follow one rule or the other.
    const std::set<std::string> semTab = {"Liquidação de Títulos do Próprio Banco", "Pagamento de Títulos de Outros Bancos",
                                          "Pix QR-CODE", "Pix Transferência"};
    for (const auto& forma : FormasDoBanco(237, "CNAB 240")->Formas)
        EXPECT_EQ(std::string(forma.Texto).ends_with('\t'), !semTab.count(forma.Texto)) << forma.Texto;
    EXPECT_EQ(FormasDoBanco(237, "CNAB 500"), nullptr) << "the first layout has its own list";
}

TEST(FormaLancamento, SantanderCreditNeedsAnAccountAtTheBankAndWarnsOfTheObservation)
{
    Linha outroBanco(true);
    outroBanco.Com("CODIGO_BANCO_FORNECEDOR", "341");
    ContextoForma sem = Contexto();
    // With no supplier lookup available, the credit form has to decide from the bank already on
    // the row. Here 341 is not 33, so it warns and puts 33 in its place.
    sem.BancoDoFornecedor = nullptr;
    auto resultado = Escolhe(outroBanco, 33, "Crédito em Conta Corrente", sem);
    EXPECT_TRUE(resultado.AvisoBancoProprio);
    EXPECT_EQ(outroBanco["CODIGO_BANCO_FORNECEDOR"], "33");
    EXPECT_EQ(outroBanco["CODIGO_COMPENSACAO"], "000");
    Linha proprio(true);
    proprio.Com("CODIGO_BANCO_FORNECEDOR", "33");
    EXPECT_FALSE(Escolhe(proprio, 33, "Crédito em Conta Corrente", sem).AvisoBancoProprio);
    EXPECT_EQ(proprio["CODIGO_COMPENSACAO"], "000");

    // Any other form looks the supplier's bank up first.
    Linha darf(true);
    // The row has no bank, so it gets 341 and its name from the context. The tax form also reports
    // the observation, while the transfer form below receives the same text and does not.
    resultado = Escolhe(darf, 33, "Tributo - DARF Normal", Contexto("Pagar após conferência"));
    EXPECT_TRUE(resultado.AvisoObservacao);
    EXPECT_EQ(darf["CODIGO_BANCO_FORNECEDOR"], "341");
    EXPECT_EQ(darf["BANCO_CREDITO"], "Itaú");
    Linha doc(true);
    EXPECT_FALSE(Escolhe(doc, 33, "Transferências para outros bancos (DOC, TED CIP e TED STR)",
                         Contexto("Pagar após conferência"))
                     .AvisoObservacao);
    EXPECT_EQ(doc["CODIGO_COMPENSACAO"], "700");
    // No form chosen is not the first form either: the supplier's bank is looked up.
    Linha nenhuma(true);
    // Item -1 must not be taken for item 0, the credit form, which would write 33. The bank is
    // looked up as 341, and the modality code stays empty.
    AplicaFormaLancamento(nenhuma.tabela, *FormasDoBanco(33, ""), -1, Contexto());
    EXPECT_EQ(nenhuma["CODIGO_BANCO_FORNECEDOR"], "341");
    EXPECT_EQ(nenhuma["MODALIDADE_PAGAMENTO"], "");
}

TEST(FormaLancamento, ItauPixTransferTakesTheSuppliersKeyAndDropsTheAccount)
{
    // The row has an account and a QR code but no key. The transfer takes key and type from the
    // supplier and empties the other two ways of paying, so that only the key remains.
    Linha semChave(true);
    semChave.Com("CODIGO_BANCO_FORNECEDOR", "237").Com("CONTA_CORRENTE_FORNECEDOR", "45678").Com("PIX_QRCODE", "000201");
    const auto resultado = Escolhe(semChave, 341, "PIX TRANSFERÊNCIA");
    EXPECT_TRUE(resultado.PaginaPix);
    EXPECT_EQ(semChave["MODALIDADE_PAGAMENTO"], "45");
    EXPECT_EQ(semChave["CHAVE_PIX"], "+5567999990001");
    EXPECT_EQ(semChave["TIPO_CHAVE"], "01");
    EXPECT_EQ(semChave["FINALIDADE_DOC"], "20");
    for (const char* coluna : {"CODIGO_BANCO_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "PIX_QRCODE"})
        EXPECT_EQ(semChave[coluna], "") << coluna;
    // A key already on the row wins over the supplier's, which is only a fallback.
    Linha comChave(true);
    comChave.Com("CHAVE_PIX", "FINANCEIRO@EXEMPLO.COM").Com("TIPO_CHAVE", "02");
    Escolhe(comChave, 341, "PIX TRANSFERÊNCIA");
    EXPECT_EQ(comChave["CHAVE_PIX"], "FINANCEIRO@EXEMPLO.COM");
    // The QR form does the reverse of the transfer: it drops the key and its type and keeps the
    // code.
    Linha qr(true);
    qr.Com("CHAVE_PIX", "X").Com("TIPO_CHAVE", "04").Com("PIX_QRCODE", "000201");
    Escolhe(qr, 341, "PIX QR-CODE");
    EXPECT_EQ(qr["CHAVE_PIX"], "");
    EXPECT_EQ(qr["TIPO_CHAVE"], "");
    EXPECT_EQ(qr["PIX_QRCODE"], "000201");
}

TEST(FormaLancamento, CitibankKeepsTheBranchOnlyForTheCashiersCheque)
{
    Linha cheque(false);
    cheque.Com("CODIGO_FILIAL", "009").Com("FINALIDADE_DOC", "20");
    Escolhe(cheque, 745, "Cheque administrativo");
    EXPECT_EQ(cheque["CODIGO_FILIAL"], "009");
    EXPECT_EQ(cheque["FINALIDADE_DOC"], "");
    // Applied to the same row, whose branch "009" survived the first choice, so it is this form
    // that empties it.
    Escolhe(cheque, 745, "DOC COMPE");
    EXPECT_EQ(cheque["MODALIDADE_PAGAMENTO"], "071");
    EXPECT_EQ(cheque["CODIGO_FILIAL"], "");
}

TEST(FormaLancamento, SantanderLineGivesBackItsBarcode)
{
    // The 47 digits lose the check digits at positions 10, 21 and 32. The rest is reordered: 3999,
    // the general digit 1, factor 4869, value 0000295295, and then the free field 11720,
    // 9000758964 and 5204030050, 44 digits in all.
    const std::string linha = "39991172079000758964252040300502148690000295295";
    const std::string codigo = LinhaDigitavelParaCodigoBarras(linha);
    EXPECT_EQ(codigo, "39991486900002952951172090007589645204030050");
    EXPECT_TRUE(U_TALVO::ValidaCodigoBarras(codigo));
}

TEST(LayoutTabelas, TheOtherBanksOfTheLaunchFormFamily)
{
    // The layout names no active page for code 45; the choice asks for it through PaginaPix, as
    // the Itaú transfer test shows.
    const auto pix = LayoutItau("45");
    EXPECT_EQ(pix.PaginaAtiva, "") << "the Pix page is made active by the choice";
    EXPECT_EQ(pix.Paginas, (std::vector<std::string>{"tbPIX"}));
    EXPECT_EQ(pix.Intocadas, (std::vector<std::string>{"TabCreditoCCItau"}));
    EXPECT_FALSE(pix.Habilitados.at("memoQRCode"));
    EXPECT_EQ(pix.Indices.at("cxDBRG_itau_pix"), 2);
    EXPECT_TRUE(LayoutItau("30").Visiveis.at("pnlPagadorItau"));
    EXPECT_FALSE(LayoutItau("13").Visiveis.at("pnlPagadorItau"));
    // The number after the dot picks one item inside a group, so single options can be enabled
    // apart from their neighbours.
    EXPECT_TRUE(LayoutItau("13").Habilitados.at("rgTipoServicoDupItau.1"));

    // The second argument decides the write: with 1 the row is left alone, and with 0
    // FINALIDADE_DOC becomes 98, for the same code 11.
    const auto fgts = LayoutReal("11", 1);
    EXPECT_EQ(fgts.Paginas, (std::vector<std::string>{"TabDupBancariaReal", "TabTributoReal"}));
    EXPECT_TRUE(fgts.Escritas.empty());
    EXPECT_EQ(LayoutReal("11", 0).Escritas, (std::vector<std::pair<std::string, std::string>>{{"FINALIDADE_DOC", "98"}}));
    EXPECT_FALSE(LayoutReal("27", 0).Visiveis.at("pnlParcelaIpvaReal"));

    // An empty code matches no entry, which Casou reports, yet the layout still says what to
    // enable, so the form is not left in the state of the previous code.
    const auto vazio = LayoutUnibanco("");
    EXPECT_FALSE(vazio.Casou);
    EXPECT_TRUE(vazio.Habilitados.at("rgTipoServicoUnb.4"));
    EXPECT_FALSE(vazio.Habilitados.at("rgTipoServicoUnb.0"));
    EXPECT_TRUE(LayoutUnibanco("07").Visiveis.at("psqCodPagGPSUnb"));

    EXPECT_TRUE(LayoutCitibank("073").Visiveis.at("pnlFilialCCCtb"));
    EXPECT_EQ(LayoutCitibank("081").PaginaAtiva, "TabDupBancariaCtb");
    // Acoes names steps the layout asks for but does not carry out itself; code 11 asks for the
    // same one at Bradesco and at Santander.
    EXPECT_EQ(LayoutBradescoCnab240("11").Acoes, (std::vector<std::string>{"LeiauteB"}));
    EXPECT_EQ(LayoutSantander("11", "Contas", 0).Acoes, (std::vector<std::string>{"LeiauteB"}));
    EXPECT_FALSE(LayoutBradescoCnab240("16").Visiveis.at("pnlDadosFavorecidoBradesco"));
    EXPECT_TRUE(LayoutBradescoCnab240("16").Visiveis.at("pnlNumReferenciaBradesco"));
}

TEST(LayoutBanco4, LayoutRoutinesOfTheFourNewerBanks)
{
    using platform::db::DatasetState;
    EntradaLayoutBanco edicao;
    edicao.Estado = DatasetState::Edit;
    EntradaLayoutBanco inclusao;
    inclusao.Estado = DatasetState::Insert;
    using Escritas = std::vector<std::pair<std::string, std::string>>;

    // In edit only the fixed clearing code is written, so the stored key type survives.
    const auto pix = LayoutBanco4(41, "45", edicao);
    EXPECT_EQ(pix.PaginaAtiva, "tabBanrisulContaCorrente");
    EXPECT_EQ(pix.Escritas, (Escritas{{"CODIGO_COMPENSACAO", "009"}}));
    EXPECT_TRUE(pix.Habilitados.at("edt_Banrisul_chave_pix"));
    // The writes are an ordered list, and one field may appear twice: the clearing code is emptied
    // first and then set, so applying them out of order would lose the 009.
    EXPECT_EQ(LayoutBanco4(41, "45", inclusao).Escritas,
              (Escritas{{"CODIGO_COMPENSACAO", ""}, {"TIPO_CHAVE", ""}, {"CODIGO_COMPENSACAO", "009"}}));
    EXPECT_EQ(LayoutBanco4(41, "05", edicao).Escritas, (Escritas{{"CODIGO_COMPENSACAO", "700"}}));
    // Code 10 forces no clearing code in edit and leaves the choice group enabled; on a new row
    // the reset routine fills in 018 instead.
    EXPECT_TRUE(LayoutBanco4(41, "10", edicao).Escritas.empty());
    EXPECT_TRUE(LayoutBanco4(41, "10", edicao).Habilitados.at("rgpBanrisulCamaraCompensacao"));

    EXPECT_TRUE(LayoutBanco4(637, "41", inclusao).Escritas.empty()) << "Sofisa fixes the clearing code in edit only";
    // A new Sofisa row gets the same 018 from LimpaCamposBanco, so the layout has to supply it
    // only in edit.
    EXPECT_EQ(LayoutBanco4(637, "41", edicao).Escritas, (Escritas{{"CODIGO_COMPENSACAO", "018"}}));
    EXPECT_EQ(LayoutBanco4(756, "03", edicao).Escritas, (Escritas{{"CODIGO_COMPENSACAO", "700"}}));
    const auto tributo = LayoutBanco4(756, "17", edicao);
    EXPECT_FALSE(tributo.Visiveis.at("PnlFavorecidoCPF_CNPJSicoob"));
    EXPECT_FALSE(tributo.Visiveis.at("Edt_CodigoPagamentoSicoob"));
    // The label and the length go together: MMAAAA is six characters, hence the limit of 6 below.
    EXPECT_EQ(tributo.Rotulos.at("LblExercicioSicoob"), "Exercício (MMAAAA)");
    EXPECT_EQ(tributo.Tamanhos.at("DBEditExercicioSicoob"), 6);
    EXPECT_EQ(LayoutBanco4(756, "11", EntradaLayoutBanco{DatasetState::Edit, 0, false, 1}).Acoes,
              (std::vector<std::string>{"LeiauteL"}));

    const auto vazio = LayoutBanco4(422, "", edicao);
    // The optional must hold false, which hides the pages; an empty optional would not compare
    // equal to it.
    EXPECT_EQ(vazio.PaginasVisiveis, std::optional<bool>(false));
    EXPECT_TRUE(vazio.Paginas.empty());
    const auto doc = LayoutBanco4(422, "DOC", edicao);
    EXPECT_EQ(doc.Indices.at("rgpSafraCamaraCompensacao"), 0);
    EXPECT_EQ(doc.TituloPagina, "DOC / TED / Crédito em Conta");
    EXPECT_EQ(LayoutBanco4(422, "COB", edicao).Indices.at("rgSafraTipoDocumentoTT"), 5);

    EXPECT_TRUE(NaLista("01", "01, 03, 05"));
    // Whole codes are compared, not pieces of the text: "0" occurs inside "01" but is not in the
    // list.
    EXPECT_FALSE(NaLista("0", "01, 03, 05"));
    EXPECT_FALSE(NaLista("", "01, , 05")) << "an empty code is in no list";
}

TEST(LimpaCampos, ResetRoutinesWriteOnlyOnANewRow)
{
    const auto semChave = [] { return std::pair<std::string, std::string>{"CHAVE@FORNECEDOR.COM", "02"}; };
    // This string is passed to each call and comes back holding the modality just handled, so the
    // calls below are linked through it and their order matters.
    std::string anterior;
    Linha existente(false);
    existente.Com("MODALIDADE_PAGAMENTO", "01").Com("FINALIDADE_DOC", "98");
    // On an existing row the reset keeps the stored 98 and does not add the default person type
    // that a new row receives.
    LimpaCamposBanco(existente.tabela, 637, anterior, -1, semChave);
    EXPECT_EQ(existente["FINALIDADE_DOC"], "98");
    EXPECT_EQ(existente["TIPO_PESSOA_FAVORECIDO"], "");

    Linha desconhecido(true);
    // A code without rules of its own still gets the general defaults, and a supplier bank of "0"
    // is treated as no bank and emptied.
    desconhecido.Com("MODALIDADE_PAGAMENTO", "99").Com("CODIGO_BANCO_FORNECEDOR", "0");
    LimpaCamposBanco(desconhecido.tabela, 41, anterior, -1, semChave);
    EXPECT_EQ(desconhecido["TIPO_PESSOA_FAVORECIDO"], "F");
    EXPECT_EQ(desconhecido["TIPO_CONTRIBUINTE"], "2");
    EXPECT_EQ(desconhecido["CODIGO_BANCO_FORNECEDOR"], "");

    Linha op(true);
    op.Com("MODALIDADE_PAGAMENTO", "10");
    const Limpeza l = LimpaCamposBanco(op.tabela, 41, anterior, -1, semChave);
    EXPECT_EQ(op["CODIGO_COMPENSACAO"], "018");
    // Besides filling the row, the reset reports what the form must do; here the clearing group is
    // to be locked, since 018 is already set.
    EXPECT_EQ(l.HabilitaCamara, std::optional<bool>(false));
    EXPECT_EQ(op["FINALIDADE_TED"], "5");
    EXPECT_EQ(anterior, "10");

    Linha sofisa(true);
    sofisa.Com("MODALIDADE_PAGAMENTO", "41");
    LimpaCamposBanco(sofisa.tabela, 637, anterior, -1, semChave);
    EXPECT_EQ(sofisa["CODIGO_COMPENSACAO"], "018");

    Linha safra(true);
    // Seeded with a barcode type and a TED purpose so that the checks below can see the reset
    // remove them for this code.
    safra.Com("MODALIDADE_PAGAMENTO", "CAB").Com("ID_TIPO_CODBAR", "70").Com("FINALIDADE_TED", "5");
    EXPECT_TRUE(LimpaCamposBanco(safra.tabela, 422, anterior, -1, semChave).ReiniciaTipo);
    EXPECT_EQ(safra["INDICATIVO_FORMA_PAGAMENTO"], "01");
    EXPECT_EQ(safra["TIPO_DOCUMENTO"], "OUT");
    EXPECT_EQ(safra["ID_TIPO_CODBAR"], "");
    EXPECT_EQ(safra["FINALIDADE_TED"], "");
}

TEST(LimpaCampos, SwitchingFromATaxFormResetsTheBarcodeTypeAndBanrisulPixKeepsBankData)
{
    const auto fornecedor = [] { return std::pair<std::string, std::string>{"CHAVE@FORNECEDOR.COM", "02"}; };
    struct Caso {
        const char* anterior;
        bool reinicia;
    };
    // The new code is 01 each time, so the outcome depends only on the one before: 16, a tax form,
    // forces the reset, while 03 or no earlier code keeps barcode type 70.
    for (const Caso c : {Caso{"16", true}, Caso{"03", false}, Caso{"", false}}) {
        // A fresh copy is needed because the call writes the current modality back into it.
        std::string anterior = c.anterior;
        Linha linha(true);
        linha.Com("MODALIDADE_PAGAMENTO", "01").Com("ID_TIPO_CODBAR", "70");
        EXPECT_EQ(LimpaCamposBanco(linha.tabela, 637, anterior, -1, fornecedor).ReiniciaTipo, c.reinicia) << c.anterior;
        EXPECT_EQ(linha["ID_TIPO_CODBAR"].empty(), c.reinicia) << c.anterior;
    }
    // Key type 4 keeps the account on the row and type 0 clears it. In both cases the QR code
    // goes, and the empty key is filled from the supplier.
    for (const int tipoChave : {4, 0}) {
        std::string anterior;
        Linha linha(true);
        linha.Com("MODALIDADE_PAGAMENTO", "45").Com("CONTA_CORRENTE_FORNECEDOR", "554433").Com("PIX_QRCODE", "000201");
        const Limpeza l = LimpaCamposBanco(linha.tabela, 41, anterior, tipoChave, fornecedor);
        EXPECT_TRUE(l.CliqueTipoChave);
        EXPECT_EQ(linha["CODIGO_COMPENSACAO"], "009");
        EXPECT_EQ(linha["PIX_QRCODE"], "");
        EXPECT_EQ(linha["CONTA_CORRENTE_FORNECEDOR"], tipoChave == 4 ? "554433" : "") << tipoChave;
        EXPECT_EQ(linha["CHAVE_PIX"], "CHAVE@FORNECEDOR.COM");
        EXPECT_EQ(linha["TIPO_CHAVE"], "02");
    }
}
