/*
 * Covers the rules that run when an entry invoice is posted, along with the search for a
 * complement's origin and the numbering of own returns. Most tests fill a new row in the list's
 * query, change what one rule looks at and call Post. A refusal shows its message, raises EAbort
 * and leaves the row in its editing state, so it can be corrected and posted again. Post alone
 * does not reach the table: tests that read the stored result call ApplyUpdates first. The header
 * form shares state with these rules, so its fields are set directly even where it is not shown.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Errors.h"
#include "platform/text/ConvertError.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_ChaveAcesso.h"

#include <functional>

using namespace platform::ui;
using namespace U_Nota_Entrada_Novo;
using platform::db::EAbort;
using platform::db::Query;
using platform::text::Today;
using platform::text::Variant;

namespace {

class GravacaoNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        lista = Lista();
        lista->Show();
    }
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }

    Query& Q() { return lista->Q_Nota_Entrada; }
    // Dereferences the global header form without a check, so it may be called only after SetUp
    // has created the list.
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }

    // A new invoice every rule accepts: supplier 500 of Mato Grosso, goods category, model "01".
    void NovaNota()
    {
        Q().Append();
        Preenche();
    }
    // Kept apart from Append so that a row already being inserted can be filled again without
    // starting another.
    void Preenche()
    {
        auto& q = Q();
        const std::pair<const char*, Variant> valores[] = {
            {"CODIGO_FORNECEDOR", 500}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"CODIGO_MODELO_DOCUMENTO", "01"},
            {"ID_MODELO_DOCUMENTO_EFD", 2}, {"NOTA_ENTRADA", 9001},          {"SERIE", "1"},
            {"ESPECIE", "NFE"},             {"DATA_EMISSAO", Today()},        {"VALOR_TOTAL", 100},
            {"UF_CLIENTE_FORNECEDOR", "MT"}, {"CGC_FORNECEDOR", "12345678000195"}};
        for (const auto& [campo, valor] : valores)
            q.FieldByName(campo).SetValue(valor);
    }

    Owned<TF_Nota_Entrada_Novo> lista;
};

// A valid 44-digit key of the fixture's supplier: state, year and month, CNPJ, model, series and number.
std::string ChaveValida(int Uf, const std::string& AnoMes, const std::string& Cnpj, int Modelo, int Serie, int Numero)
{
    // Room for 43 digits and the terminator: 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8 = 43. The number goes
    // in twice, with nine and with eight digits, so 9001 becomes 000009001 and 00009001.
    char corpo[44];
    std::snprintf(corpo, sizeof corpo, "%02d%s%s%02d%03d%09d1%08d", Uf, AnoMes.c_str(), Cnpj.c_str(), Modelo, Serie,
                  Numero, Numero);
    int soma = 0;
    int peso = 2;
    // Weights run from the right: position 42 gets 2, position 35 gets 9, and position 34 starts
    // again at 2.
    for (int i = 42; i >= 0; --i) {
        soma += (corpo[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // The check digit is 11 minus the remainder, so 5 gives 6. Remainders 0 and 1 would give 11
    // and 10, which are not single digits, and become 0.
    return std::string(corpo) + std::to_string(resto < 2 ? 0 : 11 - resto);
}

}

TEST_F(GravacaoNotaEntradaTest, EachRuleRefusesWithItsMessageAndNothingIsPosted)
{
    struct Case {
        // The leading number is more than a label: the loop below compares it with "11" to know
        // which cases must set encontrouDivergencia.
        const char* regra;
        std::function<void()> prepara;
        MsgDlgType tipo;
        std::string mensagem;
    };
    // Returns a step to be run later, inside the loop. It captures by copy because nome and valor
    // are gone once this outer call returns.
    const auto campo = [this](const char* nome, Variant valor) {
        return [=, this] { Q().FieldByName(nome).SetValue(valor); };
    };
    const auto sql = [this](std::string texto) {
        return [=, this] { db.Session().Execute(texto); };
    };
    const Case cases[] = {
        {"1 accounting API", campo("IMPORTACAO_CORVINEL_API", 5), MsgDlgType::Error,
         "Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o cadastro "
         "de Manutenção Nota Entrada! "},
        {"2 key cancelled at SEFAZ",
         [this] {
             // The status is padded with blanks while the expected message shows it without them,
             // so it has to be trimmed on the way.
             Cabecalho().ErroChaveAcessoSefaz = " CANCELADA ";
             Q().FieldByName("CHAVE_ACESSO_NFE").SetAsString("K9");
         },
         MsgDlgType::Error,
         "Não é permitido gravar essa Nota com a Chave de acesso K9 pois ela se encontra com a situação CANCELADA, na "
         "SEFAZ! Por favor,verifique! "},
        {"3 rural series below", [this] {
             Cabecalho().vNFE_Produtor_Rural = 1;
             // One below the lower limit of 920; the next case takes 970, one above the upper
             // limit of 969.
             Q().FieldByName("SERIE").SetAsString("919");
         },
         MsgDlgType::Error,
         "Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, verifique configuração nos "
         "Parametros Comerciais, aba Faturamento!"},
        {"3 rural series above", [this] {
             Cabecalho().vNFE_Produtor_Rural = 1;
             Q().FieldByName("SERIE").SetAsString("970");
         },
         MsgDlgType::Error,
         "Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, verifique configuração nos "
         "Parametros Comerciais, aba Faturamento!"},
        {"4 no partner", campo("CODIGO_FORNECEDOR", Variant::Null()), MsgDlgType::Error,
         "Informe o Fornecedor para prosseguir com o cadastro da Nota de Entrada"},
        {"6 inactive supplier entity",
         [this] {
             db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 500");
             Q().FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetAsString("Fazenda Boa Vista");
         },
         MsgDlgType::Error,
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"7 no document model", campo("CODIGO_MODELO_DOCUMENTO", Variant::Null()), MsgDlgType::Error,
         "É necessário informar o Modelo do Documento na Aba Dados! "},
        {"8 supplier not active", sql("UPDATE TALVO_MAT.FORNECEDOR SET SITUACAO = 'I'"), MsgDlgType::Error,
         "Fornecedor inexistente ou inativo!"},
        {"8 category not active", sql("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET ATIVA = 0"), MsgDlgType::Error,
         "Categoria informada não está ativa!"},
        {"11 electronic model without key",
         [this] { Q().FieldByName("ID_MODELO_DOCUMENTO_EFD").SetAsFloat(1); },
         MsgDlgType::Warning, "Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!"},
        {"11 electronic model with a letter series",
         [this] {
             Q().FieldByName("ID_MODELO_DOCUMENTO_EFD").SetAsFloat(1);
             // A key is supplied so that the missing-key refusal of the previous case does not
             // come first and hide the series check.
             Q().FieldByName("CHAVE_ACESSO_NFE").SetAsString("K1");
             Q().FieldByName("SERIE").SetAsString("A");
         },
         MsgDlgType::Warning, "Para Documento Eletrônico é Permitido Apenas Série Numérica, Por Favor Verifique!"},
        {"11 state without SEFAZ code",
         [this] {
             Q().FieldByName("ID_MODELO_DOCUMENTO_EFD").SetAsFloat(1);
             Q().FieldByName("CHAVE_ACESSO_NFE").SetAsString("K1");
             Q().FieldByName("UF_CLIENTE_FORNECEDOR").SetAsString("SP");
         },
         MsgDlgType::Warning,
         "É Necessário informar o Código do Orgão Sefaz para o Estado SP, Esse Código deve ser informado no Cadastro "
         "de estado!"},
        {"12 number 0 without series or complement",
         [this] {
             // Number 0 with no series counts as equal to a complement that was never filled in,
             // hence 0/ and / in the message.
             Q().FieldByName("NOTA_ENTRADA").SetAsFloat(0);
             Q().FieldByName("SERIE").Clear();
         },
         MsgDlgType::Warning, "O N° da NF(0/) não pode ser igual ao N° da NF Complementar(/)"},
        {"23 negative total", campo("VALOR_TOTAL", -1), MsgDlgType::Warning,
         "O valor total não pode ser negativo! Por favor, verifique se já foi informado o valor total dos Produtos ou "
         "dos Serviços ou se o valor do desconto não está deixando o total da nota com valor Negativo!"},
        {"26 category closed to the user",
         sql("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_PERMISSAO_USUARIO = 1"), MsgDlgType::Error,
         kCategoriaSemPermissao},
        {"27 freight model without origin city",
         [this] {
             // Model 57 is one of the three freight models named in the message, and no origin
             // city is filled in.
             Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("57");
             Q().FieldByName("DESTINO_FRETE").SetAsFloat(1);
         },
         MsgDlgType::Error,
         "Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Origem. Por favor, "
         "verifique!"}};
    for (const Case& c : cases) {
        // The cases change shared rows and form fields, so every value they touch is restored
        // before the next one; otherwise an earlier rule would refuse a later case.
        db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET SITUACAO = 'A'");
        db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET ATIVA = 1");
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET ATIVA = 1, UTILIZA_PERMISSAO_USUARIO = 0");
        Cabecalho().ErroChaveAcessoSefaz = "N";
        Cabecalho().vNFE_Produtor_Rural = 0;
        lista->encontrouDivergencia = false;
        NovaNota();
        // Runs after NovaNota, which would otherwise overwrite the field this case has just
        // spoiled.
        c.prepara();
        ScriptedDriver driver;
        driver.ExpectMessage(c.tipo, c.mensagem);
        EXPECT_THROW(Q().Post(), EAbort) << c.regra;
        driver.Verify();
        EXPECT_TRUE(Q().State() == platform::db::DatasetState::Insert) << c.regra << ": the row stays for correction";
        // Of the rules listed, just the electronic document checks numbered 11 record a
        // divergence; the others refuse without touching the flag.
        EXPECT_EQ(lista->encontrouDivergencia, std::string(c.regra).starts_with("11")) << c.regra;
        // The refused row is still being inserted and has to be discarded before the next round
        // appends its own.
        Q().Cancel();
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA"), "0");
}

TEST_F(GravacaoNotaEntradaTest, RuralSeriesAtTheLimitsOrEmptyPassAndANonElectronicModelDropsTheKey)
{
    Cabecalho().vNFE_Produtor_Rural = 1;
    int numero = 9100;
    // Both ends of the range are accepted, so 920 and 969 pass where 919 and 970 were refused
    // above.
    for (const char* serie : {"920", "969", ""}) {
        NovaNota();
        // The increment comes first, so the three invoices are numbered 9101, 9102 and 9103.
        Q().FieldByName("NOTA_ENTRADA").SetAsFloat(++numero);
        Q().FieldByName("SERIE").SetAsString(serie);
        // Not a valid key, yet the post passes: Preenche chose a model that is not electronic, so
        // the key is cleared instead of checked.
        Q().FieldByName("CHAVE_ACESSO_NFE").SetAsString("QUALQUER");
        Q().Post();
        EXPECT_TRUE(Q().FieldByName("CHAVE_ACESSO_NFE").IsNull()) << serie;
    }
    Q().ApplyUpdates();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA"), "3");
}

// A rural series with a letter after its digits is no number: the field's own conversion refuses it.
TEST_F(GravacaoNotaEntradaTest, ARuralSeriesThatIsNoNumberFailsInTheFieldsConversion)
{
    Cabecalho().vNFE_Produtor_Rural = 1;
    NovaNota();
    Q().FieldByName("SERIE").SetAsString("930X");
    // The error is a ConvertError, not the EAbort of a refused rule. 930 alone would lie within
    // the range; the letter makes the conversion fail before any comparison.
    EXPECT_THROW(Q().Post(), platform::text::ConvertError);
    EXPECT_TRUE(Q().State() == platform::db::DatasetState::Insert);
    Q().Cancel();
}

TEST_F(GravacaoNotaEntradaTest, ASpeciesDifferingOnlyInCaseAsksBeforeSaving)
{
    // Same number as the row NovaNota fills, with the species stored as nfe against the typed NFE.
    Nota(8801, "A", {{"NOTA_ENTRADA", 9001}, {"ESPECIE", "nfe"}});
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, kNotaSemelhante, mrNo);
    NovaNota();
    // Answering No aborts the post but keeps the row in insert, so the second Post below saves
    // that same row and asks again.
    EXPECT_THROW(Q().Post(), EAbort);
    driver.ExpectMessage(MsgDlgType::Confirmation, kNotaSemelhante, mrYes);
    Q().Post();
    driver.Verify();
    NovaNota();
    // With series 2 the invoice is no longer similar, so no further question is scripted.
    Q().FieldByName("SERIE").SetAsString("2");
    Q().Post();
    driver.Verify();
}

TEST_F(GravacaoNotaEntradaTest, AKeyThatFailsItsCheckStopsTheHeaderButNotAnImport)
{
    // The company gets a CNPJ different from the supplier's, so the CNPJ inside the keys can match
    // the supplier alone.
    db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CGC = '99.888.777/0001-66' WHERE CODIGO_EMPRESA = 1");
    // Year and month come from today because Preenche uses today as the issue date, and the key
    // has to agree with it.
    const std::string anoMes = platform::text::FormatDateTime("yymm", Today());
    const std::string boa = ChaveValida(51, anoMes, "12345678000195", 55, 1, 9001);
    // A well-formed key with a correct check digit that differs from the typed data in the number
    // alone: 9002 against 9001. The message can therefore name just that one divergence.
    const std::string outroNumero = ChaveValida(51, anoMes, "12345678000195", 55, 1, 9002);
    const auto eletronica = [&](const std::string& chave) {
        // Appends only when no row is being inserted, since the header may already have started
        // one when its handler runs.
        if (Q().State() != platform::db::DatasetState::Insert)
            Q().Append();
        Preenche();
        Q().FieldByName("ID_MODELO_DOCUMENTO_EFD").SetAsFloat(1);
        Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("55");
        Q().FieldByName("CHAVE_ACESSO_NFE").SetAsString(chave);
    };
    eletronica(boa);
    Q().Post();
    EXPECT_EQ(Q().FieldByName("CHAVE_ACESSO_NFE").AsString(), boa);
    EXPECT_FALSE(lista->encontrouDivergencia);

    ScriptedDriver driver;
    const std::string divergencia = "Divergencia entre Chave de Acesso e Informação Digitada na Nota: \n   Número "
                                    "inválido\nPor Favor Corrija a Informação e Tente Novamente!";
    driver.ExpectMessage(MsgDlgType::Warning, divergencia);
    eletronica(outroNumero);
    // The header is not showing here, as in an import, so the divergence is reported and recorded
    // but the row is still posted.
    Q().Post();
    EXPECT_TRUE(lista->encontrouDivergencia) << "an import's save goes on, the divergence noted";

    // Cleared so that the last check proves that the header path sets the flag by itself.
    lista->encontrouDivergencia = false;
    driver.ExpectMessage(MsgDlgType::Warning, divergencia);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& form) {
        eletronica(outroNumero);
        Cabecalho().ChaveSefaz->ExibeChaveAcesso();
        // The same data as before now aborts, because the header form is open. The focus goes to
        // the key field, where the user has to correct it.
        EXPECT_THROW(Q().Post(), EAbort) << "the header showing stops the save";
        EXPECT_EQ(form.ActiveControl(), Cabecalho().DBEdit_ChaveAcessoNFe);
        Q().Cancel();
        form.Close();
    });
    // The header opens modally inside this call, so the handler above has finished by the time it
    // returns.
    Cabecalho().NovoRegistro(Q());
    driver.Verify();
    EXPECT_TRUE(lista->encontrouDivergencia);
}

TEST_F(GravacaoNotaEntradaTest, ACancelledElectronicInvoiceCancelsTheRecordAndAClosedFreightNeedsNoCities)
{
    // Invoice 8901 is open but linked to an electronic invoice in state C; 8902 is closed and has
    // a freight model.
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 7001}, {"SITUACAO", "C"}});
    Nota(8901, "A", {{"ID_NOTA_FISCAL", 7001}});
    Nota(8902, "F", {{"ID_MODELO_DOCUMENTO_EFD", 3}});
    Q().Close();
    // The parameter brings closed invoices into the list, without which 8902 could not be located.
    // It takes effect on the next Open, hence the Close before it.
    Q().ParamByName("FECHADA").SetAsString("S");
    Q().Open();
    ASSERT_TRUE(Q().Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8901)));
    // Nothing is edited between Edit and Post, so the change to C comes from the save rules
    // themselves.
    Q().Edit();
    Q().Post();
    EXPECT_EQ(Q().FieldByName("SITUACAO").AsString(), "C");
    ASSERT_TRUE(Q().Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8902)));
    // Model 57 without an origin city is refused for a new invoice above. This one has state F, so
    // the post below passes without the cities.
    EXPECT_EQ(Q().FieldByName("CODIGO_MODELO_DOCUMENTO").AsString(), "57");
    Q().Edit();
    Q().FieldByName("OBSERVACOES").SetAsString("revisada");
    Q().Post();
    Q().ApplyUpdates();
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 8901"), "C");
    EXPECT_EQ(Valor("SELECT OBSERVACOES FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 8902"), "revisada");
}

TEST_F(GravacaoNotaEntradaTest, ClosingAReturnComplementNeedsItsOrigin)
{
    // A category that is both a return and a complement, so its invoices belong to a customer and
    // must name an origin invoice.
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 13}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 13},
                                                   {"DESCRICAO", "Complemento de devolução"}, {"DEVOLUCAO", 1},
                                                   {"NOTA_COMPLEMENTO", 1}, {"ID_MODELO_DOCUMENTO_EFD", 2}});
    Nota(8951, "A", {{"SEQUENCIAL_CATEGORIA_ENTRADA", 13}, {"CODIGO_FORNECEDOR", Variant::Null()},
                     {"CODIGO_CLIENTE", 77}, {"NOTA_COMPLEMENTO", 4444}, {"SERIE_COMPLEMENTO", "1"}});
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 77}, {"ATIVA", 1}});
    db.Session().Execute("UPDATE TALVO_FIN.CLIENTE SET ID_ENTIDADE = 77");
    Q().Close();
    Q().Open();
    ASSERT_TRUE(Q().Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8951)));
    Cabecalho().HabilitaFornecedorOuCliente(1);
    Q().Edit();
    // While the invoice is open, a missing origin does not stop a save; the check comes with the
    // change to F below.
    Q().FieldByName("OBSERVACOES").SetAsString("aberta");
    Q().Post();
    Q().Edit();
    Q().FieldByName("SITUACAO").SetAsString("F");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning,
                         "A categoria Informada (Complemento de devolução) é do tipo \"Nota de Complemento\" e necessita "
                         "da NF de Origem. \rA NF informada (4444-1) não existe.");
    EXPECT_THROW(Q().Post(), EAbort);
    driver.Verify();
    // The origin is added while the refused edit is still pending. The same Post then succeeds
    // without anything being typed again, so the rule looks the origin up anew on each attempt.
    Nota(8950, "F", {{"NOTA_ENTRADA", 4444}, {"CODIGO_FORNECEDOR", Variant::Null()}, {"CODIGO_CLIENTE", 77}});
    Q().Post();
    EXPECT_EQ(Q().FieldByName("SITUACAO").AsString(), "F");
}

TEST_F(GravacaoNotaEntradaTest, TheOriginWalkFollowsAChainAndStopsOnALoop)
{
    // 8003 complements 8002, which complements 8001; 8001 complements nothing.
    Nota(8001, "F", {{"NOTA_ENTRADA", 101}});
    Nota(8002, "F", {{"NOTA_ENTRADA", 102}, {"NOTA_COMPLEMENTO", 101}, {"SERIE_COMPLEMENTO", "1"}});
    // The third invoice exists just in memory and is the starting point. Its complement 102/1
    // leads to 8002, whose complement 101/1 leads to 8001; that one names no other, so it is
    // returned.
    TRetornoNFOrigem terceira{1, 8003, 500, 0, 103, "1", 102, "1"};
    const TRetornoNFOrigem origem = lista->BuscaNFOrigem(terceira);
    EXPECT_EQ(origem.sequencial_nota_entrada, 8001);
    EXPECT_EQ(origem.Nota_Entrada, 101);
    EXPECT_EQ(origem.cod_cli_for, 500);

    // No invoice has number 555, so the walk ends at once and hands back its own starting point.
    TRetornoNFOrigem semOrigem{1, 8009, 500, 0, 109, "1", 555, "1"};
    EXPECT_EQ(lista->BuscaNFOrigem(semOrigem).sequencial_nota_entrada, 8009) << "none found: the invoice itself";

    // 8001 now complements 102, so the walk would go 8002, 8001, 8002 and so on without end.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 102, SERIE_COMPLEMENTO = '1' "
                         "WHERE SEQUENCIAL_NOTA_ENTRADA = 8001");
    // EXPECT_THROW would check just the type; catching the error by hand lets the test compare its
    // text as well.
    try {
        lista->BuscaNFOrigem(terceira);
        ADD_FAILURE() << "a loop must end in an error";
    } catch (const platform::db::DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), kCicloComplemento);
    }
}

TEST_F(GravacaoNotaEntradaTest, AnOwnPrintedReturnIsNumberedByTheDatabaseWhateverWasTyped)
{
    // An own return numbered 41 already exists, so the numbering has to continue at 42 even though
    // no number was given out before.
    Nota(8960, "F", {{"SEQUENCIAL_CATEGORIA_ENTRADA", 11}, {"NOTA_ENTRADA", 41}});
    std::vector<std::string> numeros;
    // The same number is typed twice: were it kept, the two invoices would share 777.
    for (const char* digitado : {"777", "777"}) {
        NovaNota();
        // Category and flags are set by hand because the header's exit handler does not run in
        // this test.
        Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsFloat(11);
        Q().FieldByName("IMPRIME_NOTA").SetAsInteger(1);
        Q().FieldByName("DEVOLUCAO").SetAsInteger(1);
        Q().FieldByName("NOTA_ENTRADA").SetAsString(digitado);
        Q().Post();
        // Joins number and origin letter into one text, so 42 with D is compared as 42D.
        numeros.push_back(Q().FieldByName("NOTA_ENTRADA").AsString() + Q().FieldByName("ORIGEM").AsString());
    }
    EXPECT_EQ(numeros, (std::vector<std::string>{"42D", "43D"})) << "after the highest own invoice, never shared";
    Q().ApplyUpdates();
    EXPECT_EQ(Valor("SELECT ULTIMO_NUMERO FROM TALVO_MAT.NUMERACAO_NOTA_ENTRADA WHERE TIPO = 'DS'"), "43");
    // An unknown numbering type must raise an error in the database instead of starting a sequence
    // of its own.
    EXPECT_THROW(U_TALVO::PrimeiroValor({"SELECT TALVO_MAT.GERAR_NUMERO_NFE(1, 'XX') FROM DUAL"}), std::exception);
}

TEST_F(GravacaoNotaEntradaTest, AReturnCategoryChosenInTheHeaderIsNumberedOnSaveAndAGoodsOneKeepsTheTypedNumber)
{
    lista->utiliza_nfe = 1;
    // The exit handler called below works on the header's main table, so that is pointed at the
    // query holding the new row.
    Cabecalho().MainTable = &Q();
    NovaNota();
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsFloat(11);
    // Called by hand after the category is set, in place of leaving the field; unlike the test
    // above, this one sets no print or return flag itself.
    Cabecalho().DBEdit28Exit(nullptr);
    Q().FieldByName("CODIGO_CLIENTE").SetAsFloat(77);
    Q().FieldByName("CGC_CLIENTE").SetAsString("12345678000195");
    Q().Post();
    // No own return exists yet in this test, so the typed 9001 is replaced by 1, the first number.
    EXPECT_EQ(Q().FieldByName("NOTA_ENTRADA").AsString() + Q().FieldByName("ORIGEM").AsString(), "1D");

    NovaNota();
    // The handler runs again for the new row, now with goods category 10. The typed number stays
    // and the origin letter becomes M.
    Cabecalho().DBEdit28Exit(nullptr);
    Q().Post();
    EXPECT_EQ(Q().FieldByName("NOTA_ENTRADA").AsString() + Q().FieldByName("ORIGEM").AsString(), "9001M");
    Q().ApplyUpdates();
    // The goods invoice must not use up a number: the return counter stays at 1 and no counter row
    // of type NE is created.
    EXPECT_EQ(Valor("SELECT ULTIMO_NUMERO FROM TALVO_MAT.NUMERACAO_NOTA_ENTRADA WHERE TIPO = 'DS'"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NUMERACAO_NOTA_ENTRADA WHERE TIPO = 'NE'"), "0");
}
