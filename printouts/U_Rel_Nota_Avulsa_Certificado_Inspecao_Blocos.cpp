// The routines the certificate and guide layouts call on the print-parameter form: the
// "DIVERSOS" decision, the observation pieces and the firms' header and totals blocks.
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

using namespace platform::print;
using platform::text::FormatFloat;

namespace {

// Kinds of value a block can place on the form. ImpressaoBloco::Texto turns each kind into its
// text, so a kind added here needs a case there as well, or it prints as an empty string.
enum class Item {
    Notas, Serie, Peso, Quantidade, Temperatura, PontoEmbarque, Remetente, Embarcador, OrigemSif, CidadeEmpresa,
    NomeEmpresa, Firma, Consignatario, SifPlanta, Transporte, Destino, HoraLacre, NumeroLacre, Vias, Local, Dia, Mes,
    Ano, OrigemCordanel
};

// When an item prints: always, with or without the company's data, with or without "DIVERSOS".
enum class Condicao { Sempre, Dados, SemDados, Diversos, SemDiversos };

struct Posicao {
    int Linha = 0, Coluna = 0;  // line 0: not printed
};

// One item of a block, at its place under "METODO_C" (M) and otherwise (O).
struct ItemBloco {
    // The same item may stand in several rows whose conditions exclude each other, so that its
    // place depends on the data while it prints once.
    Item Qual;
    Condicao Quando;
    Posicao M, O;
    // True prints in the normal style, false in comp17; the tables set it for the place and date
    // items.
    bool Normal = false;
};

// Static description of one firm's block. The rows print in table order, and the texts that vary
// by installation are kept as a settings key plus the default handed over with it.
struct Bloco {
    std::vector<ItemBloco> Itens;
    // The firm's fixed texts: item 12 and the plant's SIF number of item 14.
    const char* ChaveFirma;
    const char* Firma;
    const char* ChaveSif;
    const char* Sif;
    // Adds the SIF number to the Firma item; with both defaults, kCordanel gives "CORDANEL -
    // S.I.F.: 3456".
    bool FirmaComSif = false;
    // The date printed is the note's issue date instead of today.
    bool DataEmissao = false;
};

using C = Condicao;
using I = Item;

// The rows for Consignatario and Destino come in pairs, Diversos and SemDiversos, and those for
// Transporte as Dados and SemDados, so exactly one of each pair prints. Keep both halves when
// moving one: without its partner the item vanishes in the other case. The empty {} places drop
// PontoEmbarque, Remetente and Embarcador when the method is not "METODO_C".
const Bloco kCertificado{{
    {I::Notas, C::Sempre, {23, 24}, {23, 32}},
    {I::Serie, C::Sempre, {23, 44}, {23, 60}},
    {I::Peso, C::Sempre, {23, 66}, {23, 76}},
    {I::Quantidade, C::Sempre, {23, 87}, {23, 97}},
    {I::Temperatura, C::Sempre, {23, 103}, {23, 113}},
    {I::PontoEmbarque, C::Sempre, {26, 31}, {}},
    {I::Remetente, C::Sempre, {26, 95}, {}},
    {I::Embarcador, C::Sempre, {28, 97}, {}},
    {I::CidadeEmpresa, C::Dados, {26, 37}, {26, 37}},
    {I::NomeEmpresa, C::Dados, {26, 103}, {26, 103}},
    {I::Firma, C::Sempre, {27, 25}, {27, 33}},
    {I::Consignatario, C::Diversos, {27, 89}, {27, 103}},
    {I::Consignatario, C::SemDiversos, {27, 99}, {26, 95}},
    {I::SifPlanta, C::Dados, {28, 47}, {28, 47}},
    {I::NomeEmpresa, C::Dados, {28, 103}, {28, 103}},
    {I::Transporte, C::Dados, {29, 39}, {29, 39}},
    {I::Transporte, C::SemDados, {29, 28}, {29, 35}},
    {I::Destino, C::Diversos, {29, 96}, {29, 96}},
    {I::Destino, C::SemDiversos, {29, 92}, {29, 96}},
    {I::HoraLacre, C::Sempre, {30, 38}, {30, 47}},
    {I::NumeroLacre, C::Sempre, {30, 89}, {30, 100}},
    {I::Vias, C::Sempre, {31, 79}, {31, 87}},
    {I::Dia, C::Sempre, {34, 87}, {34, 94}, true},
    {I::Mes, C::Sempre, {34, 97}, {34, 106}, true},
    {I::Ano, C::Sempre, {34, 122}, {34, 135}, true},
}, "firma_quessa", "QUESSA", "sif_quessa", "1234"};

const Bloco kBexaldo{{
    {I::Notas, C::Sempre, {23, 25}, {23, 32}},
    {I::Serie, C::Sempre, {23, 55}, {23, 60}},
    {I::Peso, C::Sempre, {23, 71}, {23, 76}},
    {I::Quantidade, C::Sempre, {23, 92}, {23, 97}},
    {I::Temperatura, C::Sempre, {23, 107}, {23, 113}},
    {I::PontoEmbarque, C::Sempre, {24, 31}, {}},
    {I::Remetente, C::Sempre, {24, 95}, {}},
    {I::Embarcador, C::Sempre, {26, 97}, {}},
    {I::OrigemSif, C::Sempre, {26, 41}, {}},
    {I::CidadeEmpresa, C::Dados, {26, 37}, {26, 37}},
    {I::NomeEmpresa, C::Dados, {26, 103}, {26, 103}},
    {I::Firma, C::Sempre, {25, 28}, {27, 33}},
    {I::Consignatario, C::Sempre, {25, 98}, {27, 103}},
    {I::SifPlanta, C::Dados, {28, 47}, {28, 47}},
    {I::NomeEmpresa, C::Dados, {28, 103}, {28, 103}},
    {I::Transporte, C::Dados, {29, 39}, {29, 39}},
    {I::Transporte, C::SemDados, {27, 30}, {28, 35}},
    {I::Destino, C::Diversos, {27, 92}, {27, 92}},
    {I::Destino, C::SemDiversos, {27, 92}, {29, 96}},
    {I::HoraLacre, C::Sempre, {28, 40}, {30, 47}},
    {I::NumeroLacre, C::Sempre, {28, 96}, {30, 100}},
    {I::Vias, C::Sempre, {29, 80}, {31, 87}},
    {I::Local, C::Sempre, {32, 25}, {}, true},
    {I::Dia, C::Sempre, {32, 77}, {34, 94}, true},
    {I::Mes, C::Sempre, {32, 95}, {34, 106}, true},
    {I::Ano, C::Sempre, {32, 126}, {34, 135}, true},
}, "firma_quessa", "QUESSA", "sif_quessa", "1234"};

// The consignee follows the sender, then the origin or the company on the plant's SIF text.
const Bloco kNorvasco{{
    {I::Notas, C::Sempre, {38, 25}, {38, 25}},
    {I::Serie, C::Sempre, {38, 83}, {38, 83}},
    {I::Temperatura, C::Sempre, {38, 135}, {38, 135}},
    {I::PontoEmbarque, C::Sempre, {41, 34}, {41, 34}},
    {I::Remetente, C::Sempre, {41, 101}, {41, 101}},
    {I::Consignatario, C::Sempre, {42, 103}, {42, 103}},
    {I::OrigemSif, C::SemDados, {43, 41}, {43, 41}},
    {I::SifPlanta, C::Dados, {43, 41}, {43, 41}},
    {I::NomeEmpresa, C::Dados, {43, 41}, {43, 41}},
    {I::Embarcador, C::Sempre, {43, 100}, {43, 100}},
    {I::Transporte, C::Sempre, {44, 33}, {44, 33}},
    {I::Destino, C::Sempre, {44, 98}, {44, 98}},
    {I::HoraLacre, C::Sempre, {45, 48}, {45, 48}},
    {I::NumeroLacre, C::Sempre, {46, 30}, {46, 30}},
    {I::Vias, C::Sempre, {47, 99}, {47, 99}},
    {I::Local, C::Sempre, {51, 68}, {51, 68}, true},
    {I::Dia, C::Sempre, {51, 114}, {51, 114}, true},
    {I::Mes, C::Sempre, {51, 125}, {51, 125}, true},
    {I::Ano, C::Sempre, {51, 151}, {51, 151}, true},
}, "firma_norvasco", "NORVASCO", "sif_norvasco", "2345"};

// Both places are equal in every row, so the calculation method moves nothing here; a change of
// position has to be made in both columns to keep that. The two closing flags add the SIF number
// to the firm and date the form by the note's issue date.
const Bloco kCordanel{{
    {I::Notas, C::Sempre, {24, 25}, {24, 25}},
    {I::Serie, C::Sempre, {24, 55}, {24, 55}},
    {I::Peso, C::Sempre, {24, 71}, {24, 71}},
    {I::Quantidade, C::Sempre, {24, 89}, {24, 89}},
    {I::Temperatura, C::Sempre, {24, 107}, {24, 107}},
    {I::PontoEmbarque, C::Sempre, {27, 28}, {27, 28}},
    {I::Remetente, C::Sempre, {27, 88}, {27, 88}},
    {I::Embarcador, C::Sempre, {29, 90}, {29, 90}},
    {I::OrigemCordanel, C::Sempre, {29, 36}, {29, 36}},
    {I::CidadeEmpresa, C::Dados, {29, 37}, {29, 37}},
    {I::NomeEmpresa, C::Dados, {29, 103}, {29, 103}},
    {I::Firma, C::Sempre, {28, 26}, {28, 26}},
    {I::Consignatario, C::Sempre, {28, 90}, {28, 90}},
    {I::SifPlanta, C::Dados, {29, 47}, {29, 47}},
    {I::NomeEmpresa, C::Dados, {29, 103}, {29, 103}},
    {I::Transporte, C::Dados, {30, 39}, {30, 39}},
    {I::Transporte, C::SemDados, {30, 27}, {30, 27}},
    {I::Destino, C::Sempre, {30, 87}, {30, 87}},
    {I::HoraLacre, C::Sempre, {31, 38}, {31, 38}},
    {I::NumeroLacre, C::Sempre, {31, 89}, {31, 89}},
    {I::Vias, C::Sempre, {32, 78}, {32, 78}},
    {I::Local, C::Sempre, {35, 28}, {35, 28}, true},
    {I::Dia, C::Sempre, {35, 73}, {35, 73}, true},
    {I::Mes, C::Sempre, {35, 96}, {35, 96}, true},
    {I::Ano, C::Sempre, {35, 121}, {35, 121}, true},
}, "firma_cordanel", "CORDANEL", "sif_cordanel", "3456", true, true};

// Every firm text comes from the "certificados" section; Padrao is passed along as the value to
// use when the key is not set.
std::string Ajuste(const char* Chave, const char* Padrao)
{
    return platform::os::Settings::Current().Get("certificados", Chave, Padrao);
}

// Prints one block on the form's open job. It keeps references only, so the form and the block
// must outlive it; the callers use it as a temporary on themselves and a constant table.
class ImpressaoBloco {
public:
    ImpressaoBloco(TF_Rel_Nota_Avulsa_Certificado_Inspecao& F, const Bloco& B) : f_(F), b_(B)
    {
        // Read once per block, so all rows of one printing take their place from the same column
        // of the table, M or O.
        metodoC_ = platform::text::VarToStr(U_TALVO::LeConfiguracao("calculo_faturamento")) == "METODO_C";
        // Takes the flag from the query's current row without opening it, so the query has to be
        // open before a block is printed. A value other than 1 counts as no company data.
        dados_ = f_.Q_Verifica_Imprime_Dados.FieldByName("IMPRIME_DADOS_CERTIFICADO").AsFloat() == 1;
    }

