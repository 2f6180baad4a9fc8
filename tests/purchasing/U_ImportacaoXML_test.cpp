/*
 * Checks the routines the XML import stands on: routing a document by version, cutting dates, keys
 * and codes out of its texts, refusing what is broken, and splitting a carrier's freight into
 * titles. Small XML texts written in the tests go through the routine directly or, where it takes
 * a node, through Raiz, which parses them and hands back the root element. Refusals are exceptions
 * with a fixed Portuguese message, so ErroDeImportacaoXML turns a call into its message and the
 * tables compare that text, an empty one meaning the document passed. No database is used, and a
 * ScriptedDriver appears only where a warning box is expected.
 */
#include "purchasing/U_ImportacaoXML.h"

#include "platform/ui/ScriptedDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace U_ImportacaoXML;

namespace {

// Runs the action and returns what it threw as text, or an empty string when it threw nothing.
// Only exceptions derived from std::exception are caught; anything else leaves the test as an
// error.
std::string ErroDeImportacaoXML(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(ImportacaoXML, TheRawTextsVersionRoutesTheDocument)
{
    struct Case { const char* texto; const char* versao; FormImportacao form; };
    // The second and third texts hold two different versions and the inner one wins both times,
    // once the higher (3.10 then 4.00 gives 4.00) and once the lower (4.00 then 2.00 gives 2.00).
    // So neither the root's version nor the greatest is what counts. A text without a versao
    // yields an empty version, and that is refused.
    const Case cases[] = {
        {R"(<nfeProc versao="4.00"><infNFe versao="4.00"/></nfeProc>)", "4.00", FormImportacao::V3},
        {R"(<nfeProc versao="3.10"><x versao="4.00"/></nfeProc>)", "4.00", FormImportacao::V3},
        {R"(<nfeProc versao="4.00"><x versao="2.00"/></nfeProc>)", "2.00", FormImportacao::PrimeiraGeracao},
        {R"(<nfeProc versao="3.10"/>)", "3.10", FormImportacao::V2},
        {R"(<html>erro</html>)", "", FormImportacao::Recusada},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersaoNFe(c.texto, ""), c.versao) << c.texto;
        EXPECT_EQ(FormDaVersao("NFE", VersaoNFe(c.texto, "")), c.form) << c.texto;
    }
    EXPECT_EQ(FormDaVersao("CTE", "3.00"), FormImportacao::V3);
    EXPECT_EQ(FormDaVersao("CTE", "4.00"), FormImportacao::V3);
    EXPECT_EQ(FormDaVersao("CTE", "2.00"), FormImportacao::V2);
    EXPECT_EQ(FormDaVersao("CTE", "1.04"), FormImportacao::PrimeiraGeracao);
    // Versions are matched as text, not as numbers: "3.0" is refused although "3.00" is accepted
    // above.
    for (const char* versao : {"9.99", "", "3.0"})
        EXPECT_EQ(FormDaVersao("CTE", versao), FormImportacao::Recusada) << versao;
    EXPECT_EQ(VersaoCTeNaoSuportada("9.99"),
              "Versão de XML não suportada (9.99)! Apenas permitida versão 1.04, 2.00, 3.00 e 4.00 do layout do CTe!");
}

TEST(ImportacaoXML, TheManagersAddressKeepsAGivenScheme)
{
    EXPECT_EQ(MontaServerURL("10.0.0.5", "8080"), "http://10.0.0.5:8080");
    EXPECT_EQ(MontaServerURL(" https://manager.local ", "443"), "https://manager.local:443");
}

TEST(ImportacaoXML, ManagerExceptionsBecomeErrorsAndDocumentsPass)
{
    EXPECT_NO_THROW(verificaRetornoManager("<nfeProc versao=\"4.00\"/>", "|"));
    // The reply is split by the separator passed in, and its third field becomes the error's
    // message.
    EXPECT_EQ(ErroDeImportacaoXML([] { verificaRetornoManager("EXCEPTION;EspdManNFeException;Certificado vencido", ";"); }),
              "Certificado vencido");
    platform::ui::ScriptedDriver driver;
    // The not-found exception is told in a warning box as well as raised, so the box is scripted
    // before the call. Its lower-case "exception" must be recognised like the capitals above, and
    // its own text "x" gives way to the fixed message.
    driver.ExpectMessage(platform::ui::MsgDlgType::Warning, kNotaNaoEncontrada);
    EXPECT_EQ(ErroDeImportacaoXML([] { verificaRetornoManager("exception;EspdManNFeHandleNotFoundException;x", ";"); }),
              kNotaNaoEncontrada);
    driver.Verify();
}

TEST(ImportacaoXML, DocumentTextsReadExactlyAndNameTheirElement)
{
    EXPECT_DOUBLE_EQ(ValorDoXML("1234.56", "vNF"), 1234.56);
    // An empty element counts as zero here; refusing a required value that is missing is left to
    // ConfereDocumento.
    EXPECT_DOUBLE_EQ(ValorDoXML("", "vNF"), 0);
    EXPECT_DOUBLE_EQ(ValorDoXML("100", "vNF"), 100);
    // A thousands separator is no separator of the document: the old rebuild turned "1,000.5" into 10005.
    for (const char* texto : {"1,000.50", "12a", "1.2.3", "--1"})
        EXPECT_NE(ErroDeImportacaoXML([&] { ValorDoXML(texto, "vNF"); }).find("vNF"), std::string::npos) << texto;
}

TEST(ImportacaoXML, DatesKeysAndCodesAreCutAsTheDocumentWritesThem)
{
    EXPECT_EQ(DataDoXML("2026-12-10T09:15:00-03:00", "dhEmi"), "10/12/2026");
    EXPECT_EQ(DataDoXML("2012-02-29", "dEmi"), "29/02/2012");
    // An empty date is not refused: its three empty parts are still joined by the slashes.
    EXPECT_EQ(DataDoXML("", "dhEmi"), "//");
    // What is no date of the calendar is refused by its element, not cut into a date the save cannot read.
    for (const char* texto : {"2018-02-31", "ontem", "2026-13-01T10:00:00", "10/12/2026", "2026-1-05", "20261210"})
        EXPECT_EQ(ErroDeImportacaoXML([&] { DataDoXML(texto, "dVenc"); }),
                  "'" + std::string(texto) + "' não é uma data válida no elemento dVenc");
    // The prefix is dropped only in front of a full key of 44 digits. The next text has 43 digits
    // after "CTe" and comes back whole, prefix included.
    EXPECT_EQ(ChaveCTe("CTe50261297801000000122570010000978021978000022"), "50261297801000000122570010000978021978000022");
    EXPECT_EQ(ChaveCTe("CTe5026129780100000012257001000097802197800002"), "CTe5026129780100000012257001000097802197800002");
    // The key is cut by position: after the first 20 digits come two of the model (55), three of
    // the series (001) and nine of the number (000097899), leading zeros kept.
    const DocumentoDaChave d = CortaChave("35261297800000000108550010000978991978000996");
    EXPECT_EQ(d.mod, "55");
    EXPECT_EQ(d.serie, "001");
    EXPECT_EQ(d.nota, "000097899");
    struct Case { const char* de; const char* para; };
    // Codes are filled with zeros on the left up to three characters and never shortened: "1234"
    // stays as it is. The point is dropped before filling, so "0.5" becomes "05" and then "005".
    const Case cases[] = {{"53", "053"}, {"5", "005"}, {"", "000"}, {"0.5", "005"}, {"1234", "1234"}};
    for (const auto& c : cases)
        EXPECT_EQ(CstIpiDePara(c.de), c.para) << c.de;
}

// Parses the text into the caller's document variable and returns its root. The variable replaces
// whatever it held, so callers finish with one root before they ask for the next.
platform::xml::IXMLNode Raiz(platform::xml::IXMLDocument& Documento, const std::string& Texto)
{
    Documento = platform::xml::TXMLDocument::Create();
    Documento->LoadFromXML(Texto);
    return Documento->DocumentElement();
}

TEST(ImportacaoXML, ACTeIsReadInItsEnvelopeOrBareAndACTeOSIsRefused)
{
    // The namespace is part of what is recognised: the last refused text below has the right
    // element names and fails only because it lacks it.
    const std::string ns = R"( xmlns="http://www.portalfiscal.inf.br/cte")";
    platform::xml::IXMLDocument d;
    const auto envelope = Raiz(d, "<cteProc" + ns + R"( versao="3.00"><CTe><infCte versao="3.00" Id="a"/></CTe></cteProc>)");
    EXPECT_TRUE(CTeComEnvelope(envelope));
    EXPECT_EQ(InfCTe(envelope)->GetAttribute("Id"), "a");
    EXPECT_EQ(VersaoCTe(envelope), "3.00");
    // A bare CTe carries no version on its root, so 4.00 can only have come from infCte.
    const auto nu = Raiz(d, "<CTe" + ns + R"(><infCte versao="4.00" Id="b"/></CTe>)");
    EXPECT_FALSE(CTeComEnvelope(nu));
    EXPECT_EQ(InfCTe(nu)->GetAttribute("Id"), "b");
    EXPECT_EQ(VersaoCTe(nu), "4.00");
    struct Case { std::string texto; std::string erro; };
    const Case cases[] = {
        {"<CTeOS" + ns + R"( versao="4.00"><infCte versao="4.00"/></CTeOS>)",
         "O arquivo é um CT-e OS (elemento CTeOS, modelo 67): a importação lê o CT-e de transporte de carga (modelo 57)"},
        {R"(<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"/>)",
         "O arquivo não é um CT-e: o elemento raiz é \"nfeProc\" e a importação lê o cteProc ou o CTe com o elemento "
         "infCte, no namespace http://www.portalfiscal.inf.br/cte"},
        {R"(<CTe><infCte versao="4.00"/></CTe>)",
         "O arquivo não é um CT-e: o elemento raiz é \"CTe\" e a importação lê o cteProc ou o CTe com o elemento "
         "infCte, no namespace http://www.portalfiscal.inf.br/cte"},
    };
    for (const auto& c : cases) {
        const auto raiz = Raiz(d, c.texto);
        // Both entry points must refuse with the same words, whichever of them meets the document
        // first.
        EXPECT_EQ(ErroDeImportacaoXML([&] { InfCTe(raiz); }), c.erro) << c.texto;
        EXPECT_EQ(ErroDeImportacaoXML([&] { VersaoCTe(raiz); }), c.erro) << c.texto;
    }
}

