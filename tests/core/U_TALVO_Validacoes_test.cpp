/*
 * Checks the rules on slips, access keys, tax ids, permissions, weighing tickets and purchase tax,
 * with the tables and dialogs they rely on arranged by the tests. A test creates the tables it
 * needs, inserts rows through db and only then calls the routine, which looks them up by itself.
 * Where a message is due, ExpectMessage comes before the call that shows it and driver.Verify
 * after it. Database functions are stood in for by small routines registered under the expected
 * names. RateiaItensEntrada works on a plain list, so its test does without the fixture.
 */
#include "CoreFixture.h"
#include "TabelasHost.h"

#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/text/ConvertError.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ScriptedDriver.h"

#include <cmath>
#include <tuple>

using namespace U_TALVO;
using platform::text::EncodeDate;
using platform::ui::MsgDlgType;
using platform::ui::ScriptedDriver;

namespace {

// Boletos must run before Titulo and Homologa, which insert into the tables it creates. GoogleTest
// builds a new fixture object for each test, so expected messages do not carry over from one test
// to the next in driver.
class Validacoes : public CoreTest {
protected:
    void Boletos()
    {
        TabelasHost::Cria(db, "TALVO_FIN.HOMOLOGACAO_BOLETO",
                          "ID_ESPECIE_COBRANCA NUMBER(5), SEQUENCIAL_CONTA_CORRENTE NUMBER(10), VERSAO_PATCH VARCHAR2(20), "
                          "HOMOLOGADO NUMBER(1), CHAVE_BOLETO VARCHAR2(100)");
        TabelasHost::Cria(db, "TALVO_FIN.TITULO_RECEBER",
                          "SEQUENCIAL_TITULO_RECEBER NUMBER(10) PRIMARY KEY, ID_ESPECIE_COBRANCA NUMBER(5), "
                          "SEQ_CONTA_CORRESPONDENTE NUMBER(10), SEQUENCIAL_CONTA_CORRENTE NUMBER(10), CODIGO_BANCO NUMBER(5), "
                          "SEQUENCIAL_NOTA_SAIDA NUMBER(10)");
        TabelasHost::Cria(db, "TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
                          "SEQUENCIAL_TITULO_RECEBER NUMBER(10), SEQUENCIAL_NOTA_SAIDA NUMBER(10)");
        TabelasHost::Cria(db, "TALVO_FIN.BANCO", "CODIGO_BANCO NUMBER(5), SEQUENCIAL_CONTA_CORRENTE NUMBER(10)");
        TabelasHost::Cria(db, "TALVO_FIN.CONTA_CORRENTE",
                          "SEQUENCIAL_CONTA_CORRENTE NUMBER(10), NUMERO_CONTA VARCHAR2(20), DIGITO VARCHAR2(2)");
        TabelasHost::Cria(db, "TALVO_NFE.NOTA_FISCAL",
                          "ID_NOTA_FISCAL NUMBER(10), SITUACAO VARCHAR2(1), FORMA_EMISSAO NUMBER(1)");
        TabelasHost::Cria(db, "TALVO_MAT.NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA NUMBER(10), ID_NOTA_FISCAL NUMBER(10)");
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 1}, {"SEQUENCIAL_CONTA_CORRENTE", 10}});
        db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 10}, {"NUMERO_CONTA", "1234"}, {"DIGITO", "5"}});
        // No bank points to account 20, so it cannot be reached through the titles below; it
        // serves the direct call with an account that has no homologation.
        db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 20}, {"NUMERO_CONTA", "999"}, {"DIGITO", "0"}});
    }

    // Writes one title with its note and invoice. The two account columns of the title stay null,
    // which leaves bank 1 as the way to account 10. The note is linked both in the title and in
    // the relationship table. Calling it twice with the same note adds a second NOTA_SAIDA row,
    // which is possible because that table declares no key.
    void Titulo(int titulo, int especie, int nota, int nf, const char* situacao, int forma)
    {
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", titulo},
                                               {"ID_ESPECIE_COBRANCA", especie},
                                               {"CODIGO_BANCO", 1},
                                               {"SEQUENCIAL_NOTA_SAIDA", nota}});
        db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", titulo}, {"SEQUENCIAL_NOTA_SAIDA", nota}});
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", nota}, {"ID_NOTA_FISCAL", nf}});
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", nf}, {"SITUACAO", situacao}, {"FORMA_EMISSAO", forma}});
    }

    // Only the kind and the account are filled; HOMOLOGADO stays null, and the tests still count
    // the row as a homologation.
    void Homologa(int especie, int conta)
    {
        db.Insert("TALVO_FIN.HOMOLOGACAO_BOLETO", {{"ID_ESPECIE_COBRANCA", especie}, {"SEQUENCIAL_CONTA_CORRENTE", conta}});
    }

    ScriptedDriver driver;
};