    void Imprime()
    {
        for (const ItemBloco& item : b_.Itens) {
            const Posicao& p = metodoC_ ? item.M : item.O;
            // The place is tested before the text is built, so a dropped row reads no field for
            // its text.
            if (p.Linha == 0 || !Vale(item.Quando))
                continue;
            // An item that would run past the form's edge starts as far left as makes it end there.
            const std::string texto = Texto(item.Qual);
            // The same style goes to the column calculation and to the print call, because the
            // width of a text depends on it; different styles would put the right edge in the
            // wrong place.
            const StyleSet estilo = item.Normal ? StyleSet(normal) : StyleSet(comp17);
            TRDprint& P = f_.RDprint1;
            P.ImpF(p.Linha, ColumnWithin(f_.Col + p.Coluna, texto, estilo, P.FonteTamanhoPadrao, P.TamanhoQteColunas), texto,
                   estilo);
        }
    }

private:
    // The Diversos conditions read the form's ImprimeDiversos, so VerificaDiversos must have made
    // its decision before the block prints.
    bool Vale(Condicao Quando) const
    {
        switch (Quando) {
        case C::Sempre: return true;
        case C::Dados: return dados_;
        case C::SemDados: return !dados_;
        case C::Diversos: return f_.ImprimeDiversos;
        case C::SemDiversos: return !f_.ImprimeDiversos;
        }
        return false;
    }