// An infNFe of two items (100.00 and 150.00, the second outside the total when indTot is 0).
std::string InfNFe(const std::string& Item1, const std::string& Item2, const std::string& Total)
{
    // The totals are pasted in as given, so a case can leave out vProd or vNF. The nItem numbers 1
    // and 2 are the ones the refusals quote.
    return "<infNFe><ide/><det nItem=\"1\"><prod>" + Item1 + "</prod></det><det nItem=\"2\"><prod>" + Item2 +
           "</prod></det><total><ICMSTot>" + Total + "</ICMSTot></total><cobr/></infNFe>";
}

TEST(ImportacaoXML, ABrokenDocumentIsRefusedByWhatIsWrong)
{
    // The items add up to 100.00 + 150.00 = 250.00, which is the total's vProd. The note's vNF of
    // 265.30 differs from that sum and the document still passes.
    const std::string um = "<qCom>10.0000</qCom><vProd>100.00</vProd>";
    const std::string dois = "<qCom>3</qCom><vProd>150.00</vProd>";
    const std::string total = "<vProd>250.00</vProd><vNF>265.30</vNF>";
    struct Case { std::string inf; std::string especie; std::string erro; };
    // Apart from the ones that pass, the cases each spoil one thing. An item with indTot 0 stays
    // out of the sum, so its total is 100.00; a single cent too much (100.00 + 150.01 = 250.01) is
    // refused; and 1e400 is refused because it exceeds what a double can hold.
    const Case cases[] = {
        {InfNFe(um, dois, total), "NFE", ""},
        {InfNFe(um, dois + "<indTot>0</indTot>", "<vProd>100.00</vProd><vNF>100.00</vNF>"), "NFE", ""},
        {"<infNFe><ide/><total><ICMSTot>" + total + "</ICMSTot></total></infNFe>", "NFE",
         "A NF-e não traz itens (elemento det)"},
        {InfNFe("<qCom>10</qCom>", dois, total), "NFE", "O item 1 da NF-e não informa o valor vProd"},
        {InfNFe(um, "<qCom>-3</qCom><vProd>150.00</vProd>", total), "NFE",
         "O item 2 da NF-e tem quantidade (qCom) '-3': deve ser maior que zero"},
        {InfNFe(um, "<qCom>0.0000</qCom><vProd>150.00</vProd>", total), "NFE",
         "O item 2 da NF-e tem quantidade (qCom) '0.0000': deve ser maior que zero"},
        {InfNFe(um, "<vProd>150.00</vProd>", total), "NFE",
         "O item 2 da NF-e tem quantidade (qCom) '': deve ser maior que zero"},
        {InfNFe(um, "<qCom>12x</qCom><vProd>150.00</vProd>", total), "NFE",
         "'12x' não é um número válido no elemento qCom"},
        {InfNFe(um, "<qCom>3</qCom><vProd>1e400</vProd>", total), "NFE",
         "'1e400' não é um número válido no elemento vProd"},
        {InfNFe(um, "<qCom>3</qCom><vProd>150.01</vProd>", total), "NFE",
         "A soma do valor dos itens (vProd), 250,01, não confere com o total dos produtos da NF-e (ICMSTot/vProd), "
         "250,00"},
        {InfNFe(um, dois, "<vNF>265.30</vNF>"), "NFE", "A NF-e não informa o valor total/ICMSTot/vProd"},
        {InfNFe(um, dois, "<vProd>250.00</vProd>"), "NFE", "A NF-e não informa o valor total/ICMSTot/vNF"},
        {"<infCte><vPrest><vTPrest>100.00</vTPrest></vPrest></infCte>", "CTE", ""},
        {"<infCte><vPrest><vRec>100.00</vRec></vPrest></infCte>", "CTE", "O CT-e não informa o valor vPrest/vTPrest"},
        {"<infCte/>", "CTE", "O CT-e não informa o valor vPrest/vTPrest"},
    };
    for (const auto& c : cases) {
        platform::xml::IXMLDocument d;
        const auto inf = Raiz(d, c.inf);
        EXPECT_EQ(ErroDeImportacaoXML([&] { ConfereDocumento(inf, c.especie); }), c.erro) << c.inf;
    }
}