// The account 1234-5 is the one Boletos stores as number 10, and the collection kind is written
// with five digits. Changing those rows means changing this text; the two blanks before "e não"
// belong to it.
const std::string kNaoHomologada =
    "ATENÇÃO: Não está homologada a impressão de boleto para a conta 1234-5, espécie de cobrança 00003 "
    " e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!";
const std::string kAntesDaTransmissao = "ATENÇÃO: o boleto só poderá ser impresso após a transmissão da nota !";

}

TEST_F(Validacoes, SlipOfAHomologatedAccountPrintsUnlessTheNormalIssueIsNotAuthorized)
{
    Boletos();
    Homologa(3, 10);
    Titulo(1, 3, 100, 1000, "R", 2);
    Titulo(2, 3, 101, 1001, "R", 1);
    Titulo(3, 3, 102, 1002, "A", 1);

    // The three titles differ in the situation and issue form of their invoice: "R" with form 2
    // prints, "R" with form 1 is refused with the message, "A" with form 1 prints.
    EXPECT_TRUE(PodeImprimirBoletoTitulo("", 1)) << "contingency issue";
    driver.ExpectMessage(MsgDlgType::Warning, kAntesDaTransmissao);
    EXPECT_FALSE(PodeImprimirBoletoTitulo("", 2));
    EXPECT_TRUE(PodeImprimirBoletoTitulo("", 3));
    EXPECT_FALSE(PodeImprimirBoletoTitulo("", 99)) << "no title, no message";
    driver.Verify();
    EXPECT_EQ(driver.Transcript()[0].Dialog.Caption, ".:: Advertência ::.");
}

TEST_F(Validacoes, NoteWithTwoRefusedCollectionKindsShowsBothRefusals)
{
    // No homologation exists yet, so all three titles are refused. Titles 1 and 2 share kind 3,
    // and two messages are expected, not three: one for each kind, with the check going on after
    // the first refusal.
    Boletos();
    Titulo(1, 3, 100, 1000, "A", 1);
    Titulo(2, 3, 100, 1001, "A", 1);
    Titulo(3, 4, 100, 1002, "A", 1);
    driver.ExpectMessage(MsgDlgType::Warning, kNaoHomologada);
    // Only the five digits of the kind differ, so the text is derived from the first one to keep
    // both in step.
    driver.ExpectMessage(MsgDlgType::Warning, std::string(kNaoHomologada).replace(kNaoHomologada.find("00003"), 5, "00004"));
    EXPECT_FALSE(PodeImprimirBoletosNota(100));
    driver.Verify();

    Homologa(3, 10);
    Homologa(4, 10);
    EXPECT_TRUE(PodeImprimirBoletosNota(100));
    // Homologation belongs to the pair of kind and account: kind 3 is now accepted for account 10
    // but not for 20. The false silences the message.
    EXPECT_FALSE(BoletoHomologado("x", false, 20, 3)) << "no warning asked";
}