    // Reads the record Q_Relatorio stands on at that moment and does not move the query, so the
    // caller's position decides which record supplies the block's texts.
    std::string Campo(const char* Nome) const { return f_.Q_Relatorio.FieldByName(Nome).AsString(); }

    std::string OrigemSif() const { return Campo("ESTABELECIMENTO_ORIGEM") + "- S.I.F " + f_.EdtSif->Text(); }

    // The issue date is read only for blocks with DataEmissao set, which therefore need a
    // DATA_EMISSAO column in the open Q_Relatorio. Day, month and year items all go through here,
    // so they follow the same source.
    platform::text::DateTime Data() const
    {
        return b_.DataEmissao ? f_.Q_Relatorio.FieldByName("DATA_EMISSAO").AsDateTime() : platform::text::Today();
    }

    std::string Texto(Item Qual) const
    {
        using U_TALVO::AlinhaDireita;
        switch (Qual) {
        case I::Notas: return Campo("NOTAS");
        case I::Serie: return f_.edSerie->Text();
        // The totals are only read here; they must be complete on the form before the block
        // prints. Weight shows three decimals, quantity two.
        case I::Peso: return AlinhaDireita(FormatFloat(",0.000", f_.Total_Peso), 15);
        case I::Quantidade: return AlinhaDireita(FormatFloat(",0.00", f_.Total_Quantidade), 10);
        case I::Temperatura: return f_.edGrau1->Text() + " " + f_.edGrau2->Text();
        case I::PontoEmbarque: return Campo("PONTO_EMBARQUE");
        case I::Remetente: return Campo("REMETENTE");
        case I::Embarcador: return Campo("EMBARCADOR");
        case I::OrigemSif: return OrigemSif();
        case I::CidadeEmpresa: return f_.Nota().CIDADE;
        case I::NomeEmpresa: return f_.Nota().NOME_EMPRESA;
        case I::Firma: {
            const std::string firma = Ajuste(b_.ChaveFirma, b_.Firma);
            return b_.FirmaComSif ? firma + " - S.I.F.: " + Ajuste(b_.ChaveSif, b_.Sif) : firma;
        }
        // The consignee is the starting value stored on the form, while the destination below
        // comes from the current record.
        case I::Consignatario: return f_.ImprimeDiversos ? "DIVERSOS" : f_.Consignatario_Ini;
        case I::SifPlanta: return "S.I.F. " + Ajuste(b_.ChaveSif, b_.Sif);
        case I::Transporte:
            // The prefix follows the same flag that chooses between the Dados and SemDados rows.
            // In kNorvasco the row prints in both cases, so there only the text changes.
            return dados_ ? "Rodoviário - " + f_.edMeioTransporte->Text() : f_.edMeioTransporte->Text();
        case I::Destino: return f_.ImprimeDiversos ? "DIVERSOS" : Campo("DESTINO");
        case I::HoraLacre:
            return platform::text::FormatDateTime(platform::text::BrazilianFormatSettings().LongTimeFormat, f_.HoraLacre());
        case I::NumeroLacre: return f_.edNumeroLacre->Text();
        // Two digits at least: 3 copies print as "03".
        case I::Vias: return FormatFloat("00", f_.edVias->Value());
        // The city comes from the product query, not from the note handed to the form, and the
        // comma leads into the date printed on the same line.
        case I::Local: return AlinhaDireita(Campo("CIDADE"), 24) + ",";
        case I::Dia: return platform::text::FormatDateTime("dd", Data());
        case I::Mes: return U_TALVO::NomeMes(U_TALVO::DecodificaDataHora(Data()).Mes);
        case I::Ano: return platform::text::FormatDateTime("yyyy", Data());
        case I::OrigemCordanel:
            // An origin typed on the form replaces the whole composed text, SIF number included;
            // only an empty edit falls back to the record's establishment.
            return f_.edtEstabelecimentoOrigem->Text().empty() ? OrigemSif() : f_.edtEstabelecimentoOrigem->Text();
        }
        return {};
    }

