/*
 * Renders the slip forms of several banks to PDF and checks the layout on the words read back from
 * the file. TituloCompleto supplies a title with long texts, and ConferirQuadros prepares its
 * pages, writes and reads the PDF, then uses Dono to match each word to the text item it came
 * from. A word without such an item has left its box; two words of different items whose letters
 * intersect are a collision. The prepared pages must outlive the matching, because the owners are
 * pointers into them.
 */
#include "finance/gbBoleto5.h"

#include "tests/finance/BoletoSupport.h"

#include "platform/report/Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <unistd.h>

// Every slip form rendered to PDF, checked on the words poppler reads back: each word lies
// inside the box of the item it belongs to, and no two words collide.
using namespace gbCobranca;
using boleto_testing::PdfWord;
using boleto_testing::TituloModelo;

namespace {

// Items are placed in millimetres and poppler reports points; an inch is 72 points or 25.4 mm.
constexpr double kPontosPorMm = 72.0 / 25.4;
constexpr double kFolga = 0.3;  // points: rounding of positions in the PDF

// The body of a word's letters: poppler's box runs from the font's ascent to its descent,
// which reaches into the neighbouring lines' leading; the letters themselves stay in between.
double CorpoTopo(const PdfWord& w)
{
    // For a word box from 100 to 110 the letters are taken to run from 101.7 down to 108, the
    // lower end coming from CorpoBase.
    return w.yMin + 0.17 * (w.yMax - w.yMin);
}
double CorpoBase(const PdfWord& w)
{
    return w.yMin + 0.80 * (w.yMax - w.yMin);
}

// Splits at white space, the way the words come out of the PDF; an empty text gives no words.
std::vector<std::string> Palavras(const std::string& texto)
{
    std::vector<std::string> palavras;
    std::istringstream in(texto);
    for (std::string p; in >> p;)
        palavras.push_back(p);
    return palavras;
}

// The text item whose box holds the word and whose text has it.
const platform::report::Item* Dono(const platform::report::ReportPage& pagina, const PdfWord& w)
{
    // The first fitting item in page order wins. A null result means that no text item both
    // contains this exact word and encloses it.
    for (const platform::report::Item& item : pagina.items) {
        if (item.kind != platform::report::ItemKind::Text)
            continue;
        const std::vector<std::string> palavras = Palavras(item.text);
        if (std::find(palavras.begin(), palavras.end(), w.text) == palavras.end())
            continue;
        // The box grows by the tolerance on each side, after conversion to points.
        const double x0 = item.x * kPontosPorMm - kFolga;
        const double x1 = (item.x + item.width) * kPontosPorMm + kFolga;
        const double y0 = item.y * kPontosPorMm - kFolga;
        const double y1 = (item.y + item.height) * kPontosPorMm + kFolga;
        // Across, the whole word must fit; down, only the body of its letters, since the font's
        // ascent and descent may reach past a tight box.
        if (w.xMin >= x0 && w.xMax <= x1 && CorpoTopo(w) >= y0 && CorpoBase(w) <= y1)
            return &item;
    }
    return nullptr;
}

void ConferirQuadros(TgbTitulo t, const std::string& caso)
{
    const std::unique_ptr<gbBoleto5::TBoleto> boleto = gbBoleto5::BoletoDoTitulo(t);
    const std::vector<platform::report::ReportPage> paginas = boleto->Relatorio.Prepare();
    // Process id and case name keep parallel runs and successive cases from sharing a file.
    const std::string pdf = (std::filesystem::temp_directory_path() /
                                ("quadros_" + std::to_string(getpid()) + "_" + caso + ".pdf")).string();
    platform::report::WritePdf(paginas, pdf);
    const std::vector<PdfWord> palavras = boleto_testing::PdfWords(pdf);
    std::filesystem::remove(pdf);
    // Guards the loops below: with few or no words extracted they would pass without having
    // checked anything.
    ASSERT_GT(palavras.size(), 200u) << caso;

    // Runs parallel to palavras, so donos[i] is the owner of word i.
    std::vector<const platform::report::Item*> donos;
    for (const PdfWord& w : palavras) {
        // Pages are numbered from 1 in the PDF and from 0 in the vector. The assertion stops the
        // test before an index past the end is used.
        ASSERT_LE(w.page, static_cast<int>(paginas.size())) << caso;
        donos.push_back(Dono(paginas[static_cast<std::size_t>(w.page - 1)], w));
        EXPECT_NE(donos.back(), nullptr) << caso << ": '" << w.text << "' at (" << w.xMin << ", " << w.yMin << ")-("
                                         << w.xMax << ", " << w.yMax << ") on page " << w.page
                                         << " crosses its box";
    }
    for (std::size_t i = 0; i < palavras.size(); ++i)
        for (std::size_t j = i + 1; j < palavras.size(); ++j) {
            const PdfWord& a = palavras[i];
            const PdfWord& b = palavras[j];
            // Words of one item are laid out together and are not compared. Two words without an
            // owner are skipped too; each has already failed above.
            if (a.page != b.page || donos[i] == donos[j])
                continue;
            // The overlap is the smaller end minus the larger start: words spanning 10-20 and
            // 18-30 share 2 points. Both directions must exceed the tolerance, so words side by
            // side or one above the other pass.
            const bool cruzam = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin) > kFolga &&
                                std::min(CorpoBase(a), CorpoBase(b)) - std::max(CorpoTopo(a), CorpoTopo(b)) > kFolga;
            EXPECT_FALSE(cruzam) << caso << ": '" << a.text << "' and '" << b.text << "' overlap on page " << a.page;
        }
}