TEST_F(Validacoes, AccessKeyLengthCheckDigitAndTypedFields)
{
    // Model 55, series 12, number 780, issued 04/2006 in state 52 by CNPJ 33009911002506.
    const std::string chave = "52060433009911002506550120000007800267301615";
    // The key stores year and month but no day, so the 10 is arbitrary.
    const auto emissao = EncodeDate(2006, 4, 10);
    EXPECT_EQ(ValidaChaveAcesso(chave.substr(0, 43), 52, "33009911002506", emissao, 55, 12, 780, ""),
              "Chave de Acesso deve possuir 44 dígitos\n");
    EXPECT_EQ(ValidaChaveAcesso(chave.substr(0, 43) + "4", 52, "33009911002506", emissao, 55, 12, 780, ""),
              "Chave de Acesso Inválida!\n");
    EXPECT_EQ(ValidaChaveAcesso(chave, 52, "33009911002506", emissao, 55, 12, 780, ""), "");
    // State, model, series and number all disagree with the key here, yet nothing is reported,
    // because an empty issuer skips the whole comparison.
    EXPECT_EQ(ValidaChaveAcesso(chave, 35, "", emissao, 1, 1, 1, ""), "") << "no issuer: only the check digit";
    EXPECT_EQ(ValidaChaveAcesso(chave, 52, "11111111000111", emissao, 55, 12, 780, "33009911002506"), "")
        << "the second id matches";
    EXPECT_EQ(ValidaChaveAcesso(chave, 52, "11111111000111", emissao, 55, 12, 780, ""), "")
        << "without a second id the issuer is not compared";

    // The check digit is right, so the comparison runs and collects all seven differences, between
    // one heading and one closing line, instead of stopping at the first. The second id differs
    // too, otherwise the issuer would pass.
    EXPECT_EQ(ValidaChaveAcesso(chave, 35, "11111111000111", EncodeDate(2007, 5, 1), 1, 2, 781, "22222222000122"),
              "Divergencia entre Chave de Acesso e Informação Digitada na Nota: \n"
              "   Estado inválido\n"
              "   Mês Inválido\n"
              "   Ano Inválido\n"
              "   CNPJ/CPF inválido\n"
              "   Modelo inválido\n"
              "   Série inválida\n"
              "   Número inválido\n"
              "Por Favor Corrija a Informação e Tente Novamente!");

    // The same key with series 895: a different issuer passes the CNPJ test.
    std::string avulsa = chave.substr(0, 22) + "895" + chave.substr(25, 18);
    // The pieces above make 22 + 3 + 18 = 43 digits and leave out the old check digit. It has to
    // be computed again for the new series, or the key would be refused as invalid before any
    // field is compared.
    avulsa += DigitoModulo11(avulsa, 9, false);
    EXPECT_EQ(ValidaChaveAcesso(avulsa, 52, "11111111000111", emissao, 55, 895, 780, "22222222000122"), "");
}

TEST_F(Validacoes, TaxIdsThroughTheDatabaseAndTheirLayout)
{
    db->Routines().Register({"TALVO_MAT.CNPJ", true, {platform::db::engine::ParamMode::In}, 1,
                             [](platform::db::Session&, std::vector<Variant>& args) {
                                 return Variant(args[0].AsString() == "11.222.333/0001-81" ? "S" : "N");
                             }});
    EXPECT_TRUE(CNPJValido("11.222.333/0001-81"));
    EXPECT_FALSE(CNPJValido("11.222.333/0001-82"));
    EXPECT_FALSE(CNPJValido("99.999.999/9999-99"));

    // Thirteen digits are filled with a zero on the left to reach 14 before the punctuation is
    // set. Both arguments are written: the source text ends up equal to the formatted one.
    std::string texto = "1222333000181", formatado;
    FormataCNPJ(texto, formatado);
    EXPECT_EQ(formatado, "01.222.333/0001-81");
    EXPECT_EQ(texto, formatado);
    texto = "123.456.789-09";
    FormataCPF(texto, formatado);
    EXPECT_EQ(formatado, "123.456.789-09");
    texto = "9";
    FormataCPF(texto, formatado);
    EXPECT_EQ(formatado, "000.000.000-09");
    // A text without a digit is refused rather than turned into a number of zeros.
    texto = "sem";
    EXPECT_THROW(FormataCNPJ(texto, formatado), platform::text::ConvertError);
}

TEST_F(Validacoes, EntityCategoryAndCteRight)
{
    TabelasHost::Entidades(db);
    EXPECT_TRUE(CategoriaPedidoAtiva(0)) << "no query for category 0: the table does not exist yet";

    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 1}, {"ATIVA", 1}});
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 2}, {"ATIVA", 0}});
    // The result is the number 1 or 0, and an unknown entity counts as inactive.
    EXPECT_EQ(EntidadeAtiva(1), 1);
    EXPECT_EQ(EntidadeAtiva(2), 0);
    EXPECT_EQ(EntidadeAtiva(3), 0);

    TabelasHost::Cria(db, "TALVO_VEN.CATEGORIA_PEDIDO", "SEQUENCIAL_CATEGORIA_PEDIDO NUMBER(10), ATIVA NUMBER(1)");
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"ATIVA", 1}});
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 2}, {"ATIVA", 0}});
    EXPECT_TRUE(CategoriaPedidoAtiva(1));
    // An inactive category is reported as an error and a missing one, below, as a warning; both
    // return false.
    driver.ExpectMessage(MsgDlgType::Error, "Atenção! Esta categoria está desativada!");
    EXPECT_FALSE(CategoriaPedidoAtiva(2));
    driver.ExpectMessage(MsgDlgType::Warning, "Categoria não cadastrada!");
    EXPECT_FALSE(CategoriaPedidoAtiva(3));

    const std::string semPermissao = "O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário aba "
                                     "\"Permissões\" sub-aba \"CTe\". Por Favor Verifique!";
    driver.ExpectMessage(MsgDlgType::Warning, semPermissao);
    EXPECT_THROW(VerificaPermissaoCTe(), platform::ui::EAbort) << "no employee row";
    db.Insert("TALVO_RH.FUNCIONARIO", {{"USERNAME", "OPERADOR"}, {"CTE_PERMITIR_FATURAR", 0}});
    driver.ExpectMessage(MsgDlgType::Warning, semPermissao);
    EXPECT_THROW(VerificaPermissaoCTe(), platform::ui::EAbort);
    // NULL allows the operation, while the value 0 and a missing employee row refuse it: the
    // message is shown first, then EAbort ends the action.
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET CTE_PERMITIR_FATURAR = NULL");
    EXPECT_NO_THROW(VerificaPermissaoCTe());
    driver.Verify();
}