    TF_Rel_Nota_Avulsa_Certificado_Inspecao& f_;
    const Bloco& b_;
    bool metodoC_ = false;
    bool dados_ = false;
};

}

// Reads the key and default of kBexaldo itself, so the name given to other callers cannot drift
// from the one the block prints.
std::string U_Rel_Nota_Avulsa_Certificado_Inspecao::FirmaBexaldo()
{
    return Ajuste(kBexaldo.ChaveFirma, kBexaldo.Firma);
}

// The starting consignee and destination must be set before the first call, which compares them
// with the current record. "DIVERSOS" needs both to differ: from A/X to B/Y it is true, from A/X
// to B/X it stays false. ChecouDiversos then freezes the result, even a false one, until it is
// cleared; later calls only refresh the two final values.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaDiversos()
{
    Consignatario_Fim = Q_Relatorio.FieldByName("CONSIGNATARIO").AsString();
    Destino_Fim = Q_Relatorio.FieldByName("DESTINO").AsString();
    if (ChecouDiversos)
        return;
    ImprimeDiversos = Consignatario_Ini != Consignatario_Fim && Destino_Ini != Destino_Fim;
    ChecouDiversos = true;
}

std::string TF_Rel_Nota_Avulsa_Certificado_Inspecao::RemoveChar(const std::string& Line) const
{
    // Only the breaks within the trimmed length go; the text keeps its length.
    std::vector<std::string> caracteres = platform::print::SplitUtf8(Line);
    // Counted in characters, like the split list, so that accented letters of several bytes do not
    // shift the limit. For "AB\nCD\n" the list has 6 entries and n is 5: the break at index 2
    // becomes a space and the last one, at index 5, stays.
    const int n = platform::text::Utf8Length(platform::text::Trim(Line));
    std::string resultado;
    for (int i = 0; i < static_cast<int>(caracteres.size()); ++i)
        resultado += i < n && (caracteres[i] == "\r" || caracteres[i] == "\n") ? std::string(" ") : caracteres[i];
    return resultado;
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitario()
{
    ImpressaoBloco(*this, kCertificado).Imprime();
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoBexaldo()
{
    ImpressaoBloco(*this, kBexaldo).Imprime();
}

// Shares kNorvasco with the transit guide below, so moving an item in that table moves it on both
// documents.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitarioNorvasco()
{
    ImpressaoBloco(*this, kNorvasco).Imprime();
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoNorvasco()
{
    ImpressaoBloco(*this, kNorvasco).Imprime();
}

// Needs the product query in the form that carries the issue date, since this block prints that
// date instead of today's.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoCordanel()
{
    ImpressaoBloco(*this, kCordanel).Imprime();
}