TEST(ImportacaoXML, TheStockQuantityKeepsThreeDecimals)
{
    // The product is rounded to three decimals: 2.5 x 1.0003 = 2.50075 gives 2.501.
    EXPECT_DOUBLE_EQ(QuantidadeConvertida(10, 0.333), 3.33);
    EXPECT_DOUBLE_EQ(QuantidadeConvertida(2.5, 1.0003), 2.501);
    EXPECT_EQ(QuantidadeConvertida(600000.001, 1), 600000.001) << "a large quantity keeps its last decimal";
    EXPECT_EQ(QuantidadeConvertida(2, 0.00025), 0.0) << "0.0005 is a tie, to the even 0.000";
}

TEST(ImportacaoXML, ACarriersRuleSplitsTheFreight)
{
    // Each instalment gives its number, its percentage and its days to fall due. The percentages
    // add up to 99.99 only, which is where the two rules part: "S" gives the last title the
    // remainder, 100 - 33.33 - 33.33 = 33.34, and marks the first as approved, while "T" takes
    // each percentage as it is, loses the cent and approves none.
    const std::vector<ParcelaTransportadora> tres = {{1, 33.33, 30}, {2, 33.33, 60}, {3, 33.33, 90}};
    const auto s = TitulosTransportadora(100, "S", tres);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_DOUBLE_EQ(s[0].valor, 33.33);
    EXPECT_DOUBLE_EQ(s[1].valor, 33.33);
    EXPECT_DOUBLE_EQ(s[2].valor, 33.34);
    EXPECT_EQ(s[0].aprovado + s[1].aprovado + s[2].aprovado, 1);
    EXPECT_EQ(s[0].aprovado, 1);
    EXPECT_EQ(s[2].dias_vencimento, 90);
    const auto t = TitulosTransportadora(100, "T", tres);
    ASSERT_EQ(t.size(), 3u);
    for (const auto& titulo : t) {
        EXPECT_DOUBLE_EQ(titulo.valor, 33.33);
        EXPECT_EQ(titulo.aprovado, 0);
    }
    // Halves go away from zero, and a value not above zero makes no title.
    const auto m = TitulosTransportadora(0.5, "T", {{1, 50, 10}, {2, 0, 20}});
    ASSERT_EQ(m.size(), 1u);
    EXPECT_DOUBLE_EQ(m[0].valor, 0.25);
    EXPECT_EQ(TitulosTransportadora(100, "S", {{1, 100, 30}})[0].aprovado, 0) << "a single instalment";
}