TEST_F(Validacoes, WeighingTicketOfALoadManifest)
{
    TabelasHost::Cria(db, "TALVO_PEC.PESAGEM",
                      "ID_PESAGEM NUMBER(10), TARA NUMBER, CANCELADO NUMBER(1), PESO_BRUTO NUMBER, DATA_CRIACAO DATE, "
                      "ID_CATEGORIA_PESAGEM NUMBER(10), CODIGO_EMPRESA NUMBER(5)");
    TabelasHost::Cria(db, "TALVO_PEC.CATEGORIA_PESAGEM", "ID_CATEGORIA_PESAGEM NUMBER(10), CONFERE_FATURAMENTO NUMBER(1)");
    TabelasHost::Cria(db, "TALVO_VEN.PARAMETROS",
                      "CODIGO_EMPRESA NUMBER(5), DESABILITAR_PESAGEM_BALANCAO NUMBER(1), PERMITE_PESAGEM_MULT_ROMANEIO NUMBER(1)");
    TabelasHost::Cria(db, "TALVO_VEN.ROMANEIO",
                      "SEQUENCIAL_ROMANEIO NUMBER(10), ID_PESAGEM NUMBER(10), SEQUENCIAL_ROMANEIO_MESTRE NUMBER(10)");
    // Midnight of the current day, counted in days, so that 7.0 / 24 added to it means seven in
    // the morning.
    const double hoje = platform::text::Today().Value();
    db.Insert("TALVO_PEC.CATEGORIA_PESAGEM", {{"ID_CATEGORIA_PESAGEM", 1}, {"CONFERE_FATURAMENTO", 1}});
    db.Insert("TALVO_PEC.CATEGORIA_PESAGEM", {{"ID_CATEGORIA_PESAGEM", 2}, {"CONFERE_FATURAMENTO", 0}});
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"DESABILITAR_PESAGEM_BALANCAO", 0}, {"PERMITE_PESAGEM_MULT_ROMANEIO", 0}});
    const auto pesagem = [&](int id, double criacao, int cancelado, double tara, int categoria) {
        db.Insert("TALVO_PEC.PESAGEM", {{"ID_PESAGEM", id}, {"TARA", tara}, {"CANCELADO", cancelado},
                                        {"DATA_CRIACAO", platform::text::DateTime(criacao)},
                                        {"ID_CATEGORIA_PESAGEM", categoria}, {"CODIGO_EMPRESA", 1}});
    };
    pesagem(1, hoje - 1, 0, 500, 1);
    // Ticket 2 is cancelled, has no tare and is of a category that is not checked for billing.
    // Ticket 3 repeats these defects with today's date, so the two differ in age alone.
    pesagem(2, hoje - 4, 1, 0, 2);
    pesagem(3, hoje, 1, 0, 2);
    // Exactly at the limit: midnight three days ago must still pass at whatever hour the test
    // runs, so age goes by the date and not by hours elapsed. Ticket 6 is one hour beyond it, at
    // 23:00 of the day before, and is refused.
    pesagem(4, hoje - 3, 0, 500, 1);
    pesagem(5, hoje + 7.0 / 24, 0, 500, 1);
    pesagem(6, hoje - 4 + 23.0 / 24, 0, 500, 1);
    // Manifest 10 is the master of 11; 12 is another manifest.
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 10}, {"ID_PESAGEM", 4}});
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 11}, {"ID_PESAGEM", 4}, {"SEQUENCIAL_ROMANEIO_MESTRE", 10}});

    EXPECT_EQ(ValidaPesagemRomaneio(9, 10), "A Pesagem informada não está cadastrada!\n");
    EXPECT_EQ(ValidaPesagemRomaneio(1, 10), "");
    EXPECT_EQ(ValidaPesagemRomaneio(5, 10), "") << "weighed this morning";
    EXPECT_EQ(ValidaPesagemRomaneio(6, 10),
              "A Pesagem informada foi criada a mais de 3 dias e não pode ser utilizada! Efetue uma nova pesagem!\n")
        << "late in the evening four days ago";
    // Its other defects go unmentioned: being too old ends the check at once. Ticket 3 below is
    // recent and gets all its messages together.
    EXPECT_EQ(ValidaPesagemRomaneio(2, 10),
              "A Pesagem informada foi criada a mais de 3 dias e não pode ser utilizada! Efetue uma nova pesagem!\n");
    EXPECT_EQ(ValidaPesagemRomaneio(3, 10),
              "Esta Pesagem está cancelada!\n"
              "Esta Pesagem não possui a tara informada!\n"
              "A categoria desta Pesagem não está configurada para estar disponível no Fechamento de Expedição! Verifique!");
    EXPECT_EQ(ValidaPesagemRomaneio(4, 10), "") << "its child uses the ticket";
    EXPECT_EQ(ValidaPesagemRomaneio(4, 11), "") << "its master uses the ticket";
    // The ticket is free for the manifest holding it, its master and its child; 12 belongs to none
    // of these, and the message names manifest 10.
    EXPECT_EQ(ValidaPesagemRomaneio(4, 12), "A Pesagem informada já está relacionada ao Romaneio: 10. Verifique!\n");
    // Both switches change together. The first lets manifest 12 reuse ticket 4; after the change
    // ticket 3 no longer gets the category message, though cancellation and missing tare are still
    // reported.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PERMITE_PESAGEM_MULT_ROMANEIO = 1, DESABILITAR_PESAGEM_BALANCAO = 1");
    EXPECT_EQ(ValidaPesagemRomaneio(4, 12), "");
    EXPECT_EQ(ValidaPesagemRomaneio(3, 12), "Esta Pesagem está cancelada!\nEsta Pesagem não possui a tara informada!\n");
}