// A title with every printed item filled, both optional blocks on and more instruction lines than the memo holds.
TgbTitulo TituloCompleto(const std::string& banco)
{
    TgbTitulo t = TituloModelo(banco);
    TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    conta.DigitoAgencia = "5";
    conta.DigitoConta = "2";
    conta.CIP = "130";
    conta.UsoBanco = "USO";
    t.Cedente.DigitoCodigoCedente = "8";
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.Nome = "Frigorífico Modelo Indústria e Comércio de Carnes e Derivados Ltda";
    t.Cedente.EnderecoCedente = "Rodovia BR 364, km 12, Distrito Industrial - 78098-000 - Cuiabá - MT";
    t.Cedente.Endereco.Rua = "Rodovia BR 364, km 12";
    t.Cedente.Endereco.Complemento = "Cuiabá - MT";
    // Any test case that does not want the digits on the payer's receipt has to clear this again.
    t.Cedente.LinhaDigitavelRecibPagador = "1";
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = "11222333000181";
    t.Sacado.Nome = "Açougue e Mercearia São José dos Campos Gerais de Minas Ltda";
    // Street, number and complement are long on purpose, to press against the right edge of the
    // payer's lines.
    t.Sacado.Endereco = {"Avenida Presidente Juscelino Kubitschek de Oliveira", "12345", "Bloco B, sala 1201",
                         "Jardim Paulistano", "São José dos Campos", "SP", "12245000", ""};
    t.SacadoAvalista.Nome = "Banco Fomento Mercantil de Investimentos S.A.";
    t.SacadoAvalista.NumeroCPFCGC = "99888777000166";
    t.Carteira = "109";
    // 98.765.432,10 when printed, wide enough to strain the amount boxes.
    t.ValorDocumento = Currency::FromScaled(987654321000);
    t.DescontoAbatimento = Currency::FromScaled(12345000);
    t.ValorCobrado = Currency::FromScaled(987530871000);
    t.ValorOutrosCreditos = Currency::FromScaled(100000);
    t.AceiteDocumento = adSim;
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    t.DataProcessamento = platform::text::EncodeDate(2011, 1, 10);
    t.Parcela = "2/3";
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.DataProtesto = platform::text::EncodeDate(2011, 2, 20);
    t.ValorMoraJuros = Currency::FromScaled(15000);
    for (int i = 1; i <= 12; ++i)
        t.Instrucoes.push_back("Instrução " + std::to_string(i) + ": após o vencimento cobrar multa de 2% e juros de "
                               "mora de 1% ao mês, não receber após 30 dias do vencimento");
    return t;
}

}

TEST(SlipFormBoxes, NoTextCrossesItsBoxNorTouchesAnother)
{
    // Bank, registration flag and whether the payer's receipt shows the line of digits. Bank 399
    // appears twice, once registered and once not.
    struct Case {
        const char* banco;
        int cobrancaRegistrada;
        bool linhaNoRecibo;
    };
    const Case cases[] = {{"341", 1, true}, {"237", 1, false}, {"001", 1, true}, {"004", 1, false},
                          {"409", 1, true}, {"399", 1, false}, {"104", 1, true}, {"021", 1, true},
                          {"399", 0, false}};
    for (const Case& c : cases) {
        TgbTitulo t = TituloCompleto(c.banco);
        t.CobrancaRegistrada = c.cobrancaRegistrada;
        t.DataJuliana = "0365";
        if (t.Cedente.ContaBancaria.Banco.Codigo() == "399")
            t.Cedente.ContaBancaria.DigitoConta = "25";  // its registered free field takes two digits
        if (!c.linhaNoRecibo)
            t.Cedente.LinhaDigitavelRecibPagador = "";
        // The name joins bank and flag, so the two runs of 399 are told apart as 399_1 and 399_0.
        ConferirQuadros(t, std::string(c.banco) + "_" + std::to_string(c.cobrancaRegistrada));
    }
}