TEST(ImportacaoXML, TheSiblingWalkStartsAtTheFirstNamedChild)
{
    auto documento = platform::xml::TXMLDocument::Create();
    // An element of another name stands between the two dup elements: the walk starts at the first
    // dup, skips fat before it, and then returns the siblings that follow whatever their name, so
    // callers must still check it.
    documento->LoadFromXML("<cobr><fat><nFat>1</nFat></fat><dup><n>1</n></dup><x/><dup><n>2</n></dup></cobr>");
    const auto raiz = documento->DocumentElement();
    std::vector<std::string> nomes;
    for (const auto& no : IrmaosDesde(raiz, "dup"))
        nomes.push_back(no->GetLocalName());
    EXPECT_EQ(nomes, (std::vector<std::string>{"dup", "x", "dup"}));
    EXPECT_TRUE(IrmaosDesde(raiz, "vol").empty());
    EXPECT_EQ(TextoDoCaminho(raiz, "fat/nFat"), "1");
    // A path that leads nowhere reads as empty text, the same as an empty element.
    EXPECT_EQ(TextoDoCaminho(raiz, "fat/vOrig"), "");
    EXPECT_FALSE(documento->Modified()) << "reads never create nodes";
}

TEST(ImportacaoXML, CleaningReplacesAccentsAndSymbols)
{
    // Symbols have their own replacements: & and % become e, @ becomes a, while the ordinal sign
    // and the asterisk vanish. Outer blanks are trimmed.
    EXPECT_EQ(RetiraCaracteres("  Ação & Preço nº 5 @ 10% "), "Acao e Preco n 5 a 10e");
    EXPECT_EQ(RetiraCaracteres("ÿþß*"), "yPB");
}

}