TEST_F(Validacoes, DeferralEditAndStOperationOfANature)
{
    TabelasHost::Cria(db, "TALVO_FIS.SITUACAO_TRIBUTARIA", "CODIGO_SITUACAO_TRIBUTARIA VARCHAR2(3), DIFERIMENTO NUMBER(1)");
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "051"}, {"DIFERIMENTO", 1}});
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "000"}, {"DIFERIMENTO", 0}});

    platform::db::MemTable tabela;
    tabela.AddField("PERCENTUAL_DIFERIMENTO", platform::db::DataType::Float);
    tabela.CreateDataSet();
    // The record must exist before the value is set, as the edit later works on this current row.
    tabela.Append();
    tabela.FieldByName("PERCENTUAL_DIFERIMENTO").SetAsFloat(33);
    platform::db::DataSource fonte(&tabela);
    // The edit refers to the data source and that to the table. Locals are destroyed in reverse
    // order, so declaring them this way round keeps the referenced objects alive longer.
    platform::ui::DBEdit edit(nullptr);
    edit.SetDataSource(&fonte);
    edit.SetDataField("PERCENTUAL_DIFERIMENTO");

    // With -1 the flag comes from the table row of the situation, here 1, so the edit is enabled
    // and the 33 stays.
    HabilitaDiferimento("051", edit, -1);
    EXPECT_TRUE(edit.Enabled);
    EXPECT_EQ(edit.Color, platform::ui::clWhite);
    EXPECT_EQ(tabela.FieldByName("PERCENTUAL_DIFERIMENTO").AsFloat(), 33);
    // Disabling also writes 0 into the bound field, so a percentage typed earlier is lost and does
    // not return when the edit is enabled again.
    HabilitaDiferimento("000", edit, -1);
    EXPECT_FALSE(edit.Enabled);
    EXPECT_EQ(edit.Color, platform::ui::clMenu);
    EXPECT_EQ(tabela.FieldByName("PERCENTUAL_DIFERIMENTO").AsFloat(), 0);
    HabilitaDiferimento("000", edit, 1);
    EXPECT_TRUE(edit.Enabled) << "a given flag is not looked up";

    TabelasHost::Cria(db, "TALVO_MAT.NATUREZA_OPERACAO",
                      "CODIGO_NATUREZA_OPERACAO NUMBER(10), TIPO_NATUREZA VARCHAR2(2), OPERACAO_ST_DIEF NUMBER(5), "
                      "OPERACAO_ST_DIEF_SEM NUMBER(5)");
    db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 1403}, {"TIPO_NATUREZA", "DE"},
                                              {"OPERACAO_ST_DIEF", 7}, {"OPERACAO_ST_DIEF_SEM", 8}});
    // The amount in the third argument selects the column: zero reads OPERACAO_ST_DIEF_SEM, 12.5
    // reads OPERACAO_ST_DIEF. A nature whose kind is not in the quoted list gives null, as the
    // last check shows.
    EXPECT_EQ(OperacaoSTNatureza("'DE','FE'", 1403, 0).AsInteger(), 8);
    EXPECT_EQ(OperacaoSTNatureza("'DE','FE'", 1403, 12.5).AsInteger(), 7);
    EXPECT_TRUE(OperacaoSTNatureza("'SA'", 1403, 12.5).IsNull());
}

TEST_F(Validacoes, IcmsOfAPurchaseItem)
{
    struct Case {
        const char* nome;
        int tipo, transferencia;
        double diferimento, reducao, baseDada, ipi;
        double base, valor, aliquota;
    };
    // Goods and freight make a base of 110, and 12 % is 13.20; deferring half leaves 6.60. IPI
    // joins before the reduction: 120 less 10 % is 108, tax 12.96. A base passed in is kept, so 50
    // gives 6. The transfer flag lets kind 2 be taxed on its 80; without it the reduction is
    // ignored and rate and tax come back as 0.
    const Case cases[] = {
        {"taxed", 1, 0, 0, 0, 0, 0, 110, 13.20, 12},
        {"taxed, half deferred", 1, 0, 50, 0, 0, 0, 110, 6.60, 12},
        {"reduced base with IPI", 1, 0, 0, 10, 0, 10, 108, 12.96, 12},
        {"a given base is kept", 1, 0, 0, 0, 50, 0, 50, 6, 12},
        {"transfer keeps its base", 2, 1, 0, 0, 80, 0, 80, 9.60, 12},
        {"not taxed", 2, 0, 0, 10, 0, 0, 110, 0, 0},
    };
    for (const auto& c : cases) {
        double aliquota = 12, reducao = c.reducao, base = c.baseDada;
        ItemEntradaICMS item;
        item.ValorMercadoria = 100;
        item.TotalProdutosServicos = 100;
        item.Frete = 10;
        item.ValorIPIBase = c.ipi;
        item.TipoTributacao = c.tipo;
        item.TransferenciaOuRegimeEspecial = c.transferencia;
        item.PercentualDiferimento = c.diferimento;
        item.CalculaValor = 1;
        // An impossible start value: the untaxed row passes only if the routine really writes 0.
        item.ValorICMS = -1;
        CalculaICMSItemEntrada(aliquota, reducao, base, item);
        EXPECT_DOUBLE_EQ(base, c.base) << c.nome;
        EXPECT_NEAR(item.ValorICMS, c.valor, 1e-9) << c.nome;
        EXPECT_EQ(aliquota, c.aliquota) << c.nome;
    }
}

TEST_F(Validacoes, InvoiceTotalOfZeroApportionsNothingAndNoAmountIsEverNotANumber)
{
    struct Case {
        const char* nome;
        double desconto, despesas;
        int tipo;
    };
    const Case cases[] = {{"discount, taxed", 5, 0, 1}, {"expenses, taxed", 0, 3, 1}, {"both, not taxed", 5, 3, 2}};
    for (const auto& c : cases) {
        double aliquota = 12, reducao = 0, base = 0;
        ItemEntradaICMS item;
        item.ValorMercadoria = 100;
        // Sharing divides by this total, and 100 x 5 / 0 would be infinite. The shares must be 0
        // instead, which leaves the base at the 100 of the goods and the tax at 12 for the taxed
        // rows.
        item.TotalProdutosServicos = 0;
        item.DescontoNota = c.desconto;
        item.DespesasNota = c.despesas;
        item.TipoTributacao = c.tipo;
        item.CalculaValor = 1;
        CalculaICMSItemEntrada(aliquota, reducao, base, item);
        EXPECT_EQ(item.DescontoRateado, 0) << c.nome;
        EXPECT_EQ(item.DespesasRateadas, 0) << c.nome;
        EXPECT_DOUBLE_EQ(base, 100) << c.nome;
        EXPECT_NEAR(item.ValorICMS, c.tipo == 1 ? 12 : 0, 1e-9) << c.nome;
    }

    // Inputs that cannot give an amount are refused rather than handed back.
    double aliquota = 12, reducao = 0, base = 0;
    ItemEntradaICMS item;
    item.ValorMercadoria = 100;
    item.TotalProdutosServicos = 100;
    // Not-a-number spreads through every sum and would reach the base and the tax, so the routine
    // has to throw.
    item.Frete = std::nan("");
    item.TipoTributacao = 1;
    item.CalculaValor = 1;
    EXPECT_THROW(CalculaICMSItemEntrada(aliquota, reducao, base, item), std::domain_error);
}

TEST(RateioItensEntrada, SharesAddUpOnceTheItemsMakeUpTheInvoiceAndNeverGoNegative)
{
    struct Case {
        const char* nome;
        std::vector<double> valores;
        double total, desconto, despesas;
        std::vector<double> descontos, despesasItens;
    };
    // First row: each share of 33.33 sums to 99.99, and the largest item takes the missing cent.
    // Second: 10 / 7 rounds to 1.43, seven times 10.01, so the first gives a cent back and has
    // 1.42. While the items do not yet reach the invoice total, nothing is corrected. Last: 0.005
    // rounds to the even 0.00 and the first item takes all 0.05; rounding up would share 0.10 and
    // push it to -0.04.
    const Case cases[] = {
        {"the largest takes the cent", {333.33, 333.33, 333.34}, 1000, 100, 0, {33.33, 33.33, 33.34}, {0, 0, 0}},
        {"the first of equals takes it", {1, 1, 1, 1, 1, 1, 1}, 7, 10, 1,
         {1.42, 1.43, 1.43, 1.43, 1.43, 1.43, 1.43}, {0.16, 0.14, 0.14, 0.14, 0.14, 0.14, 0.14}},
        {"items still to come keep theirs", {333.33, 333.34}, 1000, 100, 10, {33.33, 33.33}, {3.33, 3.33}},
        {"one item of three so far", {333.33}, 1000, 100, 0, {33.33}, {0}},
        {"nothing to share", {10, 20}, 30, 0, 0, {0, 0}, {0, 0}},
        {"many items, a few cents", std::vector<double>(10, 1), 10, 0.05, 0, {0.05, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         std::vector<double>(10, 0)},
    };
    for (const auto& c : cases) {
        std::vector<RateioItemEntrada> itens;
        for (std::size_t i = 0; i < c.valores.size(); ++i)
            itens.push_back({static_cast<double>(i + 1), c.valores[i]});
        RateiaItensEntrada(itens, c.total, c.desconto, c.despesas);
        for (std::size_t i = 0; i < itens.size(); ++i) {
            // Compared exactly, because a share has to be a whole number of cents.
            EXPECT_EQ(itens[i].Desconto, c.descontos[i]) << c.nome << " item " << i + 1;
            EXPECT_EQ(itens[i].Despesas, c.despesasItens[i]) << c.nome << " item " << i + 1;
        }
    }
}

TEST_F(Validacoes, TheItemOfHighestValueTakesWhatTheStoredSharesLeaveOfTheHeader)
{
    TabelasHost::Cria(db, "TALVO_MAT.ITEM_ENTRADA",
                      "SEQUENCIAL_NOTA_ENTRADA NUMBER(10), SEQUENCIAL_ITEM_ENTRADA NUMBER(10), VALOR_TOTAL NUMBER(15,2), "
                      "DESCONTO_NOTA NUMBER(15,2), DESPESAS_ACESSORIAS NUMBER(15,2)");
    // A header discount of 100 and expenses of 10 over products of 1000; each item's own share is 10 % of them.
    const auto calcula = [](double item, double descontoNota, double despesasNota) {
        double aliquota = 12, reducao = 0, base = 0;
        ItemEntradaICMS dados;
        dados.DescontoNota = descontoNota;
        dados.DespesasNota = despesasNota;
        dados.ValorMercadoria = 100;
        dados.TotalProdutosServicos = 1000;
        dados.TipoTributacao = 1;
        // Asks for the leftover of the header to be settled with the stored items; without it
        // there would be no reason to give the invoice and item numbers below.
        dados.AjustaRateio = 1;
        dados.CalculaValor = 1;
        dados.SequencialNotaEntrada = 1;
        dados.SequencialItemEntrada = item;
        CalculaICMSItemEntrada(aliquota, reducao, base, dados);
        // The base shows both shares at work: 100 - 10 + 1 = 91.
        return std::make_tuple(dados.DescontoRateado, dados.DespesasRateadas, base);
    };
    const auto grava = [&](double item, double valor, double desconto, double despesas) {
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 1}, {"SEQUENCIAL_ITEM_ENTRADA", item},
                                             {"VALOR_TOTAL", valor}, {"DESCONTO_NOTA", desconto},
                                             {"DESPESAS_ACESSORIAS", despesas}});
    };
    EXPECT_EQ(calcula(1, 100, 10), std::make_tuple(10.0, 1.0, 91.0)) << "no other item: its own share";
    // The three stored values add up to the 1000 of the invoice. The highest item is judged by
    // these rows, not by the 100 that calcula passes for each item. For item 2 the result is 10 +
    // 70 = 80 and 1 + 7 = 8, hence a base of 100 - 80 + 8 = 28; its own stored 79.99 and 7 are
    // left out.
    grava(1, 100, 10, 1);
    grava(2, 800, 79.99, 7);
    grava(3, 100, 10, 1);
    // Item 2 is the highest: the stored shares of 1 and 3 (20 and 2) and its own (10 and 1) leave 70 and 7.
    EXPECT_EQ(calcula(2, 100, 10), std::make_tuple(80.0, 8.0, 28.0));
    // Item 3 is not: 100 - (89.99 + 10) and 10 - (8 + 1) stay where they are.
    EXPECT_EQ(calcula(3, 100, 10), std::make_tuple(10.0, 1.0, 91.0));
    // With a header of zero the stored shares of the other items must not turn into a negative
    // remainder for item 2.
    EXPECT_EQ(calcula(2, 0, 0), std::make_tuple(0.0, 0.0, 100.0)) << "nothing in the header to share";
}

TEST_F(Validacoes, LookupsThroughDatabaseFunctions)
{
    TabelasHost::Cria(db, "TALVO_MAT.INTEGRACAO_API", "ID_INTEGRACAO_API NUMBER(10), NOME VARCHAR2(100), URL VARCHAR2(200)");
    TabelasHost::Cria(db, "TALVO_MAT.INTEGRACAO_RECURSO", "ID_INTEGRACAO_API NUMBER(10), NOME_RECURSO VARCHAR2(100)");
    db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 1}, {"NOME", "API Reclassificação"}, {"URL", "http://127.0.0.1"}});
    db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 2}, {"NOME", "Outra API"}});
    db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_API", 1}, {"NOME_RECURSO", "Webhook"}});
    db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_API", 2}, {"NOME_RECURSO", "Pedido"}});
    // Part of the API name is enough, and upper or lower case does not matter in either argument.
    // The resource must belong to that same API: "Pedido" exists, but under the other one.
    EXPECT_TRUE(RecursoIntegracaoConfigurado("reclass", "WEBHOOK"));
    EXPECT_FALSE(RecursoIntegracaoConfigurado("reclass", "Pedido"));
    EXPECT_FALSE(RecursoIntegracaoConfigurado("outra", "Pedido")) << "no URL";

    using platform::db::engine::ParamMode;
    // The registered routine writes into this local by reference, so it must not be called after
    // the test body ends.
    std::vector<Variant> recebidos;
    db->Routines().Register({"TALVO_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR", true,
                             std::vector<ParamMode>(5, ParamMode::In), 5,
                             [&](platform::db::Session&, std::vector<Variant>& args) {
                                 recebidos = args;
                                 return Variant(1);
                             }});
    // The database function takes its arguments in another order than this call: the two numbers
    // first, then title, user and date. The checks below fix that order.
    EXPECT_EQ(LiberaVencimentoPagar("123/1", "GERENTE", 2, 55, EncodeDate(2024, 5, 10)), 1);
    // Stops the test on a wrong count, because the indexing below would read past the end.
    ASSERT_EQ(recebidos.size(), 5u);
    EXPECT_EQ(recebidos[0].AsInteger(), 2);
    EXPECT_EQ(recebidos[1].AsInteger(), 55);
    EXPECT_EQ(recebidos[2].AsString(), "123/1");
    EXPECT_EQ(recebidos[3].AsString(), "GERENTE");
    EXPECT_EQ(recebidos[4].AsDateTime().Value(), EncodeDate(2024, 5, 10).Value());

    db->Routines().Register({"TALVO_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER", true,
                             std::vector<ParamMode>(5, ParamMode::In), 5,
                             [](platform::db::Session&, std::vector<Variant>& args) {
                                 return Variant(args[0].AsString() + "|" + args[1].AsString() + args[3].AsString() +
                                                args[2].AsString() + "|" + args[4].AsString());
                             }});
    // The function is already registered, so the empty text comes from the missing configuration
    // row.
    EXPECT_EQ(FormataNumeroTituloReceber(123, "-", "N", 2, 1), "") << "no configuration row";
    db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_LOG_AUDITORIA", 0}});
    EXPECT_EQ(FormataNumeroTituloReceber(123, "-", "N", 2, 1), "2|123-1|N");
}
